// The dialogs the editing engine and the main window open, and the property
// windows of elements.
#pragma once

#include "editing/ports.h"
#include "shell/ports/shell_ports.h"

class DIALOG_REPORTS;

class TORVALE_DIALOGS : public DIALOG_PORT, public SHELL_MESSAGES {
public:
    // The handler the element dialogs work through; the main window's when
    // not set.
    MAIN_EVH* handler = nullptr;
    // The main window's parts and the reports the dialogs open in turn,
    // handed over by the program's assembly (none when null).
    const MAIN_WINDOW_PARTS* main_window = nullptr;
    DIALOG_REPORTS* reports = nullptr;
    ELEMENT_TREE_PORT* tree = nullptr;
    MAIN_EVH* main_evh() const;

    // DIALOG_PORT
    std::optional<QString> ask_string(QObject* window, const QString& title, const QString& text) override;
    void show_error(QObject* window, const QString& title, const QString& text) override;
    void open_dialog(ELEMENT_DIALOG kind, QObject* window, MM_ELEMENT* first, MM_ELEMENT* second) override;
    bool check_code_gen_name(const QString& name) override;
    QString ask_question(QObject* window, const QString& text) override;
    void open_element_window(ELEMENT_WINDOW_KIND kind, QObject* window, MM_ELEMENT* element,
                             MAIN_EVH* handler) override;
    bool confirm_deletion(QObject* window, const std::vector<MM_ELEMENT*>& elements) override;

    // SHELL_MESSAGES
    void show_error(QWidget* parent, const QString& title, const QString& text) override;
    void show_warning(QWidget* parent, const QString& text) override;
};
