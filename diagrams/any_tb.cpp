/*
 * Sets up a fixed bar with 24-pixel icons and makes its flat buttons, which the bar owns but which
 * callers must still add to its layout.
 */
#include "diagrams/any_tb.h"

#include <QToolButton>

ANY_TB::ANY_TB(QWidget* parent) : QToolBar(parent) {
    setIconSize(QSize(24, 24));
    setMovable(false);
    setFloatable(false);
}

QToolButton* ANY_TB::new_button(const QString& pixmap_key, const QString& tooltip, bool checkable) {
    auto* b = new QToolButton(this);
    b->setIcon(QIcon(pixmap_by_name(pixmap_key)));
    b->setToolTip(tooltip);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}
