#include "reports/project_file_dialogs.h"

#include "shell/project.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString name_filter(const QString& label, const QString& extension) {
    return label + QStringLiteral(" (*") + extension + QStringLiteral(")");
}

}  // namespace

SAVE_DIALOG::SAVE_DIALOG(QWidget* window) : QFileDialog(window), blocked_w(window) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The program asks its own question, after the extension rule.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setOption(QFileDialog::DontUseNativeDialog, true);
    setDirectory(QDir::currentPath());
}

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

QString SAVE_AS_DIALOG::extension() const {
    return nameFilters().indexOf(selectedNameFilter()) == 0 ? project_extension() : QString();
}

OPEN_DIALOG::OPEN_DIALOG(QWidget* main_w) : QFileDialog(main_w) {
    setAcceptMode(QFileDialog::AcceptOpen);
    // A name that does not exist starts an empty project under it.
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontUseNativeDialog, true);
    setNameFilters({name_filter(QStringLiteral("Torvale XML project"), project_extension())});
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
        dialog.setDirectory(folder);
        dialog.selectFile(suggested_name);
    }
    dialog.run();
    return dialog.chosen;
}
