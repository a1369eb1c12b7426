#pragma once

#include "widgets/bmp_cst.h"

#include <QPixmap>
#include <QString>

// Loads the named pictures of the installation. A picture that is missing or
// unreadable comes back as a visible placeholder, and the failure is logged
// once per file.
class ICON_KEEPER : public BMP_CST {
public:
    // A new pixmap from pixmap_path + name + pixmap_extension.
    static QPixmap pixmap_by_name(const QString& name);
    // The picture in the file, or the placeholder.
    static QPixmap pixmap_from_file(const QString& path);
    // The stand-in for a picture that could not be loaded: a red-framed
    // square with a cross, 24 by 24.
    static QPixmap placeholder();
};
