/*
 * Loads pictures by name or path and draws a substitute on failure, so callers need no error
 * branch.
 */
#include "widgets/icon_keeper.h"

#include <QPainter>
#include <QSet>
#include <QtDebug>

QPixmap ICON_KEEPER::pixmap_by_name(const QString& name) {
    return pixmap_from_file(pixmap_path() + name + pixmap_extension());
}

QPixmap ICON_KEEPER::pixmap_from_file(const QString& path) {
    QPixmap pixmap;
    if (pixmap.load(path) && !pixmap.isNull()) return pixmap;
    // Shared by all calls and never emptied, so repeated failures stay quiet.
    static QSet<QString> reported;
    if (!reported.contains(path)) {
        reported.insert(path);
        qWarning().noquote() << "Picture not found or unreadable, shown as a placeholder:" << path;
    }
    return placeholder();
}

QPixmap ICON_KEEPER::placeholder() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::red, 2));
    // The 2-wide pen straddles the edges at 1 and 23, reaching 0 and 24.
    painter.drawRect(1, 1, 22, 22);
    painter.drawLine(5, 5, 19, 19);
    painter.drawLine(19, 5, 5, 19);
    return pixmap;
}
