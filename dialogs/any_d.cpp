/*
 * Takes an heir through its construction steps in a fixed order and sizes the dialog just before
 * it appears.
 */
#include "dialogs/any_d.h"

#include "settings/visible_text.h"
#include "widgets/icons.h"
#include "widgets/window_fit.h"

#include <QCursor>

ANY_D::ANY_D(QWidget* parent) : QDialog(parent) {}

void ANY_D::make_with_title(const QString& title, MAIN_EVH* evh) {
    main_evh = evh;
    setWindowTitle(visible_text(title));
    build_widgets();
    build_layout();
    fill();
    set_actions();
    setWindowIcon(SHELL_ICONS::pixmap_by_name(QStringLiteral("icon")));
}

void ANY_D::place_and_show() {
    move(QCursor::pos());
    show();
}

void ANY_D::setVisible(bool visible) {
    // Hiding the dialog, or showing it while it is already visible, leaves its current size alone.
    if (visible && !isVisible()) WINDOW_FIT::fit_to_contents(this);
    QDialog::setVisible(visible);
}
