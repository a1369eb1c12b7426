// The size a dialog or small window opens at: what its layout asks for, and
// wide enough for the frame to show its whole title.
#pragma once

#include <QString>

class QWidget;

namespace WINDOW_FIT {

// The width a window needs for its frame to show the title in full: the
// title in the title-bar font, the window icon and the frame's buttons; at
// most the width of the window's screen.
int title_width(const QString& title, const QWidget* window = nullptr);

// Sizes the window to its layout's size hint (within its minimum and
// maximum and within the screen) and no narrower than the title needs; a
// width the window was given stays when it is larger. The height is always
// the layout's for that width, so that no empty strip is left under the
// contents.
void fit_to_contents(QWidget* window);

}  // namespace WINDOW_FIT
