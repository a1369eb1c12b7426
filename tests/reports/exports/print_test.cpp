// The printed page, composed on a PDF printer through the print path's
// page function and read back with poppler's tools: one page, the header
// line, the grey band and the picture where they belong, in points whatever
// the printer's resolution; the header names the project, the main view's
// active diagram and the time in UTC.
#include "reports/diagram_exports.h"
#include "tests/reports/exports/export_program.h"
#include "tests/support/main_window_entries.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QTimeZone>

TEST(Printing, HeaderLineHasPathKindAndUtcTime) {
    const QDateTime utc(QDate(2007, 6, 7), QTime(9, 5, 3), QTimeZone::utc());
    EXPECT_EQ(PRINT_DIALOG::header_text("/m/shop.kvx", "OET", utc),
              "/m/shop.kvx   -   OET   -   THU JUN 07 9:05:03 GMT 2007");
    // A local time elsewhere is printed as the UTC time it is.
    const QDateTime east(QDate(2007, 6, 7), QTime(11, 5, 3), QTimeZone(2 * 3600));
    EXPECT_EQ(PRINT_DIALOG::header_text("p", "EDG", east), "p   -   EDG   -   THU JUN 07 9:05:03 GMT 2007");

    EXPORT_PROGRAM p;
    p.name_project("shop.kvx");
    struct CASE {
        DIAGRAM_PAGE* page;
        QString kind;
    } cases[] = {{p.views().oet_w(), "OET"}, {p.views().fsm_w(), "FSM"}, {p.views().edg_w(), "EDG"}};
    for (const CASE& c : cases) {
        p.w->show_page(c.page);
        // The kind is the main view's active window's, whichever area prints:
        // the exports ask the main window, not the area.
        EXPECT_EQ(p.parts->exports.active_kind(), c.kind);
    }
    EXPECT_EQ(p.parts->exports.project_name(), p.path("shop.kvx"));
    EXPECT_TRUE(main_entry(p.w, "print_entry")->isEnabled());
}

TEST(Printing, OnePageInPointsWhateverTheResolution) {
    QTemporaryDir dir;
    QPixmap picture(200, 100);
    picture.fill(QColor(0, 0, 255));
    const QString header = "/m/shop.kvx   -   OET   -   THU JUN 07 9:05:03 GMT 2007";
    for (int dpi : {72, 300, 1200}) {
        SCOPED_TRACE(dpi);
        const QString pdf = dir.filePath(QString("page%1.pdf").arg(dpi));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(dpi);
        printer.setPageSize(QPageSize(QPageSize::A4));
        PRINT_DIALOG::print_page(printer, picture, header);

        const RUN_RESULT info = run_program("pdfinfo", {pdf});
        ASSERT_EQ(info.code, 0) << info.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(info.out).contains(QRegularExpression("Pages:\\s+1\\n")));
        const RUN_RESULT text = run_program("pdftotext", {"-layout", pdf, "-"});
        // pdftotext gives the runs of blanks as one.
        EXPECT_TRUE(QString::fromUtf8(text.out).simplified().contains(header.simplified())) << text.out.toStdString();

        const QString png = dir.filePath(QString("page%1").arg(dpi));
        ASSERT_EQ(
            run_program("pdftoppm", {"-r", "72", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf, png}).code,
            0);
        const QImage page(png + ".png");
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(QColor(page.pixel(30, 26)), QColor(230, 230, 230));
        EXPECT_EQ(QColor(page.pixel(540, 26)), QColor(230, 230, 230));
        EXPECT_LT(qGray(page.pixel(30, 20)), 64);
        EXPECT_EQ(QColor(page.pixel(560, 26)), QColor(255, 255, 255));
        // The picture, one pixel per point, from (10, 60).
        for (QPoint inside : {QPoint(15, 65), QPoint(205, 155)}) {
            const QRgb c = page.pixel(inside);
            EXPECT_TRUE(qRed(c) < 8 && qGreen(c) < 8 && qBlue(c) > 247) << inside.x() << "," << inside.y();
        }
        EXPECT_EQ(QColor(page.pixel(215, 165)), QColor(255, 255, 255));
    }
}

// "Print..." through the toolkit's dialog into a PDF file: the document is
// named after the diagram, and the page is the one composed above.
TEST(Printing, ThePrintCommandWritesThePageThroughTheDialog) {
    EXPORT_PROGRAM p;
    p.name_project("shop.kvx");
    p.w->show_page(p.views().edg_w());
    const QString pdf = p.path("printed.pdf");
    QString document;
    answer_next_modal<PRINT_DIALOG>([&](PRINT_DIALOG* d) {
        document = d->printer()->docName();
        // Printing to a file, whatever printers the machine has.
        if (auto* printers = d->findChild<QComboBox*>("printers")) {
            const int to_file = printers->findText("Print to File (PDF)");
            if (to_file >= 0) printers->setCurrentIndex(to_file);
        }
        auto* file = d->findChild<QLineEdit*>("filename");
        ASSERT_NE(file, nullptr);
        file->setText(pdf);
        d->accept();
    });
    main_entry(p.w, "print_entry")->trigger();
    EXPECT_EQ(document, "shop_EDG");
    const RUN_RESULT info = run_program("pdfinfo", {pdf});
    ASSERT_EQ(info.code, 0) << info.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(info.out).contains(QRegularExpression("Pages:\\s+1\\n")));
    // The folder's name is random: where the font draws two of its letters
    // as one ligature (as "fi"), pdftotext gives that one character.
    const QString text = QString::fromUtf8(run_program("pdftotext", {"-layout", pdf, "-"}).out)
                             .normalized(QString::NormalizationForm_KC)
                             .simplified();
    EXPECT_TRUE(text.startsWith(p.path("shop.kvx") + " - EDG - ")) << text.toStdString();
}
