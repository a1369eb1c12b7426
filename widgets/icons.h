// The named pixmaps of the installation as the main window and its dialogs
// load them: the installation's "Png" folder, the name and ".png".
#pragma once

#include <QIcon>
#include <QString>

class SHELL_ICONS {
public:
    // The file a name is loaded from.
    static QString pixmap_file(const QString& name);
    // The installation's placeholder when the file is missing or
    // unreadable; the program's own icon for a missing "icon".
    static QIcon pixmap_by_name(const QString& name);
};
