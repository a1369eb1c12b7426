// The named pixmaps of the installation as the main window and its dialogs
// load them: the installation's "Png" folder, the name and ".png".
#pragma once

#include <QIcon>
#include <QString>

class SHELL_ICONS {
public:
    // The file a name is loaded from.
    static QString pixmap_file(const QString& name);
    // An empty icon when the file is missing or unreadable: the entry or
    // window goes without its picture.
    static QIcon pixmap_by_name(const QString& name);
};
