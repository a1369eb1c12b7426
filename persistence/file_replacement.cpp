/*
 * Replaces a file by writing a copy beside it and renaming that copy over it. open() checks the
 * target, clears stale copies and creates a new one, the caller writes through device(), and
 * commit() or cancel() ends the copy; the static write() runs these steps in that order. The
 * process number in a copy's name later tells an abandoned copy from one still being written. The
 * pointer to the copy is null before open() and after either ending.
 */
#include "persistence/file_replacement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

// Used both to name copies and to find them, so the two stay in step.
QString copy_prefix(const QString& file_name) { return file_name + QStringLiteral(".saving-"); }

// The file itself when the name is a link to one.
QString real_target(const QString& target) {
    const QFileInfo info(target);
    if (info.isSymLink()) {
        // canonicalFilePath() is empty for a link whose target is missing; the link's own path
        // then serves.
        const QString real = info.canonicalFilePath();
        if (!real.isEmpty()) return real;
    }
    return info.absoluteFilePath();
}

// Signal 0 delivers nothing and only asks whether the process exists; EPERM means that it does,
// under another user. Zero and negative numbers would address process groups, so they never reach
// kill.
bool process_has_ended(qint64 pid) {
    if (pid <= 0) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Each copy beside the file with the process that wrote it.
QList<std::pair<QString, qint64>> copies_beside(const QString& real) {
    const QFileInfo info(real);
    const QRegularExpression form(QStringLiteral("^") + QRegularExpression::escape(copy_prefix(info.fileName())) +
                                  QStringLiteral("(\\d+)-[A-Za-z0-9]{6}$"));
    QList<std::pair<QString, qint64>> copies;
    const QDir folder = info.absoluteDir();
    const QStringList names =
        folder.entryList({copy_prefix(info.fileName()) + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        // The wildcard only narrows the list and the pattern decides: for notes.xml,
        // "notes.xml.saving-4711-Ab3dE9" yields 4711.
        const QRegularExpressionMatch match = form.match(name);
        if (match.hasMatch()) copies.append({folder.filePath(name), match.captured(1).toLongLong()});
    }
    return copies;
}

// Gives the copy the old file's owner and group where the writer may (the
// superuser any, other users a group they belong to); what cannot be given
// stays the writer's.
void give_ownership(int handle, const struct stat& old) {
    if (::fchown(handle, old.st_uid, old.st_gid) == 0) return;
    // An owner of -1 leaves the owner alone and changes only the group.
    if (::fchown(handle, static_cast<uid_t>(-1), old.st_gid) == 0) return;
}

}  // namespace

// The copy: a temporary file that notes every write it refused or took only
// in part (the image and XML writers go on after a short write).
class FILE_REPLACEMENT::COPY final : public QTemporaryFile {
public:
    using QTemporaryFile::QTemporaryFile;
    bool write_failed() const { return write_failed_; }

protected:
    qint64 writeData(const char* data, qint64 size) override {
        const qint64 written = QTemporaryFile::writeData(data, size);
        // The flag stays set, so a later write that succeeds cannot hide an earlier loss.
        if (written != size) write_failed_ = true;
        return written;
    }

private:
    bool write_failed_ = false;
};

FILE_REPLACEMENT::FILE_REPLACEMENT(const QString& target) : target_(real_target(target)) {}

FILE_REPLACEMENT::~FILE_REPLACEMENT() { cancel(); }

bool FILE_REPLACEMENT::may_replace(const QString& target) {
    const QByteArray name = QFile::encodeName(real_target(target));
    struct stat old {};
    if (::stat(name.constData(), &old) != 0) return errno == ENOENT;
    // access() lets the superuser through, so the mode is tested as well: 0444 has no write bit
    // and is refused, 0644 passes.
    return S_ISREG(old.st_mode) && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(name.constData(), W_OK) == 0;
}

bool FILE_REPLACEMENT::open() {
    if (!may_replace(target_)) return false;
    for (const auto& [path, pid] : copies_beside(target_)) {
        if (process_has_ended(pid)) QFile::remove(path);
    }
    copy_ = std::make_unique<COPY>(copy_prefix(target_) + QString::number(QCoreApplication::applicationPid()) +
                                   QStringLiteral("-XXXXXX"));
    copy_->setAutoRemove(false);
    if (!copy_->open()) {
        copy_.reset();
        return false;
    }
    const int handle = copy_->handle();
    struct stat old {};
    // The mode of a new file, 0644; the temporary file itself starts out open to its owner only.
    mode_t mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    if (::stat(QFile::encodeName(target_).constData(), &old) == 0) {
        // Owner and group before the mode: giving a file away clears its
        // set-id bits.
        give_ownership(handle, old);
        mode = old.st_mode & 07777;
    }
    if (::fchmod(handle, mode) != 0) {
        cancel();
        return false;
    }
    return true;
}

QIODevice& FILE_REPLACEMENT::device() { return *copy_; }

bool FILE_REPLACEMENT::commit() {
    if (!copy_) return false;
    // The contents must reach the disk before the rename; otherwise a crash could leave the file's
    // name on incomplete data.
    const bool flushed = copy_->flush() && !copy_->write_failed() && ::fsync(copy_->handle()) == 0;
    const QString copy_name = copy_->fileName();
    copy_->close();
    // Closing can fail too, hence the error check. std::rename replaces an existing file in one
    // step, where QFile::rename would refuse.
    const bool ok = flushed && copy_->error() == QFileDevice::NoError &&
                    std::rename(QFile::encodeName(copy_name).constData(), QFile::encodeName(target_).constData()) == 0;
    if (!ok) QFile::remove(copy_name);
    copy_.reset();
    return ok;
}

void FILE_REPLACEMENT::cancel() {
    if (!copy_) return;
    const QString copy_name = copy_->fileName();
    copy_->close();
    QFile::remove(copy_name);
    copy_.reset();
}

FILE_REPLACEMENT::RESULT FILE_REPLACEMENT::write(const QString& target, const std::function<bool(QIODevice&)>& fill) {
    FILE_REPLACEMENT file(target);
    if (!file.open()) return RESULT::not_opened;
    // A failed commit() has already removed the copy, so cancel() matters only when fill fails.
    if (!fill(file.device()) || !file.commit()) {
        file.cancel();
        return RESULT::not_written;
    }
    return RESULT::written;
}

FILE_REPLACEMENT::RESULT FILE_REPLACEMENT::write(const QString& target, const QByteArray& bytes) {
    return write(target, [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); });
}

QStringList FILE_REPLACEMENT::leftovers(const QString& target) {
    QStringList paths;
    for (const auto& each : copies_beside(real_target(target))) paths.append(each.first);
    return paths;
}
