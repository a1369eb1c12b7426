// Base of the property windows of one element: opened once per element and
// registered under it, built in the four steps, one undoable command per
// field the user changed, closed (and destroyed) by Cancel, a successful OK
// or the close box. Its labels and lists follow the model; what the user
// typed or chose stays as it is until OK or Cancel, whatever changes
// elsewhere. A window whose element leaves the model (deleted elsewhere, or
// undone away) keeps its contents and stays open; OK then applies nothing
// and closes it, and should Undo bring the element back, the window works on
// it again.
#pragma once

#include "dialogs/any_w.h"
#include "dialogs/dialog_entry.h"
#include "dialogs/shown_text.h"
#include "editing/event_dispatcher.h"

#include <QDialog>
#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class MM_DB;
class MM_ELEMENT;
class MM_ELEMENT_WITH_ATTRIBUTES;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SCROLL_LIST_MM_ELEMENT;

class MM_ELEMENT_W : public ANY_W, public EVENT_DISPATCHER_OBSERVER {
    Q_OBJECT
public:
    ~MM_ELEMENT_W() override;

    // The window's entry in the handler's window table.
    DIALOG_ENTRY entry;

    // The pieces every property window wires the same way; each heir makes
    // those it has in build_widgets (the others stay null). "Ok" and Enter
    // in the name field run on_ok, "Cancel" closes the window; the attribute
    // buttons work on attribute_list.
    QLineEdit* name_field = nullptr;
    SCROLL_LIST_MM_ELEMENT* attribute_list = nullptr;
    QPushButton* add_attribute_b = nullptr;
    QPushButton* mod_attribute_b = nullptr;
    QPushButton* remove_attribute_b = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* cancel_button = nullptr;

    // Connects the pieces above that the window has and gives the name
    // field (else the OK button) the focus. Heirs extend it, calling it first.
    void set_actions() override;
    // Applies what the user changed; closes when the engine reports no error.
    virtual void on_ok() {}
    // Shows the heir's add-attribute dialog modal to this window, with every
    // other window out of reach while it is up; nothing for a window whose
    // element went.
    void on_add_attribute();
    // Opens the window of the selected attribute.
    virtual void on_modify_attribute();
    // Deletes the selected attribute (see remove_selected_attribute).
    void on_remove_attribute();

    MM_ELEMENT* element() const { return element_; }

    // Shows the window, enters it in the window table under its element and
    // brings it to the front.
    void open();
    // Re-reads the labels and lists of the window (never the text fields
    // the user edits, nor a choice the user made in it).
    virtual void refresh() {}
    // What the window table asks: refresh (as a change elsewhere does), and
    // bring to the front.
    void update_item() { refresh_now(); }
    void raise_item();
    // Removes the table entry, stops listening to the model and destroys
    // the window once control is back in the event loop.
    void close_window();
    bool is_closing() const { return closing_; }

    // Hides the window, then destroys it; nothing is applied.
    void on_close_request() override { close_window(); }

    // True while the element is still part of the handler's model: a window
    // whose element was deleted (or undone away) applies nothing.
    bool element_alive() const;
    static bool in_model(const MM_DB* db, const MM_ELEMENT* element);

    // The element whose attributes attribute_list shows; null when it has none.
    MM_ELEMENT_WITH_ATTRIBUTES* attribute_owner() const;
    // Empties the attribute list and fills it from the owner again.
    void fill_attributes(SCROLL_LIST_MM_ELEMENT* list, const MM_ELEMENT_WITH_ATTRIBUTES* owner);

    // EVENT_DISPATCHER_OBSERVER: every change of the model refreshes the
    // window's labels and lists once the change is over, the selection in
    // each list kept where its element is still listed; nothing while the
    // window's element is out of the model.
    void on_add(MM_ELEMENT* e) override;
    void on_delete(MM_ELEMENT* e) override;
    void on_modify(MM_ELEMENT* e) override;
    void on_mm_db_replaced(MM_DB* old_db, MM_DB* new_db) override;

protected:
    MM_ELEMENT_W(MM_ELEMENT* element, MAIN_EVH* evh, QWidget* parent);

    // The text a field was filled with. OK applies a field only when the
    // user changed it in this window: its text differs from what was filled
    // in, and from the element's current value (a newer change made through
    // another window, a diagram or Undo is never written back).
    void fill_field(QLineEdit* field, const QString& value);
    void fill_field(QPlainTextEdit* field, const QString& value);
    bool changed(const QLineEdit* field, const QString& current) const;
    bool changed(const QPlainTextEdit* field, const QString& current) const;
    QString filled_text(const QObject* field) const;
    // The text a filled text field stands for (see SHOWN_TEXT): the text it
    // was filled with while unchanged, whole, also when it shows less.
    QString field_text(const QPlainTextEdit* field) const;

    // The name-change rule of the object-type and attribute windows: the
    // code-generation naming check when the preference is on (a refused
    // name is shown and not applied), else an empty name is ignored. True
    // when the element was renamed.
    bool change_name(const QString& new_name);

    // Closes the window when the engine reports no error.
    void close_if_no_error();

    // Deletes the selected attribute (confirming when more goes with it) as
    // one group, then refills the list; nothing without a selection.
    void remove_selected_attribute(SCROLL_LIST_MM_ELEMENT* list, MM_ELEMENT_WITH_ATTRIBUTES* owner);
    // Deletes the element as one group, confirming when more goes with it.
    void delete_in_group(MM_ELEMENT* element);

    // The add-attribute dialog of the heir's kind of element, or null.
    virtual std::unique_ptr<QDialog> make_attribute_dialog() { return nullptr; }

    // The standard pieces of the windows.
    QPushButton* button(const QString& caption);
    // add_attribute_b, mod_attribute_b and remove_attribute_b: "Add",
    // "Modify", "Remove".
    void make_attribute_buttons();
    // ok_button and cancel_button with the window's captions.
    void make_ok_cancel(const QString& ok, const QString& cancel);
    SCROLL_LIST_MM_ELEMENT* element_list(int min_height);
    QPlainTextEdit* text_area();
    // Gives the titles of the rows of title and value one width, so that
    // the values stand in one column.
    static void align_titles(std::initializer_list<QWidget*> titles);
    // A title and its value on one row; the value takes the rest of the width.
    static QHBoxLayout* side_by_side(QWidget* title, QWidget* value);

private:
    void schedule_refresh();
    void refresh_now();

    MM_ELEMENT* element_;
    bool closing_ = false;
    bool refresh_pending_ = false;
    std::vector<std::pair<const QObject*, QString>> filled_;
    std::vector<std::pair<const QObject*, SHOWN_TEXT>> shown_texts_;
};
