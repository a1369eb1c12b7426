#include "reports/diagram_exports.h"

#include "diagrams/edg_da.h"
#include "statemachines/fsm_da.h"
#include "diagrams/oet_da.h"
#include "editing/main_evh.h"
#include "persistence/file_replacement.h"
#include "persistence/kvx_cst.h"
#include "reports/excel_report.h"
#include "reports/report_files.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>

namespace {

void show_export_error(MAIN_EVH* evh, QWidget* window, const QString& text) {
    if (evh && evh->dialogs) evh->dialogs->show_error(window, QStringLiteral("Error"), text);
}

}  // namespace

// ---------------------------------------------------------------------------
// Pictures

EXPORT_DA_DIALOG::EXPORT_DA_DIALOG(DRAW_AREA* area, const QString& suggested_name)
    : SAVE_DIALOG(area->draw_w), da(area) {
    setNameFilters({QStringLiteral("Portable network graphics (.png) (*.png)"), QStringLiteral("Bitmap (.bmp) (*.bmp)")});
    // The labels name their patterns already.
    setOption(QFileDialog::HideNameFilterDetails, true);
    selectFile(suggested_name);
    setWindowTitle(QStringLiteral("Export as graphics file"));
}

QString EXPORT_DA_DIALOG::extension() const {
    // With the details hidden the dialog may give the label alone.
    const QString chosen = selectedNameFilter();
    const bool bitmap = chosen == nameFilters().value(1) || chosen == QLatin1String("Bitmap (.bmp)");
    return bitmap ? QStringLiteral(".bmp") : QStringLiteral(".png");
}

QString EXPORT_DA_DIALOG::image_format() const {
    return extension() == QLatin1String(".bmp") ? QStringLiteral("BMP") : QStringLiteral("PNG");
}

void EXPORT_DA_DIALOG::save(const QString& file_name) {
    // Through a copy beside the file: a failed write leaves the old file whole.
    const QString format = image_format();
    const auto written = FILE_REPLACEMENT::write(file_name, [&](QIODevice& out) { return da->write_image(format, out); });
    if (written != FILE_REPLACEMENT::RESULT::written)
        show_export_error(da->main_evh, da->draw_w, REPORT_FILES::cannot_write(file_name));
}

QString EXPORT_DA_DIALOG::title_for(DRAW_AREA* area) {
    if (dynamic_cast<EDG_DA*>(area)) return QStringLiteral("Export EDG");
    if (dynamic_cast<OET_DA*>(area)) return QStringLiteral("Export OET");
    if (dynamic_cast<FSM_DA*>(area)) return QStringLiteral("Export FSM");
    return QStringLiteral("Export as graphics file");
}

// ---------------------------------------------------------------------------
// The table

EXPORT_EXCEL_DIALOG::EXPORT_EXCEL_DIALOG(QWidget* window, OET* table, MAIN_EVH* evh, const QString& suggested_name)
    : SAVE_DIALOG(window), oet(table), main_evh(evh) {
    QString name = suggested_name;
    name.remove(csv_extension());
    setNameFilters({QStringLiteral("Excel document (*") + csv_extension() + QStringLiteral(")")});
    selectFile(name);
    setWindowTitle(QStringLiteral("Export to excel"));
}

void EXPORT_EXCEL_DIALOG::save(const QString& file_name) {
    if (!EXCEL_REPORT(oet).generate(file_name)) show_export_error(main_evh, blocked_w, REPORT_FILES::cannot_write(file_name));
}

// ---------------------------------------------------------------------------
// The folder

SELECT_IMAGES_DIR_D::SELECT_IMAGES_DIR_D(QWidget* main_w, const QString& title) : QFileDialog(main_w) {
    setWindowTitle(title);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
    setOption(QFileDialog::DontUseNativeDialog, true);
    setDirectory(QDir::currentPath());
    FILE_DIALOG_LOOK::show_whole_places(*this);
}

std::optional<QString> SELECT_IMAGES_DIR_D::run() {
    setWindowModality(Qt::ApplicationModal);
    if (exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.first();
}

// ---------------------------------------------------------------------------
// Printing

QString PRINT_DIALOG::header_text(const QString& project_name, const QString& kind, const QDateTime& moment) {
    const QString separator = QStringLiteral("   -   ");
    return project_name + separator + kind + separator + KVX_CST::timestamp_text(moment);
}

void PRINT_DIALOG::print_page(QPrinter& printer, const QPixmap& picture, const QString& header) {
    // Page units are points from the paper's top-left corner.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return;
    painter.scale(printer.logicalDpiX() / 72.0, printer.logicalDpiY() / 72.0);
    painter.drawPixmap(QPointF(10, 60), picture);
    painter.setPen(QPen(QColor(0, 0, 0), 1));
    painter.setBrush(QColor(230, 230, 230));
    painter.drawRect(QRectF(QPointF(20, 20), QPointF(550, 32)));
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(QRectF(50, 22, 500, 10), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, header);
    painter.end();
}

// ---------------------------------------------------------------------------
// The port

QString TORVALE_EXPORTS::active_kind() const {
    SUB_VIEW_PORT* views = main_window ? main_window->main_views() : nullptr;
    if (!views) return QString();
    DIAGRAM_PAGE* page = views->active_view();
    if (page == views->fsm_w()) return QStringLiteral("FSM");
    if (page == views->oet_w()) return QStringLiteral("OET");
    return QStringLiteral("EDG");
}

QString TORVALE_EXPORTS::project_name() const {
    return main_window ? QDir::toNativeSeparators(main_window->main_project_name()) : QString();
}

void TORVALE_EXPORTS::export_image(DRAW_AREA& area) {
    EXPORT_DA_DIALOG dialog(&area, area.image_file_name());
    dialog.setWindowTitle(EXPORT_DA_DIALOG::title_for(&area));
    dialog.run();
}

void TORVALE_EXPORTS::print(DRAW_AREA& area) {
    QPrinter printer;
    // The document's name: the print queue shows it, and printing to a file
    // offers it in the working directory instead of a bare folder.
    printer.setDocName(area.image_file_name());
    PRINT_DIALOG dialog(&printer, area.draw_w);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString header = PRINT_DIALOG::header_text(project_name(), active_kind(), QDateTime::currentDateTimeUtc());
    PRINT_DIALOG::print_page(printer, area.pixmap(), header);
}

void TORVALE_EXPORTS::export_tabbed_text(DRAW_AREA& area) {
    auto* table = dynamic_cast<OET_DA*>(&area);
    if (!table) return;
    EXPORT_EXCEL_DIALOG dialog(area.draw_w, table->oet, area.main_evh, area.project_base_name() + QStringLiteral("_OET"));
    dialog.run();
}
