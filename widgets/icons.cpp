#include "widgets/icons.h"

#include "widgets/icon_keeper.h"

#include <QFileInfo>

QString SHELL_ICONS::pixmap_file(const QString& name) {
    return BMP_CST::pixmap_path() + name + BMP_CST::pixmap_extension();
}

QIcon SHELL_ICONS::pixmap_by_name(const QString& name) {
    // The program's own icon stands in for a missing window icon.
    if (name == QStringLiteral("icon") && !QFileInfo(pixmap_file(name)).isFile())
        return QIcon(QStringLiteral(":/torvale/torvale-128.png"));
    return QIcon(ICON_KEEPER::pixmap_by_name(name));
}
