#include "widgets/window_fit.h"

#include "settings/visible_text.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace WINDOW_FIT {

int title_width(const QString& title, const QWidget* window) {
    const QStyle* style = window ? window->style() : QApplication::style();
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    // Window managers draw their own bars; leave room for the usual icon and
    // three buttons at a generous size, whatever the style reports.
    const int button = std::max({24, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window),
                                 style->pixelMetric(QStyle::PM_TitleBarButtonSize, nullptr, window)});
    const int frame = 2 * std::max(4, style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, window));
    // A title wider than the screen is cut by the window manager's bar.
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() : std::numeric_limits<int>::max();
    return std::min(room, metrics.horizontalAdvance(visible_text(title)) + 4 * (button + 4) + frame + 16);
}

void fit_to_contents(QWidget* window) {
    if (!window) return;
    QLayout* layout = window->layout();
    if (!layout) return;
    layout->activate();
    const int given = window->testAttribute(Qt::WA_Resized) ? window->width() : 0;
    // The toolkit's own fit: the size hint, kept within the screen.
    window->adjustSize();
    const int width = std::max({window->width(), given, title_width(window->windowTitle(), window)});
    if (width == window->width()) return;
    int height = window->height();
    if (layout->hasHeightForWidth()) height = std::max(layout->totalHeightForWidth(width), window->minimumHeight());
    window->resize(QSize(width, height).boundedTo(window->maximumSize()));
}

}  // namespace WINDOW_FIT
