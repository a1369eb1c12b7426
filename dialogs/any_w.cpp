/*
 * Builds a titled window through its heir's steps, and routes the close box to a replaceable
 * request.
 */
#include "dialogs/any_w.h"

#include "settings/visible_text.h"
#include "widgets/icons.h"

#include <QCloseEvent>
#include <QVBoxLayout>

ANY_W::ANY_W(QWidget* parent) : QWidget(parent, Qt::Window) {}

void ANY_W::make_with_title(const QString& title) {
    setWindowTitle(visible_text(title));
    initialize_window();
}

void ANY_W::initialize_window() {
    setWindowIcon(SHELL_ICONS::pixmap_by_name(QStringLiteral("icon")));
    build_widgets();
    build_layout();
    fill();
    set_actions();
}

void ANY_W::closeEvent(QCloseEvent* event) {
    // Set by connect_close_request during set_actions; an heir that leaves it out gets plain
    // QWidget closing.
    if (!closes_by_request_) {
        QWidget::closeEvent(event);
        return;
    }
    // Ignoring the event stops Qt from closing the window, so on_close_request alone decides.
    event->ignore();
    on_close_request();
}

void ANY_W::disable_windows_except(QWidget* kept) {
    if (!kept) return;
    const bool shown = kept->isVisible();
    // Modality takes effect when a window is shown.
    if (shown) kept->hide();
    kept->setWindowModality(Qt::ApplicationModal);
    if (shown) kept->show();
}
