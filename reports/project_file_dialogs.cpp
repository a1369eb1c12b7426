/*
 * Asks the user for a project file to open or a name to save under, in modal dialogs drawn by Qt
 * itself. When saving, run shows the dialog and leads to on_save, which completes the name, asks
 * before an existing file is replaced and then calls the heir's save. For projects that save only
 * records the name in chosen, so both choose functions hand back a name or nothing and leave the
 * reading and writing to their caller.
 */
#include "reports/project_file_dialogs.h"

#include "persistence/project_names.h"

#include <QAbstractItemView>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>

namespace {

// The extension must bring its own dot, as only "*" is put before it: "Report" and ".txt" give
// "Report (*.txt)".
QString name_filter(const QString& label, const QString& extension) {
    return label + QStringLiteral(" (*") + extension + QStringLiteral(")");
}

}  // namespace

namespace {

// Widens the places pane once the dialog is laid out, the first time it is
// shown; the user's own drag of the divider stands after that.
class PLACES_WIDENER : public QObject {
public:
    // The dialog becomes the parent and so deletes this object; nothing else has to keep the
    // pointer.
    explicit PLACES_WIDENER(QFileDialog* dialog) : QObject(dialog), dialog_(dialog) {
        dialog->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == dialog_ && event->type() == QEvent::Show) {
            dialog_->removeEventFilter(this);
            widen();
        }
        // False lets the dialog handle the event as usual; true would swallow it.
        return false;
    }

private:
    void widen() {
        // Both are object names inside Qt's own dialog. If either child is missing, the sizes stay
        // as they are.
        auto* splitter = dialog_->findChild<QSplitter*>(QStringLiteral("splitter"));
        auto* places = dialog_->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
        if (!splitter || !places || splitter->count() < 2) return;
        // The widest entry, the frame on both sides and 8 pixels to spare. With a hint of 150 and
        // a frame of 1 this is 160: of a total of 600 the panes get 160 and 440, while at 450 the
        // limit is 150 and nothing changes.
        const int wanted = places->sizeHintForColumn(0) + 2 * places->frameWidth() + 8;
        QList<int> sizes = splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // Never more than a third of the dialog: the files come first.
        if (sizes.value(0) >= wanted || wanted > total / 3) return;
        sizes[1] = total - wanted;
        sizes[0] = wanted;
        splitter->setSizes(sizes);
    }
    QFileDialog* dialog_;
};

}  // namespace

void FILE_DIALOG_LOOK::show_whole_places(QFileDialog& dialog) { new PLACES_WIDENER(&dialog); }

SAVE_DIALOG::SAVE_DIALOG(QWidget* window) : QFileDialog(window), blocked_w(window) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The program asks its own question, after the extension rule.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    // Has to be set before show_whole_places, which works on the child widgets of Qt's own dialog.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setDirectory(QDir::currentPath());
    FILE_DIALOG_LOOK::show_whole_places(*this);
}

// Asks the virtual extension() at the time of saving, so the filter selected then decides. It must
// not be called from this class's constructor, where the heir's version is not yet in place.
QString SAVE_DIALOG::add_extension(const QString& name) const {
    return PROJECT_NAMES::with_extension(name, extension());
}

bool SAVE_DIALOG::confirm_replace(QWidget* parent, const QString& title, const QString& name) {
    QMessageBox question(parent);
    question.setIcon(QMessageBox::Question);
    question.setWindowTitle(title);
    question.setTextFormat(Qt::PlainText);
    question.setText(name + QStringLiteral(" already exists.\nDo you want to replace it?"));
    QPushButton* ok = question.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = question.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Enter and Escape both mean Cancel, so replacing a file takes a deliberate choice of OK.
    question.setDefaultButton(cancel);
    question.setEscapeButton(cancel);
    question.setWindowModality(Qt::ApplicationModal);
    question.exec();
    return question.clickedButton() == ok;
}

void SAVE_DIALOG::on_save() {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return;
    const QString name = add_extension(files.first());
    // The test uses the completed name: "plan" with the extension ".txt" looks for "plan.txt", the
    // file that would be replaced. After a refusal save is not called and the file dialog does not
    // come back.
    if (QFileInfo::exists(name)) {
        if (confirm_replace(blocked_w, windowTitle(), name)) save(name);
    } else {
        save(name);
    }
}

void SAVE_DIALOG::run() {
    setWindowModality(Qt::ApplicationModal);
    if (exec() == QDialog::Accepted) on_save();
}

SAVE_AS_DIALOG::SAVE_AS_DIALOG(QWidget* main_w, const QString& suggested_name) : SAVE_DIALOG(main_w) {
    setNameFilters({name_filter(QStringLiteral("Torvale XML Project file"), project_extension())});
    setWindowTitle(QStringLiteral("Save Project as"));
    selectFile(suggested_name);
}

// Index 0 is the project filter. A filter text that is not in the list gives -1, and then no
// extension is added.
QString SAVE_AS_DIALOG::extension() const {
    return nameFilters().indexOf(selectedNameFilter()) == 0 ? project_extension() : QString();
}

OPEN_DIALOG::OPEN_DIALOG(QWidget* main_w) : QFileDialog(main_w) {
    setAcceptMode(QFileDialog::AcceptOpen);
    // A name that does not exist starts an empty project under it.
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontUseNativeDialog, true);
    setNameFilters({name_filter(QStringLiteral("Torvale XML project"), project_extension())});
    FILE_DIALOG_LOOK::show_whole_places(*this);
}

std::optional<QString> OPEN_DIALOG::run() {
    setWindowModality(Qt::ApplicationModal);
    if (exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.first();
}

std::optional<QString> REPORT_FILE_DIALOGS::choose_file_to_open(QWidget* parent) {
    OPEN_DIALOG dialog(parent);
    return dialog.run();
}

std::optional<QString> REPORT_FILE_DIALOGS::choose_file_to_save(QWidget* parent, const QString& suggested_name,
                                                                const QString& folder) {
    SAVE_AS_DIALOG dialog(parent, suggested_name);
    if (!folder.isEmpty()) {
        // The constructor selected the name while the dialog stood in the working directory, so it
        // is selected again after the move to the folder.
        dialog.setDirectory(folder);
        dialog.selectFile(suggested_name);
    }
    dialog.run();
    // Still empty after a cancel or a refused replacement; the caller cannot tell the two apart.
    return dialog.chosen;
}
