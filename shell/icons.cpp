/*
 * Maps a bare name to a picture file and loads it, with a built-in substitute for the name "icon"
 * alone.
 */
#include "shell/icons.h"

#include "persistence/settings/prj_cst.h"

#include <QFileInfo>
#include <QPixmap>

QString SHELL_ICONS::pixmap_file(const QString& name) {
    return PRJ_CST::home_directory() + QStringLiteral("/Png/") + name + QStringLiteral(".png");
}

QIcon SHELL_ICONS::pixmap_by_name(const QString& name) {
    const QString file = pixmap_file(name);
    // The program's own icon stands in for a missing window icon.
    if (!QFileInfo(file).isFile())
        return name == QStringLiteral("icon") ? QIcon(QStringLiteral(":/torvale/torvale-128.png")) : QIcon();
    QPixmap pixmap(file);
    // A file that exists but cannot be decoded gives an empty icon, even for "icon".
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}
