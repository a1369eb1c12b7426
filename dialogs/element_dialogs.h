// Makes and shows the dialogs that the engine's dialog interface opens.
#pragma once

#include "editing/ports.h"

#include <QString>

#include <optional>
#include <vector>

class DIALOG_REPORTS;
class MAIN_WINDOW_PARTS;
class QWidget;

class ELEMENT_DIALOGS {
public:
    // The dialog of the kind for the two elements, shown modal to the parent;
    // returns when it has closed. Kinds it does not make open nothing. The
    // reports are those a dialog opens in turn (none when null); the main
    // window's parts are those the view dialogs and the transition dialog
    // work with (without them a new view is not offered).
    static void open(ELEMENT_DIALOG kind, QWidget* parent, MM_ELEMENT* first, MM_ELEMENT* second, MAIN_EVH* evh,
                     DIALOG_REPORTS* reports = nullptr, const MAIN_WINDOW_PARTS* main_window = nullptr);
    // The modify dialog of a dependency, an inheritance, a state machine or
    // a primitive datatype; the other kinds open nothing.
    static void open_window(ELEMENT_WINDOW_KIND kind, QWidget* parent, MM_ELEMENT* element, MAIN_EVH* evh);
    // The one-field dialog with the title and the pre-filled text; none when
    // it was cancelled.
    static std::optional<QString> ask_string(QWidget* parent, const QString& title, const QString& text);
    // The delete confirmation listing the elements; true for "Yes".
    static bool confirm_deletion(QWidget* parent, const std::vector<MM_ELEMENT*>& elements, MAIN_EVH* evh);
};
