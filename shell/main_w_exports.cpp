// The main window's exports: every diagram as an image into a folder, and
// the XML report with its style sheet and images.
#include "shell/main_w.h"

#include "diagrams/edg_da.h"
#include "diagrams/figures/edg_db.h"
#include "statemachines/fsm_da.h"
#include "diagrams/oet_da.h"
#include "diagrams/figures/sub_view_model.h"
#include "model/mm_db.h"
#include "model/mm_elements.h"
#include "persistence/file_replacement.h"
#include "shell/status_bar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>

#include <set>

namespace {

QString cannot_be_written(const QString& path) { return path + QStringLiteral(" cannot be opened in write mode"); }

// The area's picture into the file, through a copy beside it that takes the
// file's place only when the image writer and every write succeeded.
bool write_image_file(const DRAW_AREA& area, const QString& format, const QString& path) {
    // The picture is streamed straight into the device that FILE_REPLACEMENT hands over, so a
    // false from write_image ends as a result other than written and the caller sees one plain
    // failure.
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
    // Deleting the scroll area is what takes the drawing area down with it, so area must not be
    // deleted separately or used once this object has gone.
    ~FRESH_AREA() { delete area->scrolled_w; }
    // A copy would hold the same area, and the second destructor would delete its scroll area
    // again.
    FRESH_AREA(const FRESH_AREA&) = delete;
    FRESH_AREA& operator=(const FRESH_AREA&) = delete;
};

// Unlocks the command surface and empties the status label however the
// export ends.
struct BUSY_SCOPE {
    MAIN_W* w;
    // The constructor and destructor form a pair around the export, so an early return after this
    // point still unlocks the window. The scope must not outlive the window it points to.
    explicit BUSY_SCOPE(MAIN_W* window) : w(window) { w->main_evh->set_busy(); }
    ~BUSY_SCOPE() {
        w->main_evh->set_not_busy();
        w->status_bar->status_label->setText(QString());
    }
    // A copied scope would call set_not_busy a second time for a single set_busy.
    BUSY_SCOPE(const BUSY_SCOPE&) = delete;
    BUSY_SCOPE& operator=(const BUSY_SCOPE&) = delete;
};

bool ok_to_replace(QWidget* parent, const QString& title, const QString& name) {
    QMessageBox question(parent);
    question.setIcon(QMessageBox::Question);
    question.setWindowTitle(title);
    // Plain text keeps a file name that contains markup characters from being rendered as rich
    // text.
    question.setTextFormat(Qt::PlainText);
    question.setText(name + QStringLiteral(" already exists.\nDo you want to replace it?"));
    QPushButton* ok = question.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = question.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Cancel answers both Enter and Escape, so an existing file is replaced only after a
    // deliberate choice of OK.
    question.setDefaultButton(cancel);
    question.setEscapeButton(cancel);
    question.setWindowModality(Qt::ApplicationModal);
    question.exec();
    return question.clickedButton() == ok;
}

const QString& xml_report_title() {
    static const QString title = QStringLiteral("Export a full xml report to a directory");
    return title;
}

}  // namespace

// Lists the pictures to write, in a fixed order that write_all_images relies on: entry 0 is the
// EDG, entry 1 the OET, and state machines follow from entry 2. Only the first two have a null
// machine. Without an EDG area or a shown model the list is empty.
std::vector<MAIN_W::IMAGE_FILE> MAIN_W::image_files() {
    std::vector<IMAGE_FILE> files;
    DRAW_AREA* edg = views_->edg_w()->drawing_area();
    SUB_VIEW_MODEL* model = views_->shown_model();
    if (!edg || !model) return files;
    // Names differ in more than case, for the folders that ignore it.
    std::set<QString> taken;
    auto add = [&](const QString& name, MM_ROLE_FSM* machine) {
        QString unique = name;
        // The lower-case form is compared while the spelling given is kept. If "p_FSM_A_m" is
        // taken, "p_FSM_a_M" matches it in lower case and becomes "p_FSM_a_M_2"; a third such name
        // would get "_3".
        for (int n = 2; taken.count(unique.toLower()) > 0; ++n) unique = name + QLatin1Char('_') + QString::number(n);
        taken.insert(unique.toLower());
        files.push_back({unique, machine});
    };
    const QString base = edg->project_base_name();
    add(base + QStringLiteral("_EDG"), nullptr);
    add(base + QStringLiteral("_OET"), nullptr);
    for (MM_ROLE_FSM* machine : main_evh->mm_db->role_fsm_list) {
        MM_OBJECT_TYPE* o_type = machine->o_type;
        // A machine gets a picture only if its object type has a figure in the shown sub-view, so
        // the export follows the view and not the whole model. This test also lets
        // write_all_images use machine->o_type without checking it for null.
        if (!o_type || !model->edg_db || !model->edg_db->o_type_figure_of(o_type)) continue;
        add(base + QStringLiteral("_FSM_") + DRAW_AREA::file_name_part(o_type->name()) + QLatin1Char('_') +
                DRAW_AREA::file_name_part(machine->name()),
            machine);
    }
    return files;
}

void MAIN_W::export_all_images_dialog() {
    if (!services.choose_folder) return;
    const std::optional<QString> folder =
        services.choose_folder(this, QStringLiteral("Export all graphics files to a directory"));
    if (!folder) return;
    // This changes the working directory of the whole process, so relative file names resolve
    // against the chosen folder from here on, including the backup name that is looked for in the
    // working directory.
    QDir::setCurrent(*folder);
    export_all_images(*folder);
}

// Turns the three outcomes of write_all_images into a bool: no value gives false without a dialog,
// a list with entries gives one dialog with a line per file and false, and an empty list gives
// true.
bool MAIN_W::export_all_images(const QString& directory) {
    const std::optional<QStringList> failed = write_all_images(directory);
    if (!failed) return false;
    if (!failed->isEmpty() && services.messages)
        services.messages->show_error(this, QStringLiteral("Error"), failed->join(QLatin1Char('\n')));
    return failed->isEmpty();
}

// Returns the messages of the files that failed, or no value when the export could not start. It
// shows no dialog itself, so the XML report can merge the messages with its own.
std::optional<QStringList> MAIN_W::write_all_images(const QString& directory) {
    auto* edg_area = dynamic_cast<EDG_DA*>(views_->edg_w()->drawing_area());
    auto* oet_area = dynamic_cast<OET_DA*>(views_->oet_w()->drawing_area());
    auto* fsm_area = dynamic_cast<FSM_DA*>(views_->fsm_w()->drawing_area());
    if (!edg_area || !oet_area || !fsm_area) return std::nullopt;
    QStringList failed;
    status_bar->set_status_text(QStringLiteral("Exporting all images, please be patient ..."));
    BUSY_SCOPE busy(this);
    const QDir folder(directory);
    auto save = [&](DRAW_AREA* area, const QString& name) {
        const QString path = QDir::toNativeSeparators(folder.filePath(name + QStringLiteral(".png")));
        // A failed picture is only noted, and the remaining ones are still written.
        if (!write_image_file(*area, QStringLiteral("PNG"), path)) failed << cannot_be_written(path);
    };
    const std::vector<IMAGE_FILE> files = image_files();
    // The fixed indexes 0 and 1 below need both diagram entries; an empty list comes from a view
    // with no shown model.
    if (files.size() < 2) return std::nullopt;
    status_bar->set_progress_text(QStringLiteral("Start exporting images"));
    {
        status_bar->set_progress_text(QStringLiteral("creating EDG draw_area"));
        // The picture is drawn in a fresh area over the same figures, so the zoom of the area on
        // screen has no effect on it. The enclosing block frees the area before the next one is
        // made.
        FRESH_AREA<EDG_DA> fresh(main_evh.get(), edg_area->edg_db);
        status_bar->set_progress_text(QStringLiteral("draw all EDG"));
        fresh.area->redraw();
        status_bar->set_progress_text(QStringLiteral("Saving EDG image"));
        save(fresh.area, files[0].name);
    }
    {
        status_bar->set_progress_text(QStringLiteral("Creating OET draw_area"));
        FRESH_AREA<OET_DA> fresh(main_evh.get(), oet_area->oet);
        status_bar->set_progress_text(QStringLiteral("draw all OET"));
        fresh.area->redraw();
        status_bar->set_progress_text(QStringLiteral("Saving OET image"));
        save(fresh.area, files[1].name);
    }
    status_bar->set_progress_text(QStringLiteral("Start exporting FSM-images"));
    for (std::size_t i = 2; i < files.size(); ++i) {
        MM_ROLE_FSM* machine = files[i].machine;
        status_bar->set_progress_text(QStringLiteral("Setting fsm to: ") + machine->name());
        status_bar->set_progress_text(QStringLiteral("Setting o_type to: ") + machine->o_type->name());
        // The machine is shown first because the fresh area below is built from fsm_area->fsm_db,
        // which is read again in each round. The FSM page therefore changes as the export runs.
        views_->show_fsm(machine, machine->o_type);
        status_bar->set_progress_text(QStringLiteral("Creating FSM draw_area"));
        FRESH_AREA<FSM_DA> fresh(main_evh.get(), fsm_area->fsm_db, nullptr);
        status_bar->set_progress_text(QStringLiteral("draw all FSM"));
        fresh.area->redraw();
        status_bar->set_progress_text(QStringLiteral("Saving FSM image"));
        save(fresh.area, files[i].name);
    }
    return failed;
}

void MAIN_W::export_xml_report() {
    if (!services.choose_folder) return;
    const std::optional<QString> folder = services.choose_folder(this, xml_report_title());
    if (!folder) return;
    export_xml_report_to(*folder);
}

// Writes the document, the images and the style sheet, carrying on after a failure so that a
// single dialog can name everything that went wrong.
bool MAIN_W::export_xml_report_to(const QString& directory) {
    if (!services.project_files) return false;
    QDir::setCurrent(directory);
    const QDir folder(directory);
    const QString document =
        QDir::toNativeSeparators(folder.filePath(project_name_without_extension() + QStringLiteral(".xml")));
    // The document may be a file of the user's; the images and the style
    // sheet belong to the export.
    if (QFileInfo::exists(document) && !ok_to_replace(this, xml_report_title(), document)) return false;
    const std::optional<QStringList> images = write_all_images(directory);
    // Every file that could not be written in one dialog: the document
    // first, then the style sheet, then the images.
    QStringList failed;
    const FILE_RESULT written =
        services.project_files->write(document, project_base_name(), project->database(), main_evh.get());
    if (!written.ok) failed << written.message;
    const QString installed = QDir(home_directory()).filePath(stylesheet_file_name());
    const QString style_sheet = QDir::toNativeSeparators(folder.filePath(stylesheet_file_name()));
    // The copy reports only success or failure, so the installed file is tested afterwards to
    // choose the message: if it is readable the target is blamed, otherwise the source.
    if (!copy_style_sheet(installed, style_sheet))
        failed << (QFileInfo(installed).isReadable() ? cannot_be_written(style_sheet)
                                                     : installed + QStringLiteral(" cannot be opened in read mode!"));
    if (images) failed << *images;
    if (!failed.isEmpty()) report_failure(failed.join(QLatin1Char('\n')));
    // The result is also false when the images could not be started, even if the document and the
    // style sheet were written.
    return images && failed.isEmpty();
}

bool MAIN_W::copy_style_sheet(const QString& source, const QString& target) {
    const QString source_path = QFileInfo(source).canonicalFilePath();
    // The canonical path is empty for a file that does not exist, so a missing source ends here. A
    // missing target also gives an empty path, which cannot equal the source path below.
    if (source_path.isEmpty()) return false;
    // Reporting into the installation folder: the file is already there.
    if (source_path == QFileInfo(target).canonicalFilePath()) return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    return FILE_REPLACEMENT::write(target, [&in](QIODevice& out) {
               copy_file(in, out);
               // A read error part way through makes the writer fail, so a truncated style sheet
               // does not replace the existing one.
               return in.error() == QFileDevice::NoError;
           }) == FILE_REPLACEMENT::RESULT::written;
}

void MAIN_W::export_page_image(DIAGRAM_PAGE* page) {
    if (DRAW_AREA* area = page->drawing_area()) area->export_image();
}

void MAIN_W::print_page(DIAGRAM_PAGE* page) {
    if (DRAW_AREA* area = page->drawing_area()) area->print();
}

void MAIN_W::export_main_oet_table() {
    DRAW_AREA* area = views_->oet_w()->drawing_area();
    // The table is exported only when the OET page has an area and that area has an export port;
    // otherwise the command does nothing.
    if (area && area->export_port) area->export_port->export_tabbed_text(*area);
}
