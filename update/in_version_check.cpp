/*
 * Finds newer versions in an update description, offers them and installs the chosen one. Control
 * runs from check_for_updates through process_node, which compares the entries of this build type
 * with the running program, to download_and_run_update, where URL_TO_FILE writes the installer and
 * verify_and_start checks and launches it. Each stage must succeed before the next begins.
 * Download, signature and start failures are shown where they occur, so the caller gets just an
 * outcome. The reporter is shared by these stages for progress texts and errors.
 */
#include "update/in_version_check.h"

#include "http/http_client.h"
#include "update/update_signature.h"
#include "persistence/xml_putter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>


namespace {

// Leaves room for both forms raw_signature accepts: 64 raw bytes, or their 88 base64 characters
// with whitespace around them.
constexpr qint64 max_signature_bytes = 4096;
constexpr qsizetype max_extension_length = 8;

// The limit of 18 digits keeps each part below 10^18, which fits qulonglong, so the conversion
// cannot overflow. Empty text, "2..1" and "2." contain an empty part and give none; spaces around
// the whole text are ignored.
std::optional<std::vector<qulonglong>> dotted_parts(QStringView text) {
    std::vector<qulonglong> parts;
    for (QStringView part : text.trimmed().split(QLatin1Char('.'))) {
        if (part.isEmpty() || part.size() > 18) return std::nullopt;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        }
        parts.push_back(part.toULongLong());
    }
    return parts;
}

// Accepts a sign and surrounding spaces; text that is not a number, or is out of range for
// qlonglong, gives none instead of 0.
std::optional<qlonglong> integer_of(QStringView text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// Extends the path, not the whole text, so that a query stays behind it: "/setup.exe?x=1" becomes
// "/setup.exe.sig?x=1".
QString signature_address(const QString& url) {
    QUrl address(url, QUrl::TolerantMode);
    address.setPath(address.path() + QStringLiteral(".sig"));
    return address.toString();
}

QString verification_message(SIGNATURE_CHECK check, const QString& key_file) {
    const QString start = QStringLiteral("The update was not started: ");
    switch (check) {
        case SIGNATURE_CHECK::no_key:
            return start + QStringLiteral("the installation has no update key (") + key_file + QStringLiteral(").");
        case SIGNATURE_CHECK::bad_key:
            return start + QStringLiteral("the update key ") + key_file +
                   QStringLiteral(" is not an Ed25519 public key.");
        case SIGNATURE_CHECK::bad_signature:
            return start + QStringLiteral("its signature does not match the installation's update key.");
        case SIGNATURE_CHECK::unreadable_file: return start + QStringLiteral("the downloaded file cannot be read.");
        // A valid check has no message and ends in the empty string. Without a default case,
        // compilers can warn when a new enumerator is not handled.
        case SIGNATURE_CHECK::valid: break;
    }
    return QString();
}

}  // namespace

std::optional<int> compare_dotted_versions(QStringView a, QStringView b) {
    const auto left = dotted_parts(a);
    const auto right = dotted_parts(b);
    if (!left || !right) return std::nullopt;
    // The first differing part decides: for "2.1" against "2.0.9" the second parts 1 and 0 give 1,
    // and the 9 is not looked at. "2.1" and "2.1.0" run through all three parts and give 0.
    const std::size_t count = std::max(left->size(), right->size());
    for (std::size_t i = 0; i < count; ++i) {
        const qulonglong l = i < left->size() ? (*left)[i] : 0;
        const qulonglong r = i < right->size() ? (*right)[i] : 0;
        if (l != r) return l < r ? -1 : 1;
    }
    return 0;
}

// --- URL_TO_FILE -------------------------------------------------------------------

URL_TO_FILE::URL_TO_FILE(XML_IO_REPORTER& reporter, QString url, QString filename)
    : reporter_(reporter), url_(std::move(url)), filename_(std::move(filename)) {}

bool URL_TO_FILE::download() {
    QFile file(filename_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        show_error(filename_ + QStringLiteral(" cannot be opened in write mode"));
        return false;
    }
    reporter_.set_progress_text(QStringLiteral("open http connection"));
    HTTP_REQUEST request(url_);
    request.set_max_bytes(max_bytes);
    // Blocks go straight to the file, so the installer is not collected in memory here. A short
    // write, for example on a full disk, makes the sink return false.
    request.set_block_sink([this, &file](const char* data, qsizetype size) {
        reporter_.set_progress_text(QStringLiteral("receiving data"));
        return file.write(data, size) == size;
    });
    reporter_.set_progress_text(QStringLiteral("initiating transfer"));
    const HTTP_RESULT result = request.perform();
    // QFile buffers writes, so the last bytes may fail only here. The result has to be taken
    // before close() and counts as a transfer failure below.
    const bool flushed = file.flush();
    file.close();
    if (result.outcome == HTTP_RESULT::OUTCOME::not_opened) {
        file.remove();
        show_error(filename_ + QStringLiteral(" cannot open url"));
        return false;
    }
    if (!result.ok() || !flushed) {
        file.remove();
        show_error(filename_ + QStringLiteral(" could not transfer data"));
        return false;
    }
    return true;
}

// --- IN_VERSION_CHECK ----------------------------------------------------------------

QString IN_VERSION_CHECK::announcement_header() {
    return QStringLiteral("There is a new  version of torvale available:\n");
}

IN_VERSION_CHECK::IN_VERSION_CHECK(const XML_ELEMENT* root, XML_IO_REPORTER& reporter, UPDATE_DIALOG_PORT& update_d,
                                   const UPDATE_SETTINGS* update_settings)
    : IN_XML(root, reporter, QStringLiteral("Processing update check")), reporter_(reporter), update_d_(update_d),
      update_settings_(update_settings) {}

void IN_VERSION_CHECK::process_node() {
    for (const XML_ELEMENT* entry : node()->child_elements()) {
        if (entry->name() != QLatin1String("version")) continue;
        const QString& major = required_attribute(*entry, u"major");
        const QString& minor = required_attribute(*entry, u"minor");
        const QString& build = required_attribute(*entry, u"build");
        const QString& type = required_attribute(*entry, u"type");
        const QString& url = required_attribute(*entry, u"url");
        const QString notes = entry->text();
        // Entries of other build types are dropped before their numbers are parsed, so an
        // unreadable version there does not fail the whole check.
        if (type != product_type()) continue;

        const std::optional<int> major_order = compare_dotted_versions(major, product_version());
        const std::optional<qlonglong> entry_minor = integer_of(minor);
        const std::optional<qlonglong> own_minor = integer_of(product_subversion());
        // The next line dereferences these values, so this relies on fail() not returning.
        if (!major_order || !entry_minor || !own_minor) fail();
        // The minor number counts only when the dotted versions tie. For a program at 3.1 with
        // minor 5, an entry 3.1 with minor 6 is newer, 3.0 with minor 9 is not. The build number
        // is shown but not compared.
        const bool newer = *major_order > 0 || (*major_order == 0 && *entry_minor > *own_minor);
        if (!newer) continue;

        const QString header = announcement_header() + major + QLatin1Char('.') + minor + QStringLiteral(" build ") +
                               build + QLatin1Char(' ') + type + QLatin1Char('\n');
        // Blocks until the dialog is answered. An address that is not http or https is still
        // announced, but without the offer to install. The outcome can be dropped because failures
        // have already been shown.
        if (update_d_.show_update_report(header, notes, is_http_address(url))) download_and_run_update(url);
    }
}

QString IN_VERSION_CHECK::installer_file_name(const QString& url) {
    QString name = QStringLiteral("torvale_update");
    const QString path = QUrl(url, QUrl::TolerantMode).path();
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    // Above 0 rather than at least 0, so a segment such as ".exe", with nothing before the dot,
    // gets no extension. "/files/setup.exe" gives "torvale_update.exe", "/a.tar.gz" gives
    // "torvale_update.gz", and a nine-letter extension is left out.
    if (dot > 0) {
        const QString extension = segment.mid(dot + 1);
        bool plain = !extension.isEmpty() && extension.size() <= max_extension_length;
        for (QChar c : extension) plain = plain && c.isLetterOrNumber() && c.unicode() < 0x80;
        if (plain) name += QLatin1Char('.') + extension;
    }
    return name;
}

IN_VERSION_CHECK::UPDATE_OUTCOME IN_VERSION_CHECK::download_and_run_update(const QString& url) {
    reporter_.set_busy();
    reporter_.set_status_text(QStringLiteral("Getting Update..."));
    reporter_.set_progress_text(QStringLiteral("Starting Download."));

    // Stands for both early failures, a missing folder and a failed download; only
    // verify_and_start replaces it. There is no early return below, so set_idle() always pairs
    // with set_busy(). Unless the installer was started, the folder's destructor deletes it with
    // its contents.
    UPDATE_OUTCOME outcome = UPDATE_OUTCOME::download_failed;
    // A folder only this user can reach, so that nothing can swap the file
    // between its check and its start.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/torvale-update-XXXXXX"));
    if (!folder.isValid()) {
        show_error(QStringLiteral("The update was not started: no private temporary folder could be made."));
    } else {
        const QString target = folder.filePath(installer_file_name(url));
        URL_TO_FILE loader(reporter_, url, target);
        if (loader.download()) {
            outcome = verify_and_start(url, target, folder.path());
            // The started installer and its folder stay.
            if (outcome == UPDATE_OUTCOME::started) folder.setAutoRemove(false);
        }
    }
    reporter_.set_idle();
    return outcome;
}

IN_VERSION_CHECK::UPDATE_OUTCOME IN_VERSION_CHECK::verify_and_start(const QString& url, const QString& target,
                                                                    const QString& folder) {
    // Runs only after the installer has been written and closed. Without a fetched signature
    // nothing is checked, and the outcome is the same not_verified as for a failed check.
    HTTP_REQUEST signature_request(signature_address(url));
    signature_request.set_max_bytes(max_signature_bytes);
    const HTTP_RESULT signature = signature_request.perform();
    if (!signature.ok()) {
        show_error(QStringLiteral("The update was not started: its signature could not be fetched.\n") +
                   http_failure_message(signature_request.address(), signature));
        return UPDATE_OUTCOME::not_verified;
    }
    const QString key_file = update_public_key_file(update_settings_);
    const SIGNATURE_CHECK check = verify_file_signature(target, signature.body, key_file);
    if (check != SIGNATURE_CHECK::valid) {
        show_error(verification_message(check, key_file));
        return UPDATE_OUTCOME::not_verified;
    }

    // Said only now: the installer is whole and its signature checked.
    reporter_.set_progress_text(QStringLiteral("Executing Update."));
    // The execute permission is given only after the check, and to the owner alone. On Unix a
    // newly written file lacks it and could not be started.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Started directly with an empty argument list, never through a shell.
    if (!QProcess::startDetached(target, QStringList(), folder)) {
        show_error(target + QStringLiteral(" could not be started"));
        return UPDATE_OUTCOME::not_started;
    }
    return UPDATE_OUTCOME::started;
}

void check_for_updates(XML_IO_REPORTER& reporter, UPDATE_DIALOG_PORT& update_d, const UPDATE_SETTINGS* update_settings,
                       const QString& address) {
    // Declared before the check, and so destroyed after it, because the check is given a pointer
    // to this object's root element.
    XML_INPUTTER input(address, reporter);
    if (input.error()) return;
    IN_VERSION_CHECK check(input.root_element(), reporter, update_d, update_settings);
    check.process();
}
