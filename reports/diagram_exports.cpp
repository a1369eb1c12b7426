/*
 * Exports diagrams as pictures, a table file, printed pages or a whole folder. TORVALE_EXPORTS
 * serves one drawing area at a time through dialogs whose save methods write the chosen file.
 * VIEW_EXPORTS handles the entire view: image_files settles the names and their order,
 * write_all_images draws each picture in a temporary area and gathers the failures, and
 * export_xml_report adds the document and its style sheet. Pictures and the style sheet are
 * written through FILE_REPLACEMENT, and one failed file does not stop the others.
 */
#include "reports/diagram_exports.h"

#include "diagrams/edg_da.h"
#include "diagrams/figures/edg_db.h"
#include "statemachines/fsm_da.h"
#include "diagrams/oet_da.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/main_evh.h"
#include "model/mm_db.h"
#include "model/mm_elements.h"
#include "persistence/file_replacement.h"
#include "persistence/kvx_cst.h"
#include "persistence/project_names.h"
#include "reports/excel_report.h"
#include "reports/report_files.h"
#include "settings/prj_cst.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>

#include <set>

namespace {

// Shows nothing when there is no handler or it has no dialogs.
void show_export_error(MAIN_EVH* evh, QWidget* window, const QString& text) {
    if (evh && evh->dialogs) evh->dialogs->show_error(window, QStringLiteral("Error"), text);
}

// The area's picture into the file, through a copy beside it that takes the
// file's place only when the image writer and every write succeeded.
bool write_image_file(const DRAW_AREA& area, const QString& format, const QString& path) {
    return FILE_REPLACEMENT::write(path, [&](QIODevice& out) { return area.write_image(format, out); }) ==
           FILE_REPLACEMENT::RESULT::written;
}

// A drawing area made for one picture: no window, zoom 100, its own size;
// it goes with its scroll area.
template <class AREA>
struct FRESH_AREA {
    AREA* area;
    template <class... ARGS>
    explicit FRESH_AREA(ARGS&&... args) : area(new AREA(nullptr, std::forward<ARGS>(args)...)) {}
    // Deletes the scroll area, not the drawing area, which goes with it; deleting area as well
    // would free it twice.
    ~FRESH_AREA() { delete area->scrolled_w; }
    // A copy would delete the same scroll area a second time.
    FRESH_AREA(const FRESH_AREA&) = delete;
    FRESH_AREA& operator=(const FRESH_AREA&) = delete;
};

// Unlocks the command surface and empties the status label however the
// export ends.
struct BUSY_SCOPE {
    // Only a reference is kept, so the parts must outlive the scope.
    const VIEW_EXPORT_PARTS& parts;
    explicit BUSY_SCOPE(const VIEW_EXPORT_PARTS& locked) : parts(locked) { parts.handler->set_busy(); }
    ~BUSY_SCOPE() {
        parts.handler->set_not_busy();
        parts.status->empty_status_label();
    }
    // A copy would end the busy state as soon as it was destroyed, while the export was still
    // running.
    BUSY_SCOPE(const BUSY_SCOPE&) = delete;
    BUSY_SCOPE& operator=(const BUSY_SCOPE&) = delete;
};

const QString& xml_report_title() {
    static const QString title = QStringLiteral("Export a full xml report to a directory");
    return title;
}

void show_failures(const VIEW_EXPORT_PARTS& parts, const QStringList& failed) {
    if (parts.messages)
        parts.messages->show_error(parts.window, QStringLiteral("Error"), failed.join(QLatin1Char('\n')));
}

}  // namespace

// ---------------------------------------------------------------------------
// Pictures

EXPORT_DA_DIALOG::EXPORT_DA_DIALOG(DRAW_AREA* area, const QString& suggested_name)
    : SAVE_DIALOG(area->draw_w), da(area) {
    // The order counts: extension() takes the second filter to be the bitmap one.
    setNameFilters(
        {QStringLiteral("Portable network graphics (.png) (*.png)"), QStringLiteral("Bitmap (.bmp) (*.bmp)")});
    // The labels name their patterns already.
    setOption(QFileDialog::HideNameFilterDetails, true);
    selectFile(suggested_name);
    setWindowTitle(QStringLiteral("Export as graphics file"));
}

QString EXPORT_DA_DIALOG::extension() const {
    // With the details hidden the dialog may give the label alone.
    const QString chosen = selectedNameFilter();
    // Both forms are compared, the full filter and the bare label, so "Bitmap (.bmp)" alone still
    // gives .bmp. Anything else, even no filter at all, gives .png.
    const bool bitmap = chosen == nameFilters().value(1) || chosen == QLatin1String("Bitmap (.bmp)");
    return bitmap ? QStringLiteral(".bmp") : QStringLiteral(".png");
}

// Derived from extension(), so the content of the file and the ending of its name cannot disagree.
QString EXPORT_DA_DIALOG::image_format() const {
    return extension() == QLatin1String(".bmp") ? QStringLiteral("BMP") : QStringLiteral("PNG");
}

void EXPORT_DA_DIALOG::save(const QString& file_name) {
    // Through a copy beside the file: a failed write leaves the old file whole.
    const QString format = image_format();
    const auto written =
        FILE_REPLACEMENT::write(file_name, [&](QIODevice& out) { return da->write_image(format, out); });
    if (written != FILE_REPLACEMENT::RESULT::written)
        show_export_error(da->main_evh, da->draw_w, REPORT_FILES::cannot_write(file_name));
}

// The area's real class picks the title. The last line serves any other kind of area and equals
// the title the constructor sets.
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
    // The report is made from the table at the moment of saving, so it holds what the table holds
    // then, not when the dialog was opened.
    if (!EXCEL_REPORT(oet).generate(file_name))
        show_export_error(main_evh, blocked_w, REPORT_FILES::cannot_write(file_name));
}

// ---------------------------------------------------------------------------
// The folder

SELECT_IMAGES_DIR_D::SELECT_IMAGES_DIR_D(QWidget* main_w, const QString& title) : QFileDialog(main_w) {
    setWindowTitle(title);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
    setOption(QFileDialog::DontUseNativeDialog, true);
    // export_xml_report makes its target the current directory, so a dialog opened after such an
    // export starts in that folder.
    setDirectory(QDir::currentPath());
    FILE_DIALOG_LOOK::show_whole_places(*this);
}

// An empty optional stands for both a cancelled dialog and an acceptance without a selection, so a
// caller has one case to test.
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
    // When the printer cannot be started, nothing is drawn and the caller is not told.
    if (!painter.begin(&printer)) return;
    // Makes one drawing unit a point, 1/72 inch, on any printer. At 600 dpi the factor is 600 / 72
    // = 8.33, so the picture's top edge at 60 lies 500 device dots down the page.
    painter.scale(printer.logicalDpiX() / 72.0, printer.logicalDpiY() / 72.0);
    // The picture is not fitted to the page: at a device pixel ratio of 1 each of its pixels takes
    // one point, and whatever passes the edge of the paper is cut off.
    painter.drawPixmap(QPointF(10, 60), picture);
    painter.setPen(QPen(QColor(0, 0, 0), 1));
    painter.setBrush(QColor(230, 230, 230));
    // The rectangle is given by two corners, not by a corner and a size: it is 530 wide and 12
    // high, and ends well above the picture.
    painter.drawRect(QRectF(QPointF(20, 20), QPointF(550, 32)));
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    // A pixel size goes through the scaling above and comes out as 9 points. A point size would
    // take the printer's resolution into account a second time.
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0));
    // The text box runs from 50 to 550 across and from 22 to 32 down, so it ends at the right and
    // lower edges of the grey band. It is drawn after the band, which would otherwise cover it.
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
    // EDG is the answer for any page that is neither of the two tested above.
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
    // Built after the dialog is accepted, so the time printed is that of the confirmation, in UTC.
    const QString header = PRINT_DIALOG::header_text(project_name(), active_kind(), QDateTime::currentDateTimeUtc());
    PRINT_DIALOG::print_page(printer, area.pixmap(), header);
}

void TORVALE_EXPORTS::export_tabbed_text(DRAW_AREA& area) {
    // Only the table has a text form; for any other area the call does nothing.
    auto* table = dynamic_cast<OET_DA*>(&area);
    if (!table) return;
    EXPORT_EXCEL_DIALOG dialog(area.draw_w, table->oet, area.main_evh,
                               area.project_base_name() + QStringLiteral("_OET"));
    dialog.run();
}

// ---------------------------------------------------------------------------
// The whole view

std::vector<VIEW_EXPORTS::IMAGE_FILE> VIEW_EXPORTS::image_files(SUB_VIEW_PORT* views, MM_DB* db) {
    std::vector<IMAGE_FILE> files;
    DRAW_AREA* edg = views->edg_w()->drawing_area();
    SUB_VIEW_MODEL* model = views->shown_model();
    // The list stays empty without a drawing area or a shown model. Otherwise it has at least two
    // entries, which is what write_all_images tests for.
    if (!edg || !model) return files;
    // Names differ in more than case, for the folders that ignore it.
    std::set<QString> taken;
    // Adds a file under a name not used so far, compared in lower case. After "P_FSM_A_m", the
    // name "P_FSM_a_M" is taken as well and becomes "P_FSM_a_M_2"; a third such name would end in
    // "_3". The spelling of the name itself is kept.
    auto add = [&](const QString& name, MM_ROLE_FSM* machine) {
        QString unique = name;
        for (int n = 2; taken.count(unique.toLower()) > 0; ++n) unique = name + QLatin1Char('_') + QString::number(n);
        taken.insert(unique.toLower());
        files.push_back({unique, machine});
    };
    const QString base = edg->project_base_name();
    // These two must stay first and in this order, because write_all_images takes entry 0 for the
    // EDG, entry 1 for the OET and the rest for machines.
    add(base + QStringLiteral("_EDG"), nullptr);
    add(base + QStringLiteral("_OET"), nullptr);
    for (MM_ROLE_FSM* machine : db->role_fsm_list) {
        MM_OBJECT_TYPE* o_type = machine->o_type;
        // Leaves out machines whose object type has no figure in the shown view. It also makes
        // sure that a listed machine has an object type, which write_all_images uses without a
        // test.
        if (!o_type || !model->edg_db || !model->edg_db->o_type_figure_of(o_type)) continue;
        add(base + QStringLiteral("_FSM_") + DRAW_AREA::file_name_part(o_type->name()) + QLatin1Char('_') +
                DRAW_AREA::file_name_part(machine->name()),
            machine);
    }
    return files;
}

// There are three outcomes: no value means the export could not begin, and gives false without a
// dialog; a filled list is shown and gives false; an empty list is success.
bool VIEW_EXPORTS::export_all_images(const VIEW_EXPORT_PARTS& parts, const QString& directory) {
    const std::optional<QStringList> failed = write_all_images(parts, directory);
    if (!failed) return false;
    if (!failed->isEmpty()) show_failures(parts, *failed);
    return failed->isEmpty();
}

std::optional<QStringList> VIEW_EXPORTS::write_all_images(const VIEW_EXPORT_PARTS& parts, const QString& directory) {
    SUB_VIEW_PORT* views = parts.views;
    auto* edg_area = dynamic_cast<EDG_DA*>(views->edg_w()->drawing_area());
    auto* oet_area = dynamic_cast<OET_DA*>(views->oet_w()->drawing_area());
    auto* fsm_area = dynamic_cast<FSM_DA*>(views->fsm_w()->drawing_area());
    // All three areas are looked up before the status or the busy state is touched, so this return
    // has nothing to undo.
    if (!edg_area || !oet_area || !fsm_area) return std::nullopt;
    QStringList failed;
    STATUS_PORT* status = parts.status;
    status->set_status_text(QStringLiteral("Exporting all images, please be patient ..."));
    // Made after the text is set, so that its destructor clears that text on every later way out,
    // the early return below included.
    BUSY_SCOPE busy(parts);
    const QDir folder(directory);
    // Notes a failure and goes on, so one unwritable file does not cost the remaining pictures.
    // The ending is added here because image_files gives bare names.
    auto save = [&](DRAW_AREA* area, const QString& name) {
        const QString path = QDir::toNativeSeparators(folder.filePath(name + QStringLiteral(".png")));
        if (!write_image_file(*area, QStringLiteral("PNG"), path)) failed << REPORT_FILES::cannot_write(path);
    };
    const std::vector<IMAGE_FILE> files = image_files(views, parts.handler->mm_db);
    if (files.size() < 2) return std::nullopt;
    status->set_progress_text(QStringLiteral("Start exporting images"));
    {
        status->set_progress_text(QStringLiteral("creating EDG draw_area"));
        // Draws the same figures as the visible area, but in an area of its own, so the zoom of
        // the visible one does not affect the file. The block around it frees the area before the
        // next one is made.
        FRESH_AREA<EDG_DA> fresh(parts.handler, edg_area->edg_db);
        status->set_progress_text(QStringLiteral("draw all EDG"));
        fresh.area->redraw();
        status->set_progress_text(QStringLiteral("Saving EDG image"));
        save(fresh.area, files[0].name);
    }
    {
        status->set_progress_text(QStringLiteral("Creating OET draw_area"));
        FRESH_AREA<OET_DA> fresh(parts.handler, oet_area->oet);
        status->set_progress_text(QStringLiteral("draw all OET"));
        fresh.area->redraw();
        status->set_progress_text(QStringLiteral("Saving OET image"));
        save(fresh.area, files[1].name);
    }
    status->set_progress_text(QStringLiteral("Start exporting FSM-images"));
    for (std::size_t i = 2; i < files.size(); ++i) {
        MM_ROLE_FSM* machine = files[i].machine;
        status->set_progress_text(QStringLiteral("Setting fsm to: ") + machine->name());
        status->set_progress_text(QStringLiteral("Setting o_type to: ") + machine->o_type->name());
        // The fresh area below is built from fsm_area->fsm_db, so the machine has to be shown
        // first, and the pointer is read again in each round.
        views->show_fsm(machine, machine->o_type);
        status->set_progress_text(QStringLiteral("Creating FSM draw_area"));
        FRESH_AREA<FSM_DA> fresh(parts.handler, fsm_area->fsm_db, nullptr);
        status->set_progress_text(QStringLiteral("draw all FSM"));
        fresh.area->redraw();
        status->set_progress_text(QStringLiteral("Saving FSM image"));
        save(fresh.area, files[i].name);
    }
    return failed;
}

bool VIEW_EXPORTS::export_xml_report(const VIEW_EXPORT_PARTS& parts, const QString& directory) {
    if (!parts.project_files) return false;
    // Changes the current directory of the whole process, not just of this export, and does so
    // before the question about replacing the document.
    QDir::setCurrent(directory);
    const QDir folder(directory);
    const QString document = QDir::toNativeSeparators(
        folder.filePath(PROJECT_NAMES::name_without_extension(parts.project_name) + QStringLiteral(".xml")));
    // The document may be a file of the user's; the images and the style
    // sheet belong to the export.
    if (QFileInfo::exists(document) && !SAVE_DIALOG::confirm_replace(parts.window, xml_report_title(), document))
        return false;
    // A missing result does not stop the export: the document and the style sheet are still
    // written, and only the final result turns false.
    const std::optional<QStringList> images = write_all_images(parts, directory);
    // Every file that could not be written in one dialog: the document
    // first, then the style sheet, then the images.
    QStringList failed;
    const FILE_RESULT written = parts.project_files->write(document, PROJECT_NAMES::base_name(parts.project_name),
                                                           parts.database, parts.handler);
    if (!written.ok) failed << written.message;
    const QString installed = QDir(PRJ_CST::home_directory()).filePath(PRJ_CST::stylesheet_file_name());
    const QString style_sheet = QDir::toNativeSeparators(folder.filePath(PRJ_CST::stylesheet_file_name()));
    if (!copy_style_sheet(installed, style_sheet))
        failed << (QFileInfo(installed).isReadable() ? REPORT_FILES::cannot_write(style_sheet)
                                                     : installed + QStringLiteral(" cannot be opened in read mode!"));
    if (images) failed << *images;
    if (!failed.isEmpty()) show_failures(parts, failed);
    // Without images the result is false even if no file failed, and in that case no dialog has
    // been shown.
    return images && failed.isEmpty();
}

bool VIEW_EXPORTS::copy_style_sheet(const QString& source, const QString& target) {
    // The canonical path is empty for a file that does not exist, so a missing source ends here.
    const QString source_path = QFileInfo(source).canonicalFilePath();
    if (source_path.isEmpty()) return false;
    // Reporting into the installation folder: the file is already there.
    if (source_path == QFileInfo(target).canonicalFilePath()) return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    return FILE_REPLACEMENT::write(target, [&in](QIODevice& out) {
               copy_file(in, out);
               // copy_file returns nothing, so a read that broke off is detected here; false keeps
               // a partial copy from taking the target's place.
               return in.error() == QFileDevice::NoError;
           }) == FILE_REPLACEMENT::RESULT::written;
}

// Copies in blocks, so memory use does not grow with the file. The amount comes from the size at
// the start, and a size of zero or less copies nothing.
void VIEW_EXPORTS::copy_file(QIODevice& source, QIODevice& target) {
    constexpr qint64 block = 51200;
    const qint64 n = source.size();
    if (n <= 0) return;
    // The division rounds up to count a last, partly filled block: 120000 bytes give 171199 /
    // 51200 = 3 rounds, of 51200, 51200 and 17600 bytes, and exactly 51200 bytes give one.
    for (qint64 i = 0; i < (n + block - 1) / block; ++i) {
        const QByteArray bytes = source.read(block);
        // An empty read means an early end or an error. The loop just stops, and the caller tells
        // the two apart by the source's error state.
        if (bytes.isEmpty()) break;
        target.write(bytes);
    }
}
