#include "persistence/file_replacement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <signal.h>
#include <unistd.h>


namespace {

QString copy_prefix(const QString& file_name) { return file_name + QStringLiteral(".saving-"); }

// The file itself when the name is a link to one.
QString real_target(const QString& target)
{
    const QFileInfo info(target);
    if (info.isSymLink()) {
        const QString real = info.canonicalFilePath();
        if (!real.isEmpty())
            return real;
    }
    return info.absoluteFilePath();
}

bool process_has_ended(qint64 pid)
{
    if (pid <= 0)
        return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Each copy beside the file with the process that wrote it.
QList<std::pair<QString, qint64>> copies_beside(const QString& real)
{
    const QFileInfo info(real);
    const QRegularExpression form(QStringLiteral("^") + QRegularExpression::escape(copy_prefix(info.fileName()))
                                  + QStringLiteral("(\\d+)-[A-Za-z0-9]{6}$"));
    QList<std::pair<QString, qint64>> copies;
    const QDir folder = info.absoluteDir();
    const QStringList names = folder.entryList({copy_prefix(info.fileName()) + QLatin1Char('*')},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = form.match(name);
        if (match.hasMatch())
            copies.append({folder.filePath(name), match.captured(1).toLongLong()});
    }
    return copies;
}

} // namespace

FILE_REPLACEMENT::FILE_REPLACEMENT(const QString& target) : target_(real_target(target)) {}

FILE_REPLACEMENT::~FILE_REPLACEMENT() { cancel(); }

bool FILE_REPLACEMENT::open()
{
    for (const auto& [path, pid] : copies_beside(target_)) {
        if (process_has_ended(pid))
            QFile::remove(path);
    }
    copy_ = std::make_unique<QTemporaryFile>(copy_prefix(target_) + QString::number(QCoreApplication::applicationPid())
                                             + QStringLiteral("-XXXXXX"));
    copy_->setAutoRemove(false);
    if (!copy_->open()) {
        copy_.reset();
        return false;
    }
    const QFileInfo old(target_);
    copy_->setPermissions(old.exists() ? old.permissions()
                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                             | QFileDevice::ReadOther);
    return true;
}

QIODevice& FILE_REPLACEMENT::device() { return *copy_; }

bool FILE_REPLACEMENT::commit()
{
    if (!copy_)
        return false;
    const bool flushed = copy_->flush() && ::fsync(copy_->handle()) == 0;
    const QString copy_name = copy_->fileName();
    copy_->close();
    const bool ok = flushed && copy_->error() == QFileDevice::NoError
        && std::rename(QFile::encodeName(copy_name).constData(), QFile::encodeName(target_).constData()) == 0;
    if (!ok)
        QFile::remove(copy_name);
    copy_.reset();
    return ok;
}

void FILE_REPLACEMENT::cancel()
{
    if (!copy_)
        return;
    const QString copy_name = copy_->fileName();
    copy_->close();
    QFile::remove(copy_name);
    copy_.reset();
}

QStringList FILE_REPLACEMENT::leftovers(const QString& target)
{
    QStringList paths;
    for (const auto& each : copies_beside(real_target(target)))
        paths.append(each.first);
    return paths;
}
