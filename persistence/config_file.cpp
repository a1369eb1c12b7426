#include "persistence/config_file.h"

#include "persistence/in_config.h"
#include "persistence/xml_putter.h"
#include "settings/prj_cst.h"
#include "settings/settings_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


QString config_file_path() {
    const QString folder = settings_folder();
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + PRJ_CST::config_file_name();
}

namespace {

// Passes everything on to the window's reporter but keeps the reader's
// error, so that it is shown once together with what became of the file.
class HELD_ERROR_REPORTER final : public XML_IO_REPORTER {
public:
    explicit HELD_ERROR_REPORTER(XML_IO_REPORTER& next) : next_(next) {}

    void show_error(const QString& message) override { error = message; }
    void set_status_text(const QString& text) override { next_.set_status_text(text); }
    void set_progress_text(const QString& text) override { next_.set_progress_text(text); }
    void clear_status_label() override { next_.clear_status_label(); }
    void set_busy() override { next_.set_busy(); }
    void set_idle() override { next_.set_idle(); }

    QString error;

private:
    XML_IO_REPORTER& next_;
};

// The first of <file>.damaged, <file>.damaged-2, ... that names no file yet.
QString free_backup_name(const QString& path) {
    const QString base = path + QStringLiteral(".damaged");
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

// Moves the settings file that could not be read out of the way of the next
// write, to a name no other file has; the name, or empty when it could be
// neither moved nor copied.
QString keep_unreadable_file(const QString& path) {
    const QString backup = free_backup_name(path);
    if (QFile::rename(path, backup)) return backup;
    if (QFile::copy(path, backup) && QFile::remove(path)) return backup;
    return QString();
}

}  // namespace

bool read_config_file(const QString& path, XML_IO_REPORTER& reporter, OPTIONS& options, PREFERENCES_FILTERS& filters,
                      UPDATE_SETTINGS* update) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFileInfo::exists(path)) return false;
    HELD_ERROR_REPORTER held(reporter);
    XML_INPUTTER input(path, held);
    if (input.error()) {
        // The user's settings are never replaced by the defaults unseen.
        const QString backup = keep_unreadable_file(path);
        reporter.show_error(held.error + QLatin1Char('\n') +
                            (backup.isEmpty()
                                 ? QStringLiteral("The settings file could not be kept under another name; "
                                                  "it will be replaced when the settings are saved.")
                                 : QStringLiteral("The settings file is kept as ") + backup +
                                       QStringLiteral("; the settings start from their defaults.")));
        return true;
    }
    IN_CONFIG reader(input.root_element(), reporter, options, filters, update);
    reader.process();
    return true;
}

bool write_config_file(const QString& path, XML_IO_REPORTER& reporter, const PREFERENCES_FILTERS& filters,
                       const UPDATE_SETTINGS* update) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    CONFIG_DOCUMENT document;
    EXPORT_CONFIG fill(document, filters, update);
    const XML_OUTPUTTER output(path, document, reporter);
    return !output.failed();
}
