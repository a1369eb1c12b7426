// Draws the program's own pictures into the folder given as the first
// argument (resources/Png). Run once after changing a picture; the PNG files
// it writes are kept in the repository.
//
//   cmake --build build --target torvale_make_icons
//   QT_QPA_PLATFORM=offscreen build/diagrams/torvale_make_icons resources/Png

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// Shared by the helpers and the pictures below, so changing one of these recolours each picture
// that uses it at the next run.
const QColor ink(40, 40, 48);
const QColor accent(30, 110, 200);
const QColor warm(210, 80, 40);
const QColor soft(235, 240, 248);
const QColor leaf(40, 150, 70);

using DRAW = std::function<void(QPainter&)>;

void pen(QPainter& p, const QColor& c, qreal w = 1.6) {
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// Leaves the ink pen and the given fill on the painter, and shapes drawn next inherit both. The
// outline is centred on the edge of r, so a box from x 2.5 to 21.5 covers 1.7 to 22.3 of the 24
// units.
void box(QPainter& p, QRectF r, const QColor& fill = soft) {
    pen(p, ink);
    p.setBrush(fill);
    p.drawRect(r);
}

// Fills a triangle in the colour of the current pen, so pen() has to come first; the brush keeps
// that colour afterwards. Only the direction of from counts, not its distance, but it must differ
// from tip. For tip (22, 20), from (15, 20) and size 4, the back corners lie near (18.5, 18.1) and
// (18.5, 21.9).
void arrow_head(QPainter& p, QPointF tip, QPointF from, qreal size = 5) {
    const QLineF line(tip, from);
    QLineF a = line;
    // setLength and setAngle move only the second point of a line, so both sides keep starting at
    // the tip.
    a.setLength(size);
    QLineF b = a;
    a.setAngle(line.angle() + 28);
    b.setAngle(line.angle() - 28);
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({tip, a.p2(), b.p2()}));
}

// Called last in a picture so that the disc covers what lies under it. With the usual centre (18,
// 18) it spans 13 to 23 and stays inside the 24 units.
void plus_badge(QPainter& p, QPointF c, const QColor& col = leaf) {
    p.setBrush(col);
    // Without this the disc would get an outline in whatever pen the caller used before.
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 5, 5);
    pen(p, Qt::white, 1.8);
    p.drawLine(c + QPointF(-3, 0), c + QPointF(3, 0));
    p.drawLine(c + QPointF(0, -3), c + QPointF(0, 3));
}

// The sign picks the strokes inside the lens: "+" gives a cross, "=" two bars, and any other text,
// such as "-", a single bar.
void magnifier(QPainter& p, const QString& sign) {
    pen(p, ink, 2);
    p.setBrush(soft);
    p.drawEllipse(QPointF(10, 10), 7, 7);
    pen(p, ink, 3);
    // The handle starts on the rim: (15, 15) is about 7.07 from the centre (10, 10) of a lens with
    // radius 7.
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    pen(p, accent, 2);
    // This bar serves both "-" and "+"; the next line adds the upright for "+" only.
    if (sign != QLatin1String("=")) p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
    if (sign == QLatin1String("+")) p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
    if (sign == QLatin1String("=")) {
        p.drawLine(QPointF(6.5, 8.5), QPointF(13.5, 8.5));
        p.drawLine(QPointF(6.5, 11.5), QPointF(13.5, 11.5));
    }
}

// The radius runs to the middle of the outline, so radius 8 around 12 paints from 3.2 to 20.8. Pen
// and fill stay set for the caller.
void state(QPainter& p, QPointF c, qreal r, const QColor& fill = soft) {
    pen(p, ink);
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
}

// Keeps to x 2.5 to 17.5 and y 3.5 to 16.5, which leaves room at the lower right for a badge,
// arrow or cross. The columns are 5 wide; the top row is 4 high and the two below it 4.5 each.
void table(QPainter& p) {
    box(p, QRectF(2.5, 3.5, 15, 13), Qt::white);
    pen(p, ink, 1);
    p.drawLine(QPointF(2.5, 7.5), QPointF(17.5, 7.5));
    p.drawLine(QPointF(7.5, 3.5), QPointF(7.5, 16.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(12.5, 16.5));
    p.drawLine(QPointF(2.5, 12), QPointF(17.5, 12));
}

// The size is in pixels, so the result does not depend on the screen's resolution. The family name
// is resolved by the fonts installed, so the glyphs can differ between machines. Font and pen stay
// changed on the painter.
void letter(QPainter& p, QRectF r, const QString& text, const QColor& col, int size, bool bold = true) {
    QFont f(QStringLiteral("Sans"));
    f.setPixelSize(size);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(col);
    p.drawText(r, Qt::AlignCenter, text);
}

void page(QPainter& p) {
    pen(p, ink);
    p.setBrush(Qt::white);
    QPolygonF sheet({QPointF(5, 2.5), QPointF(15, 2.5), QPointF(19.5, 7), QPointF(19.5, 21.5), QPointF(5, 21.5)});
    p.drawPolygon(sheet);
    // Draws the fold from the same two points, (15, 2.5) and (19.5, 7), that cut the corner of the
    // sheet; move them together.
    p.drawPolyline(QPolygonF({QPointF(15, 2.5), QPointF(15, 7), QPointF(19.5, 7)}));
}

// Each key becomes a file name without its ".png", so renaming a key renames the picture's file.
// Each function draws in a square of 24 by 24 units on a fresh painter. The map is built at the
// first call and ordered by key; of two entries with the same key only the first would be kept,
// without any message.
const std::map<QString, DRAW>& pictures() {
    static const std::map<QString, DRAW> table_of_pictures = {
        {"Pen",
         [](QPainter& p) {
             pen(p, ink);
             p.setBrush(accent);
             p.drawPolygon(QPolygonF({QPointF(4, 3), QPointF(4, 19), QPointF(8.5, 15), QPointF(11.5, 21.5),
                                      QPointF(14, 20.5), QPointF(11, 14), QPointF(17, 14)}));
         }},
        {"O_type",
         [](QPainter& p) {
             box(p, QRectF(2.5, 6.5, 19, 11));
             pen(p, ink, 1.2);
             p.drawLine(QPointF(6, 12), QPointF(18, 12));
         }},
        {"Dependency",
         [](QPainter& p) {
             box(p, QRectF(2.5, 2.5, 9, 6));
             box(p, QRectF(12.5, 15.5, 9, 6));
             pen(p, ink);
             p.drawLine(QPointF(7, 8.5), QPointF(17, 15.5));
             p.setBrush(ink);
             // The dot sits just below the edge of the upper box and marks the start of the line;
             // the arrow head marks its end at the lower box.
             p.drawEllipse(QPointF(7, 9.5), 2, 2);
             arrow_head(p, QPointF(17, 15.5), QPointF(7, 8.5));
         }},
        {"Inheritance",
         [](QPainter& p) {
             box(p, QRectF(7.5, 2.5, 9, 6));
             box(p, QRectF(7.5, 15.5, 9, 6));
             pen(p, ink);
             p.drawLine(QPointF(12, 15.5), QPointF(12, 12));
             // The line ends at y 12, half a unit inside the triangle with its base at 12.5. The
             // white fill, painted afterwards, hides that end, so line and triangle join without a
             // gap.
             p.setBrush(Qt::white);
             p.drawPolygon(QPolygonF({QPointF(12, 8.5), QPointF(8.5, 12.5), QPointF(15.5, 12.5)}));
         }},
        {"Comment",
         [](QPainter& p) {
             pen(p, ink);
             p.setBrush(QColor(255, 246, 180));
             p.drawPolygon(QPolygonF({QPointF(3.5, 3.5), QPointF(20.5, 3.5), QPointF(20.5, 15.5), QPointF(10, 15.5),
                                      QPointF(5, 20.5), QPointF(6, 15.5), QPointF(3.5, 15.5)}));
             pen(p, ink, 1);
             p.drawLine(QPointF(6.5, 7.5), QPointF(17.5, 7.5));
             p.drawLine(QPointF(6.5, 11.5), QPointF(14.5, 11.5));
         }},
        {"Delete",
         [](QPainter& p) {
             pen(p, warm, 3.2);
             p.drawLine(QPointF(5, 5), QPointF(19, 19));
             p.drawLine(QPointF(19, 5), QPointF(5, 19));
         }},
        {"Export_paint",
         [](QPainter& p) {
             box(p, QRectF(2.5, 4.5, 15, 13), Qt::white);
             // Hill and sun are plain areas; the ink pen left by box() would outline them.
             p.setPen(Qt::NoPen);
             p.setBrush(leaf);
             p.drawPolygon(
                 QPolygonF({QPointF(3, 17), QPointF(8, 10), QPointF(12, 15), QPointF(14, 12), QPointF(17, 17)}));
             p.setBrush(QColor(240, 190, 40));
             p.drawEllipse(QPointF(13.5, 8), 1.8, 1.8);
             pen(p, accent, 2);
             p.drawLine(QPointF(15, 20), QPointF(21.5, 20));
             arrow_head(p, QPointF(22, 20), QPointF(15, 20), 4);
         }},
        {"Export_excell",
         [](QPainter& p) {
             table(p);
             pen(p, leaf, 2);
             p.drawLine(QPointF(15, 20), QPointF(21.5, 20));
             arrow_head(p, QPointF(22, 20), QPointF(15, 20), 4);
         }},
        {"print",
         [](QPainter& p) {
             box(p, QRectF(6.5, 2.5, 11, 7), Qt::white);
             // The order makes the layers: this box ends at y 17.5, and the white sheet drawn
             // next, from 14.5 to 21.5, covers its lower part.
             box(p, QRectF(2.5, 9.5, 19, 8), QColor(200, 205, 215));
             box(p, QRectF(6.5, 14.5, 11, 7), Qt::white);
             pen(p, ink, 1);
             p.drawLine(QPointF(8.5, 17.5), QPointF(15.5, 17.5));
         }},
        {"zoom_plus", [](QPainter& p) { magnifier(p, QStringLiteral("+")); }},
        {"zoom_min", [](QPainter& p) { magnifier(p, QStringLiteral("-")); }},
        {"zoom_normal", [](QPainter& p) { magnifier(p, QStringLiteral("=")); }},
        {"Initial_state",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(ink);
             p.drawEllipse(QPointF(12, 12), 6, 6);
         }},
        {"State", [](QPainter& p) { state(p, QPointF(12, 12), 8); }},
        {"Final_state",
         [](QPainter& p) {
             // White stays visible between radius 4.5 and 8, which makes the ring around the dot.
             state(p, QPointF(12, 12), 8, Qt::white);
             p.setPen(Qt::NoPen);
             p.setBrush(ink);
             p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
         }},
        {"Transition",
         [](QPainter& p) {
             state(p, QPointF(5.5, 17), 3.5);
             state(p, QPointF(18.5, 17), 3.5);
             pen(p, ink);
             // drawPath fills even an open curve, and state() has left its fill on the painter.
             // Without this the area under the arc would be coloured.
             p.setBrush(Qt::NoBrush);
             QPainterPath curve(QPointF(6, 13));
             curve.cubicTo(QPointF(8, 3), QPointF(16, 3), QPointF(18, 12.5));
             p.drawPath(curve);
             // The second point lies close to the end of the curve instead of at its start, so the
             // head follows the direction in which the curve arrives.
             arrow_head(p, QPointF(18, 13), QPointF(17, 7));
         }},
        {"Eo_cr_object_new",
         [](QPainter& p) {
             table(p);
             pen(p, accent, 2);
             // Runs down the middle of the second column, between the grid lines at 7.5 and 12.5.
             p.drawLine(QPointF(10, 3.5), QPointF(10, 16.5));
             plus_badge(p, QPointF(18, 18));
         }},
        {"Eo_cr_event_new",
         [](QPainter& p) {
             table(p);
             pen(p, accent, 2);
             // Runs along the middle of the second row, which lies between y 7.5 and 12.
             p.drawLine(QPointF(2.5, 9.8), QPointF(17.5, 9.8));
             plus_badge(p, QPointF(18, 18));
         }},
        {"Eo_cr_method_new",
         [](QPainter& p) {
             table(p);
             p.setPen(Qt::NoPen);
             p.setBrush(accent);
             // Fills one cell, the second column of the second row, just inside its grid lines.
             p.drawRect(QRectF(8, 8, 4.5, 3.5));
             plus_badge(p, QPointF(18, 18));
         }},
        {"alias",
         [](QPainter& p) {
             letter(p, QRectF(0, 0, 24, 24), QStringLiteral("L"), accent, 16);
             pen(p, ink, 1.2);
             p.drawLine(QPointF(4, 21), QPointF(20, 21));
         }},
        {"question",
         [](QPainter& p) {
             p.setBrush(accent);
             p.setPen(Qt::NoPen);
             p.drawEllipse(QPointF(12, 12), 10, 10);
             letter(p, QRectF(0, 0, 24, 24), QStringLiteral("?"), Qt::white, 16);
         }},
        {"Hide_gray",
         [](QPainter& p) {
             table(p);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(170, 170, 170));
             // The same cell as in "Eo_cr_method_new", here in grey.
             p.drawRect(QRectF(8, 8, 4.5, 3.5));
             pen(p, warm, 2);
             p.drawLine(QPointF(13, 14), QPointF(22, 23));
             p.drawLine(QPointF(22, 14), QPointF(13, 23));
         }},
        {"switch_horizontal_left",
         [](QPainter& p) {
             pen(p, accent, 2);
             p.drawLine(QPointF(4, 8), QPointF(19, 8));
             arrow_head(p, QPointF(20, 8), QPointF(4, 8));
             // Has to come before the second arrow_head, which takes its colour from the pen.
             pen(p, warm, 2);
             p.drawLine(QPointF(20, 16), QPointF(5, 16));
             arrow_head(p, QPointF(4, 16), QPointF(20, 16));
         }},
        {"Check_vink",
         [](QPainter& p) {
             pen(p, leaf, 3.2);
             p.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(10, 19), QPointF(20, 5)}));
         }},
        {"Delete_FSM",
         [](QPainter& p) {
             state(p, QPointF(10, 12), 7);
             pen(p, warm, 2.6);
             p.drawLine(QPointF(15, 15), QPointF(21, 21));
             p.drawLine(QPointF(21, 15), QPointF(15, 21));
         }},
        {"New_FSM",
         [](QPainter& p) {
             state(p, QPointF(10, 11), 7);
             plus_badge(p, QPointF(18, 18));
         }},
        {"rename",
         [](QPainter& p) {
             box(p, QRectF(2.5, 7.5, 19, 9), Qt::white);
             pen(p, ink, 1.2);
             p.drawLine(QPointF(5, 12), QPointF(11, 12));
             pen(p, accent, 1.6);
             // Longer than the box, which spans y 7.5 to 16.5, so the bar sticks out above and
             // below it.
             p.drawLine(QPointF(14, 5), QPointF(14, 19));
             p.drawLine(QPointF(12, 5), QPointF(16, 5));
             p.drawLine(QPointF(12, 19), QPointF(16, 19));
         }},
        {"Calculated_FSM",
         [](QPainter& p) {
             state(p, QPointF(6, 7), 3.5);
             state(p, QPointF(18, 7), 3.5);
             state(p, QPointF(12, 18), 3.5);
             pen(p, ink, 1.2);
             // Joins the rims and not the centres: 6 + 3.5 = 9.5 and 18 - 3.5 = 14.5. Moving a
             // circle means working out these ends again.
             p.drawLine(QPointF(9.5, 7), QPointF(14.5, 7));
             p.drawLine(QPointF(17, 10), QPointF(13.5, 15));
             letter(p, QRectF(0, 12, 9, 12), QStringLiteral("="), accent, 11);
         }},
        {"minimize_FSM",
         [](QPainter& p) {
             state(p, QPointF(12, 7), 4);
             pen(p, accent, 2);
             p.drawLine(QPointF(12, 12), QPointF(12, 20));
             arrow_head(p, QPointF(12, 21), QPointF(12, 12));
             p.drawLine(QPointF(5, 21.5), QPointF(19, 21.5));
         }},
        {"create-new",
         [](QPainter& p) {
             page(p);
             plus_badge(p, QPointF(17, 17));
         }},
        {"open",
         [](QPainter& p) {
             pen(p, ink);
             p.setBrush(QColor(240, 200, 90));
             p.drawPolygon(QPolygonF({QPointF(2.5, 5.5), QPointF(9, 5.5), QPointF(11, 7.5), QPointF(19.5, 7.5),
                                      QPointF(19.5, 19.5), QPointF(2.5, 19.5)}));
             p.setBrush(QColor(250, 220, 120));
             // The front is painted over the back and shares its lower edge, from x 2.5 to 19.5 at
             // y 19.5.
             p.drawPolygon(QPolygonF({QPointF(5, 11), QPointF(22.5, 11), QPointF(19.5, 19.5), QPointF(2.5, 19.5)}));
         }},
        {"save",
         [](QPainter& p) {
             box(p, QRectF(3.5, 3.5, 17, 17), accent);
             // Only the fill changes; the ink pen set by box() still outlines both inner parts.
             p.setBrush(Qt::white);
             p.drawRect(QRectF(7.5, 3.5, 9, 6));
             p.drawRect(QRectF(6.5, 13.5, 11, 7));
         }},
        {"undo",
         [](QPainter& p) {
             pen(p, accent, 2.2);
             p.setBrush(Qt::NoBrush);
             QPainterPath path(QPointF(7, 9));
             path.cubicTo(QPointF(15, 5), QPointF(23, 12), QPointF(15, 19));
             p.drawPath(path);
             arrow_head(p, QPointF(4, 10), QPointF(10, 8), 6);
         }},
        {"redo",
         [](QPainter& p) {
             pen(p, accent, 2.2);
             p.setBrush(Qt::NoBrush);
             // The mirror image of "undo" about x 12: each x becomes 24 - x, so the start 7 turns
             // into 17 and the arrow tip 4 into 20. A change to one shape needs the same change in
             // the other.
             QPainterPath path(QPointF(17, 9));
             path.cubicTo(QPointF(9, 5), QPointF(1, 12), QPointF(9, 19));
             p.drawPath(path);
             arrow_head(p, QPointF(20, 10), QPointF(14, 8), 6);
         }},
        {"icon",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(accent);
             p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
             box(p, QRectF(4.5, 4.5, 7, 5), Qt::white);
             box(p, QRectF(12.5, 14.5, 7, 5), Qt::white);
             // box() has left the ink pen, so white is set again for the line, which runs from the
             // lower edge of one box to the upper edge of the other.
             pen(p, Qt::white, 1.6);
             p.drawLine(QPointF(8, 9.5), QPointF(16, 14.5));
         }},
    };
    return table_of_pictures;
}

// The gradient follows the height of the image, but the boxes and the line have fixed places that
// suit 400 by 240.
void draw_splash(QImage& image) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(30, 80, 150));
    sky.setColorAt(1, QColor(20, 40, 80));
    p.fillRect(image.rect(), sky);
    // The last number is the opacity out of 255, so the gradient shows through these shapes.
    pen(p, QColor(255, 255, 255, 90), 2);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRect(QRectF(40, 40, 90, 45));
    p.drawRect(QRectF(220, 150, 90, 45));
    p.drawLine(QPointF(85, 85), QPointF(265, 150));
    // The band from y 80 to 160 lies around the middle of a height of 240, which centres the text
    // both ways.
    letter(p, QRectF(0, 80, image.width(), 80), QStringLiteral("TORVALE"), Qt::white, 48);
}

}  // namespace

// Returns 2 without an argument, 1 when the folder cannot be made or a picture cannot be saved,
// and otherwise 0. A failed save is counted and the remaining pictures are still written.
int main(int argc, char** argv) {
    // Must exist before text is drawn, since Qt's fonts depend on it. It also takes the options Qt
    // knows out of argc and argv, so the arguments are counted afterwards.
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) return 1;
    int failures = 0;
    for (const auto& [name, draw] : pictures()) {
        QImage image(24, 24, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels; this clears them and gives the picture its
        // transparent background.
        image.fill(Qt::transparent);
        {
            // A new painter for each picture keeps pen, brush and font from carrying over, and the
            // block ends it before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            draw(painter);
        }
        if (!image.save(out.filePath(name + QStringLiteral(".png")))) ++failures;
    }
    // Has no transparency, as draw_splash covers the whole area.
    QImage splash(400, 240, QImage::Format_RGB32);
    draw_splash(splash);
    if (!splash.save(out.filePath(QStringLiteral("torvale_splash.png")))) ++failures;
    return failures == 0 ? 0 : 1;
}
