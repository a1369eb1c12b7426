#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryFile;


// Writes a file anew beside the old one and puts it in the old one's place
// only once it is whole and on the disk, so the file is always either the
// whole old or the whole new contents. The copy is named after the file
// (<file>.saving-<process>-XXXXXX); a copy left behind by a writer that was
// killed is removed when the file is written next.
//
// A file the user may not write, or has marked read-only (its mode lets
// nobody write it, which also holds for the superuser), is never replaced;
// neither is anything but a plain file (a folder, a device, a pipe). A file
// that is replaced keeps its mode, and its owner and group where the
// writer may give them.
class FILE_REPLACEMENT {
public:
    enum class RESULT {
        written,
        // The file may not be replaced, or no copy could be made beside it;
        // nothing was written.
        not_opened,
        // Writing or storing the copy failed; the file is as it was.
        not_written,
    };

    explicit FILE_REPLACEMENT(const QString& target);
    ~FILE_REPLACEMENT();
    FILE_REPLACEMENT(const FILE_REPLACEMENT&) = delete;
    FILE_REPLACEMENT& operator=(const FILE_REPLACEMENT&) = delete;

    // Whether the file may be replaced: it is missing, or a plain file that
    // the writer may write and that is not marked read-only.
    static bool may_replace(const QString& target);

    // Removes the copies of earlier writes whose writer has ended, then
    // creates the new copy; false when the file may not be replaced or the
    // copy cannot be created.
    bool open();
    QIODevice& device();
    // Flushes the copy to the disk and puts it in the file's place; false
    // (the file unchanged, the copy removed) when that fails, or when any
    // write to the device was refused or took less than it was given.
    bool commit();
    // Drops the copy; the file stays as it was.
    void cancel();

    // Opens the copy, lets fill write it (false: it failed) and commits it.
    static RESULT write(const QString& target, const std::function<bool(QIODevice&)>& fill);
    static RESULT write(const QString& target, const QByteArray& bytes);

    // The copies of writes of the file that are still lying beside it.
    static QStringList leftovers(const QString& target);

private:
    class COPY;

    QString target_;
    std::unique_ptr<COPY> copy_;
};
