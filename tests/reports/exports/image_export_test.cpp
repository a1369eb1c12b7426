// "Export All Images" and the image-export dialog in the program's main
// window: the names of the files, one per diagram and machine, the pictures
// at zoom 100 as pngcheck reads them, a BMP chosen by its filter, and a
// folder that cannot be written.
#include "diagrams/draw_area.h"
#include "diagrams/edg_da.h"
#include "reports/diagram_exports.h"
#include "reports/text_report.h"
#include "tests/reports/exports/export_program.h"
#include "tests/support/main_window_entries.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>

#include <sys/stat.h>

namespace {

QStringList png_files(const QString& folder) {
    QStringList names = QDir(folder).entryList({"*.png"}, QDir::Files, QDir::Name);
    return names;
}

// Width and height as pngcheck reads the file: "OK" and "(w x h, ...".
QSize pngcheck_size(const QString& file) {
    const RUN_RESULT r = run_program("pngcheck", {file});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.startsWith("OK: ")) << r.out.toStdString();
    const QRegularExpressionMatch m = QRegularExpression(R"(\((\d+)x(\d+),)").match(QString::fromUtf8(r.out));
    return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

}  // namespace

TEST(ImageExport, EveryDiagramAndMachineGetsItsOwnFileAtZoom100) {
    EXPORT_PROGRAM p;
    p.name_project("shop.kvx");
    MM_OBJECT_TYPE* order = p.o_type("Order");
    MM_OBJECT_TYPE* bill = p.o_type("Bill");
    p.machine(order, "Billing");
    // Three names that come out alike once made safe for a file name.
    p.machine(bill, "a/b");
    p.machine(bill, "a_b");
    p.machine(bill, "a:b");
    // The user's zoom does not change the pictures.
    p.views().edg_w()->zoom_out();
    ASSERT_LT(p.views().edg_w()->drawing_area()->zoom_factor, 100);

    const QString folder = p.path("img");
    QDir().mkpath(folder);
    ASSERT_TRUE(p.w->export_all_images(folder));

    QStringList expected{"shop_EDG.png",
                         "shop_OET.png",
                         "shop_FSM_Bill_a_b.png",
                         "shop_FSM_Bill_a_b_2.png",
                         "shop_FSM_Bill_a_b_3.png",
                         "shop_FSM_Order_Billing.png"};
    for (MM_ROLE_FSM* m : p.db()->role_fsm_list)
        if (m->is_default_fsm)
            expected << "shop_FSM_" + m->o_type->name() + "_" + DRAW_AREA::file_name_part(m->name()) + ".png";
    expected.sort();
    EXPECT_EQ(png_files(folder), expected);

    // The graph at zoom 100, as a fresh area draws it.
    auto* shown = static_cast<EDG_DA*>(p.views().edg_w()->drawing_area());
    EDG_DA* fresh = new EDG_DA(nullptr, p.evh(), shown->edg_db);
    fresh->redraw();
    const QSize expected_size(fresh->diagram_width(), fresh->diagram_height());
    QImage drawn = fresh->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    delete fresh->scrolled_w;
    EXPECT_EQ(pngcheck_size(QDir(folder).filePath("shop_EDG.png")), expected_size);
    EXPECT_EQ(QImage(QDir(folder).filePath("shop_EDG.png")).convertToFormat(QImage::Format_RGB32), drawn);
    for (const QString& name : expected)
        EXPECT_TRUE(pngcheck_size(QDir(folder).filePath(name)).isValid()) << name.toStdString();
    // The commands are usable again and the status label is empty.
    EXPECT_FALSE(p.w->is_locked());
    EXPECT_TRUE(main_menu(p.w, "file_menu")->menuAction()->isEnabled());
}

TEST(ImageExport, AFolderThatCannotBeWrittenIsReportedAndHoldsNothing) {
    EXPORT_PROGRAM p;
    p.name_project("shop.kvx");
    p.o_type("Order");
    // A read-only folder (the superuser writes into those), and a name
    // under a plain file, which nobody can write.
    const QString locked = p.path("locked");
    QDir().mkpath(locked);
    ASSERT_EQ(chmod(locked.toLocal8Bit().constData(), 0555), 0);
    QFile plain(p.path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QStringList folders{p.path("plain")};
    if (geteuid() != 0) folders << locked;
    for (const QString& folder : folders) {
        ERROR_CATCHER errors;
        errors.expect_one();
        EXPECT_FALSE(p.w->export_all_images(folder));
        EXPECT_TRUE(png_files(locked).isEmpty());
        ASSERT_EQ(errors.texts->size(), 1) << folder.toStdString();
        const QString text = errors.texts->first();
        EXPECT_TRUE(
            text.startsWith("Error|" + QDir(folder).filePath("shop_EDG.png") + " cannot be opened in write mode\n"))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QDir(folder).filePath("shop_OET.png") + " cannot be opened in write mode"))
            << text.toStdString();
        EXPECT_FALSE(p.w->is_locked());
    }
    chmod(locked.toLocal8Bit().constData(), 0755);
}

// The image-export dialog: the title and suggested name of the diagram, the
// format of the chosen filter.
TEST(ImageExport, TheDialogWritesTheFormatOfTheChosenFilter) {
    EXPORT_PROGRAM p;
    p.name_project("shop.kvx");
    p.o_type("Order");
    DRAW_AREA* area = p.views().edg_w()->drawing_area();
    area->redraw();
    struct CASE {
        int filter;
        QString typed, written;
        QByteArray magic;
    } cases[] = {
        {0, "", "shop_EDG.png", "\x89PNG"},
        {1, "", "shop_EDG.bmp", "BM"},
        {1, "diagram.png", "diagram.png.bmp", "BM"},
        {1, "picture.BMP", "picture.BMP", "BM"},
    };
    int n = 0;
    for (const CASE& c : cases) {
        // Each case in a folder of its own: no file is there to replace.
        const QString folder = p.path(QString("case%1").arg(++n));
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
        QString title, suggested;
        answer_next_modal<EXPORT_DA_DIALOG>(
            [&](EXPORT_DA_DIALOG* d) {
                title = d->windowTitle();
                suggested = d->findChild<QLineEdit*>("fileNameEdit")->text();
                d->selectNameFilter(d->nameFilters().at(c.filter));
                d->selectFile(c.typed.isEmpty() ? suggested : c.typed);
                static_cast<QDialog*>(d)->accept();
            },
            120000);
        main_entry(p.w, "image_entry")->trigger();
        const QString written = QDir(folder).filePath(c.written);
        EXPECT_EQ(title, "Export EDG");
        EXPECT_EQ(suggested, "shop_EDG");
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{c.written});
        const QByteArray bytes = file_bytes(written);
        EXPECT_TRUE(bytes.startsWith(c.magic)) << c.written.toStdString();
        if (c.magic == "BM") {
            // The picture as drawn on screen, at the user's zoom.
            const QImage image = QImage::fromData(bytes, "BMP");
            EXPECT_EQ(image.size(), area->pixmap().size());
            EXPECT_TRUE(run_program("file", {written}).out.contains("PC bitmap"));
        }
    }
}

// A picture or table that cannot be written is named in an error dialog.
TEST(ImageExport, TheDialogsReportAFileThatCannotBeWritten) {
    EXPORT_PROGRAM p;
    p.name_project("shop.kvx");
    EXPECT_TRUE(main_entry(p.w, "image_entry")->isEnabled());
    EXPECT_TRUE(main_entry(p.w, "images_entry")->isEnabled());
    EXPECT_TRUE(main_entry(p.w, "export_oet_entry")->isEnabled());
    DRAW_AREA* area = p.views().oet_w()->drawing_area();
    area->redraw();
    const QString target = p.path("missing/shop_OET.png");
    EXPORT_DA_DIALOG image(area, "shop_OET");
    EXPORT_EXCEL_DIALOG table(area->draw_w, p.w->project()->main_view()->oet, p.evh(), "shop_OET.csv");
    ERROR_CATCHER errors;
    errors.expect_one();
    image.save(target);
    errors.expect_one();
    table.save(p.path("missing/shop_OET.csv"));
    EXPECT_EQ(*errors.texts,
              (QStringList{"Error|" + target + " cannot be opened in write mode",
                           "Error|" + p.path("missing/shop_OET.csv") + " cannot be opened in write mode"}));
    EXPECT_EQ(table.windowTitle(), "Export to excel");
    EXPECT_EQ(table.findChild<QLineEdit*>("fileNameEdit")->text(), "shop_OET");
}

// Each file and folder dialog of the exports shows the places beside the
// folder with their whole names.
TEST(ImageExport, TheDialogsShowTheWholeNamesOfThePlaces) {
    EXPORT_PROGRAM p;
    p.name_project("shop.kvx");
    DRAW_AREA* area = p.views().oet_w()->drawing_area();
    REPORT report(p.db(), p.w->project()->main_view()->oet);
    EXPORT_DA_DIALOG image(area, "shop_OET");
    EXPORT_EXCEL_DIALOG table(area->draw_w, p.w->project()->main_view()->oet, p.evh(), "shop_OET");
    SELECT_REPORT_DIR_D text(p.w, &report, &p.parts->dialogs);
    SELECT_IMAGES_DIR_D folder(p.w);
    for (QFileDialog* d : std::initializer_list<QFileDialog*>{&image, &table, &text, &folder}) {
        SCOPED_TRACE(d->windowTitle().toStdString());
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d, test::hang_ms));
        auto* places = d->findChild<QAbstractItemView*>("sidebar");
        ASSERT_NE(places, nullptr);
        ASSERT_GT(places->model()->rowCount(), 0);
        for (int row = 0; row < places->model()->rowCount(); ++row) {
            const QModelIndex place = places->model()->index(row, 0);
            const QString name = place.data().toString();
            // The icon, the name and the item's padding.
            const int needed = places->sizeHintForIndex(place).width();
            EXPECT_GE(places->viewport()->width(), needed) << name.toStdString();
        }
        d->hide();
    }
}
