#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryFile;


// Writes a file anew beside the old one and puts it in the old one's place
// only once it is whole and on the disk, so the file is always either the
// whole old or the whole new contents. The copy is named after the file
// (<file>.saving-<process>-XXXXXX); a copy left behind by a writer that was
// killed is removed when the file is written next.
class FILE_REPLACEMENT {
public:
    explicit FILE_REPLACEMENT(const QString& target);
    ~FILE_REPLACEMENT();
    FILE_REPLACEMENT(const FILE_REPLACEMENT&) = delete;
    FILE_REPLACEMENT& operator=(const FILE_REPLACEMENT&) = delete;

    // Removes the copies of earlier writes whose writer has ended, then
    // creates the new copy; false when it cannot be created.
    bool open();
    QIODevice& device();
    // Flushes the copy to the disk and puts it in the file's place; false
    // (the file unchanged, the copy removed) when that fails.
    bool commit();
    // Drops the copy; the file stays as it was.
    void cancel();

    // The copies of writes of the file that are still lying beside it.
    static QStringList leftovers(const QString& target);

private:
    QString target_;
    std::unique_ptr<QTemporaryFile> copy_;
};
