#pragma once

#include "persistence/in_xml.h"
#include "settings/prj_cst.h"
#include "settings/update_settings.h"
#include "persistence/xml_io_reporter.h"
#include "persistence/xml_tree.h"

#include <QString>
#include <QStringView>

#include <optional>


// Compares two dotted version numbers part by part as integers ("2.10" is
// newer than "2.7"; missing parts count as 0): negative, 0 or positive; none
// when either is not made of decimal parts.
std::optional<int> compare_dotted_versions(QStringView a, QStringView b);

// Copies an installer from an "http://" or "https://" address into a local
// file, with the progress texts "open http connection", "initiating
// transfer" and "receiving data". Failures are shown: the file name followed
// by " cannot be opened in write mode", " cannot open url" or " could not
// transfer data"; a failed download removes what it had written.
class URL_TO_FILE {
public:
    static constexpr qint64 max_bytes = 1024LL * 1024 * 1024;

    URL_TO_FILE(XML_IO_REPORTER& reporter, QString url, QString filename);

    // True when the whole resource reached the file.
    bool download();
    void show_error(const QString& message) const { reporter_.show_error(message); }

private:
    XML_IO_REPORTER& reporter_;
    QString url_;
    QString filename_;
};

// Reads the update description and announces, in one "Update report" dialog
// after another, each "version" entry of this build type that is newer than
// the running program. "Update now" downloads the entry's installer into a
// private temporary folder, checks its Ed25519 signature (fetched from the
// installer's address with ".sig" appended to its path) against the
// installation's update key, and only then starts it.
class IN_VERSION_CHECK final : public IN_XML, public PRJ_CST {
public:
    enum class UPDATE_OUTCOME { started, download_failed, not_verified, not_started };

    static QString announcement_header();

    IN_VERSION_CHECK(const XML_ELEMENT* root, XML_IO_REPORTER& reporter, UPDATE_DIALOG_PORT& update_d,
                     const UPDATE_SETTINGS* update_settings = nullptr);

    // The action of "Update now".
    UPDATE_OUTCOME download_and_run_update(const QString& url);

    // Where the installer from the address is saved in the folder: a fixed
    // name that keeps only a plain extension of the address's last segment.
    static QString installer_file_name(const QString& url);

protected:
    void process_node() override;

private:
    UPDATE_OUTCOME verify_and_start(const QString& url, const QString& target, const QString& folder);

    XML_IO_REPORTER& reporter_;
    UPDATE_DIALOG_PORT& update_d_;
    const UPDATE_SETTINGS* update_settings_;
};

// The whole "Check for updates": reads the description at the address and,
// when it was read, walks it.
void check_for_updates(XML_IO_REPORTER& reporter, UPDATE_DIALOG_PORT& update_d,
                       const UPDATE_SETTINGS* update_settings = nullptr,
                       const QString& address = PRJ_CST::update_url());
