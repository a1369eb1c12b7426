/*
 * Runs the shared life of a property window. After open the window is entered in the window table
 * and observes the model; notifications collapse into one deferred refresh, and close_window takes
 * both registrations back before the object goes. fill_field records what each field started from,
 * and changed uses that record so that OK can tell the user's edits from values that moved
 * elsewhere. main_evh also marks a live window: close_window sets it to null, and element_alive
 * and the commands test it.
 */
#include "dialogs/mm_element_w.h"

#include "dialogs/scroll_list_mm_element.h"
#include "dialogs/shown_name.h"
#include "editing/delete_evh.h"
#include "editing/main_evh.h"
#include "editing/update_evh.h"
#include "model/mm_db.h"
#include "settings/visible_text.h"
#include "widgets/window_fit.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

// Only the callbacks are wired here; the window is neither in the table nor an observer until open
// runs. They capture this, which holds because entry is a member and goes with the window.
MM_ELEMENT_W::MM_ELEMENT_W(MM_ELEMENT* element, MAIN_EVH* evh, QWidget* parent) : ANY_W(parent), element_(element) {
    set_main_evh(evh);
    entry.on_raise = [this] { raise_item(); };
    entry.on_update = [this] { update_item(); };
    entry.on_close = [this] { close_window(); };
}

// Covers a window destroyed without close_window, for example by its parent. After close_window
// main_evh is null, so nothing is taken back twice.
MM_ELEMENT_W::~MM_ELEMENT_W() {
    if (main_evh) {
        entry.leave();
        main_evh->remove_observer(this);
    }
}

void MM_ELEMENT_W::open() {
    // Room for the usual names and texts beyond the minimum width; as high
    // as the contents ask, wide enough for the title.
    WINDOW_FIT::fit_to_contents(this);
    // Only the width is raised: a fit of 300 by 200 becomes 360 by 200.
    if (width() < 360) resize(360, height());
    show();
    entry.enter(main_evh, element_);
    // From here on model changes reach on_add, on_delete and on_modify; close_window or the
    // destructor must undo this, or the handler would notify a dead window.
    if (main_evh) main_evh->add_observer(this);
    raise_item();
}

void MM_ELEMENT_W::raise_item() {
    if (isMinimized()) showNormal();
    QWidget::raise();
    activateWindow();
}

// The first call sets closing_, so a repeated one returns before leaving the table or asking for
// deletion again. deleteLater is needed because the call may come from a click on one of the
// window's own buttons, which must outlive its signal.
void MM_ELEMENT_W::close_window() {
    if (closing_) return;
    closing_ = true;
    if (main_evh) {
        entry.leave();
        main_evh->remove_observer(this);
    }
    // Nothing reaches the handler from here on: it may go before the window.
    main_evh = nullptr;
    hide();
    deleteLater();
}

// Membership is tested by kind and up the chain of owners. An attribute still listed by its object
// type counts as gone once that type has left o_type_list, and a method needs both its type in the
// model and itself in the type's method_list.
bool MM_ELEMENT_W::in_model(const MM_DB* db, const MM_ELEMENT* e) {
    if (!db || !e) return false;
    auto* x = const_cast<MM_ELEMENT*>(e);
    if (auto* o = dynamic_cast<MM_OBJECT_TYPE*>(x)) return db->o_type_list.has(o);
    if (auto* ev = dynamic_cast<MM_EVENT*>(x)) return db->event_list.has(ev);
    if (auto* m = dynamic_cast<MM_METHOD*>(x)) {
        MM_OBJECT_TYPE* o = m->in_o_type();
        return o && db->o_type_list.has(o) && o->method_list.has(m);
    }
    if (auto* a = dynamic_cast<MM_ATTRIBUTE*>(x)) {
        MM_ELEMENT_WITH_ATTRIBUTES* owner = a->owner();
        return owner && in_model(db, owner) && owner->attribute_list().has(a);
    }
    if (auto* c = dynamic_cast<MM_COMMENT*>(x)) return db->comment_list.has(c);
    if (auto* d = dynamic_cast<MM_DEPENDENCY*>(x)) return db->dependency_list.has(d);
    if (auto* i = dynamic_cast<MM_INHERITANCE*>(x)) return db->inheritance_list.has(i);
    // A kind without a test above counts as present, so its window is not stopped by this check.
    return true;
}

// main_evh comes first because the model is read through it and it is null after close_window.
bool MM_ELEMENT_W::element_alive() const { return main_evh && !closing_ && in_model(main_evh->mm_db, element_); }

void MM_ELEMENT_W::on_add(MM_ELEMENT*) { schedule_refresh(); }
void MM_ELEMENT_W::on_delete(MM_ELEMENT*) { schedule_refresh(); }
void MM_ELEMENT_W::on_modify(MM_ELEMENT*) { schedule_refresh(); }

// Unlike the deletion of the element, which leaves the window open, a swap of the whole model
// closes it at once, without the deferred refresh.
void MM_ELEMENT_W::on_mm_db_replaced(MM_DB*, MM_DB*) { close_window(); }

void MM_ELEMENT_W::schedule_refresh() {
    // A change of the model comes as a run of notifications, some of them
    // while the model is half way; the window reads it when the run is over.
    if (refresh_pending_ || closing_) return;
    refresh_pending_ = true;
    // The zero timer fires once control is back in the event loop, and lapses if the window is
    // destroyed first. refresh_pending_ stays set until then, so ten notifications in a run start
    // one timer.
    QTimer::singleShot(0, this, &MM_ELEMENT_W::refresh_now);
}

void MM_ELEMENT_W::refresh_now() {
    // Cleared before the early return too; otherwise a window whose element is out of the model
    // could not schedule a refresh after Undo brings it back.
    refresh_pending_ = false;
    // A window whose element went keeps what it shows.
    if (closing_ || !element_alive()) return;
    // The lists are filled anew; the user's selection in each stays on its
    // element (or its text) where that is still listed.
    struct KEPT {
        QListWidget* list;
        const void* element;
        QString text;
    };
    // The key is the row's element or the pointer stored under Qt::UserRole. It is null when the
    // row has neither, and the text then identifies the row.
    const auto key_of = [](const QListWidgetItem* item) -> const void* {
        if (const auto* e = dynamic_cast<const SCROLL_MM_ELEMENT*>(item)) return e->mm_element;
        return item->data(Qt::UserRole).value<void*>();
    };
    std::vector<KEPT> kept;
    for (QListWidget* list : findChildren<QListWidget*>()) {
        QListWidgetItem* item = list->currentItem();
        // The key and a copy of the text are kept, not the item, since refresh may delete the
        // items. The key is only compared, never followed.
        if (item && item->isSelected()) kept.push_back({list, key_of(item), item->text()});
    }
    refresh();
    for (const KEPT& k : kept) {
        for (int row = 0; row < k.list->count(); ++row) {
            QListWidgetItem* item = k.list->item(row);
            // A row with a key is matched by key alone, so a renamed element keeps its selection.
            // The first match ends the search; without one nothing is selected again.
            if (k.element ? key_of(item) != k.element : item->text() != k.text) continue;
            k.list->setCurrentItem(item);
            item->setSelected(true);
            break;
        }
    }
}

// ---- Fields ------------------------------------------------------------------

void MM_ELEMENT_W::fill_field(QLineEdit* field, const QString& value) {
    // A name field shows the name's visible form and takes a name of any
    // length; the form shown stands for the name until it is changed.
    take_names_of_any_length(field);
    field->setText(visible_text(value));
    // One record per field: filling again replaces the text that changed compares with. The full
    // value is stored, not its visible form.
    for (auto& [f, text] : filled_)
        if (f == field) {
            text = value;
            return;
        }
    filled_.emplace_back(field, value);
}

void MM_ELEMENT_W::fill_field(QPlainTextEdit* field, const QString& value) {
    // A text field shows what it can show at once; it stands for the whole
    // text (see SHOWN_TEXT).
    SHOWN_TEXT* shown = nullptr;
    for (auto& [f, s] : shown_texts_)
        if (f == field) shown = &s;
    // The pointer serves this call only, as a later emplace_back may move the entries.
    if (!shown) shown = &shown_texts_.emplace_back(field, SHOWN_TEXT()).second;
    shown->show(field, value);
    for (auto& [f, text] : filled_)
        if (f == field) {
            text = value;
            return;
        }
    filled_.emplace_back(field, value);
}

QString MM_ELEMENT_W::filled_text(const QObject* field) const {
    for (const auto& [f, text] : filled_)
        if (f == field) return text;
    return QString();
}

// Both tests must hold. With "Order" filled in and the element since renamed "Client" elsewhere,
// an untouched field still reads "Order" and gives false, so the newer name survives; typing
// "Client" gives false as well, there being nothing to apply.
bool MM_ELEMENT_W::changed(const QLineEdit* field, const QString& current) const {
    const QString now = field->text();
    return now != visible_text(filled_text(field)) && now != current;
}

QString MM_ELEMENT_W::field_text(const QPlainTextEdit* field) const {
    for (const auto& [f, s] : shown_texts_)
        if (f == field) return s.read(field);
    return field->toPlainText();
}

// Compares with the full filled text, without visible_text, because field_text already returns the
// whole text for an unchanged field.
bool MM_ELEMENT_W::changed(const QPlainTextEdit* field, const QString& current) const {
    const QString now = field_text(field);
    return now != filled_text(field) && now != current;
}

// With the code-generation option off, an empty name is dropped without a message. True means the
// rename was issued; whether the engine accepted it is for close_if_no_error to find out.
bool MM_ELEMENT_W::change_name(const QString& new_name) {
    if (!main_evh) return false;
    if (!main_evh->options().option_code_gen_compatibility().value() && new_name.isEmpty()) return false;
    if (!main_evh->passes_naming_check(new_name)) return false;
    main_evh->update_evh->rename_element(element_, new_name);
    return true;
}

void MM_ELEMENT_W::close_if_no_error() {
    if (main_evh && main_evh->error->no_error()) close_window();
}

// ---- Attributes ----------------------------------------------------------------

MM_ELEMENT_WITH_ATTRIBUTES* MM_ELEMENT_W::attribute_owner() const {
    return dynamic_cast<MM_ELEMENT_WITH_ATTRIBUTES*>(element_);
}

void MM_ELEMENT_W::on_add_attribute() {
    if (!element_alive()) {
        close_window();
        return;
    }
    const std::unique_ptr<QDialog> dialog = make_attribute_dialog();
    if (!dialog) return;
    // exec runs its own event loop, so the other windows are disabled before it and enabled after
    // it. The return on a null dialog comes earlier, so it cannot leave them disabled.
    ANY_W::disable_windows_except(dialog.get());
    dialog->exec();
    ANY_W::enable_all_windows();
}

void MM_ELEMENT_W::on_modify_attribute() {
    if (attribute_list) attribute_list->open_selected();
}

void MM_ELEMENT_W::on_remove_attribute() {
    if (attribute_list) remove_selected_attribute(attribute_list, attribute_owner());
}

void MM_ELEMENT_W::fill_attributes(SCROLL_LIST_MM_ELEMENT* list, const MM_ELEMENT_WITH_ATTRIBUTES* owner) {
    list->wipe_out();
    if (owner) list->add_elements(owner->attribute_list());
}

void MM_ELEMENT_W::remove_selected_attribute(SCROLL_LIST_MM_ELEMENT* list, MM_ELEMENT_WITH_ATTRIBUTES* owner) {
    if (!element_alive()) {
        close_window();
        return;
    }
    auto* a = list->selected_element<MM_ATTRIBUTE>();
    if (!a) return;
    delete_in_group(a);
    // Refilled at once, so that no row refers to a deleted attribute until the deferred refresh
    // comes. The pointer a must not be used after the deletion.
    fill_attributes(list, owner);
}

void MM_ELEMENT_W::delete_in_group(MM_ELEMENT* e) {
    if (main_evh && e) main_evh->delete_evh->delete_in_group(e);
}

// ---- Widgets ---------------------------------------------------------------------

void MM_ELEMENT_W::set_actions() {
    ANY_W::set_actions();
    if (add_attribute_b) connect(add_attribute_b, &QPushButton::clicked, this, &MM_ELEMENT_W::on_add_attribute);
    if (mod_attribute_b) connect(mod_attribute_b, &QPushButton::clicked, this, [this] { on_modify_attribute(); });
    if (remove_attribute_b)
        connect(remove_attribute_b, &QPushButton::clicked, this, &MM_ELEMENT_W::on_remove_attribute);
    if (ok_button) connect(ok_button, &QPushButton::clicked, this, [this] { on_ok(); });
    if (name_field) connect(name_field, &QLineEdit::returnPressed, this, [this] { on_ok(); });
    if (cancel_button) connect(cancel_button, &QPushButton::clicked, this, &MM_ELEMENT_W::close_window);
    if (name_field)
        name_field->setFocus();
    else if (ok_button)
        ok_button->setFocus();
}

void MM_ELEMENT_W::make_attribute_buttons() {
    add_attribute_b = button(QStringLiteral("Add"));
    mod_attribute_b = button(QStringLiteral("Modify"));
    remove_attribute_b = button(QStringLiteral("Remove"));
}

void MM_ELEMENT_W::make_ok_cancel(const QString& ok, const QString& cancel) {
    ok_button = button(ok);
    cancel_button = button(cancel);
}

QPushButton* MM_ELEMENT_W::button(const QString& caption) {
    auto* b = new QPushButton(caption, this);
    // In a QDialog buttons are auto-default, and Enter in the name field would press one besides
    // running on_ok through returnPressed.
    b->setAutoDefault(false);
    return b;
}

SCROLL_LIST_MM_ELEMENT* MM_ELEMENT_W::element_list(int min_height) {
    auto* l = new SCROLL_LIST_MM_ELEMENT(main_evh, this);
    l->setMinimumHeight(min_height);
    return l;
}

QPlainTextEdit* MM_ELEMENT_W::text_area() {
    auto* t = new QPlainTextEdit(this);
    t->setMinimumHeight(50);
    // Tab moves on to the next field instead of entering a tab character.
    t->setTabChangesFocus(true);
    return t;
}

// Size hints of 40, 75 and 60 give all three titles a minimum of 75. The hints depend on the
// captions, so these must be set before the call.
void MM_ELEMENT_W::align_titles(std::initializer_list<QWidget*> titles) {
    int width = 0;
    for (QWidget* t : titles) width = std::max(width, t->sizeHint().width());
    for (QWidget* t : titles) t->setMinimumWidth(width);
}

// The row has no parent yet; the caller must add it to a layout, which then owns it.
QHBoxLayout* MM_ELEMENT_W::side_by_side(QWidget* title, QWidget* value) {
    auto* row = new QHBoxLayout;
    row->addWidget(title, 0);
    row->addWidget(value, 1);
    return row;
}
