// The file dialogs of the project commands and the base of every save
// dialog: the extension rule and the question before a file is replaced.
#pragma once

#include "settings/prj_cst.h"
#include "shell/ports/shell_ports.h"

#include <QFileDialog>
#include <QString>

#include <optional>

// The toolkit's own file dialog as the program shows it.
struct FILE_DIALOG_LOOK {
    // The places beside the folder (the computer, the home folder) wide
    // enough for their names.
    static void show_whole_places(QFileDialog& dialog);
};

// A file-save dialog whose chosen name ends in its extension and which asks
// before an existing file is replaced. Heirs give the extension and what
// saving does.
class SAVE_DIALOG : public QFileDialog, public PRJ_CST {
public:
    // Starts in the working directory of this moment; the overwrite
    // question is modal to the window.
    explicit SAVE_DIALOG(QWidget* window);

    QWidget* blocked_w;

    // The extension the chosen name gets; empty for none.
    virtual QString extension() const = 0;
    virtual void save(const QString& file_name) = 0;

    // Keeps or appends the extension at the end of the name only.
    QString add_extension(const QString& name) const;
    // After the user confirmed: the extension rule, the question when the
    // file exists, then save.
    void on_save();
    // Shows the dialog modal; on confirmation runs on_save.
    void run();

    // The question before replacing; true when the user chose "OK".
    static bool confirm_replace(QWidget* parent, const QString& title, const QString& name);
};

class SAVE_AS_DIALOG : public SAVE_DIALOG {
public:
    SAVE_AS_DIALOG(QWidget* main_w, const QString& suggested_name);
    QString extension() const override;
    void save(const QString& file_name) override { chosen = file_name; }
    // The name to save under; none until confirmed.
    std::optional<QString> chosen;
};

class OPEN_DIALOG : public QFileDialog, public PRJ_CST {
public:
    explicit OPEN_DIALOG(QWidget* main_w);
    // The file chosen, exactly as chosen; none when cancelled.
    std::optional<QString> run();
};

// The project file dialogs as the main window asks for them.
class REPORT_FILE_DIALOGS : public PROJECT_FILE_DIALOGS {
public:
    std::optional<QString> choose_file_to_open(QWidget* parent) override;
    std::optional<QString> choose_file_to_save(QWidget* parent, const QString& suggested_name,
                                               const QString& folder) override;
};
