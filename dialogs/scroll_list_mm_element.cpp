/*
 * Provides list widgets whose items each carry a model element and take their text from it. The
 * selection signal keeps last_selected_item up to date, and a double click opens the window of
 * that item's element through the main handler. The item classes differ in item_text(), and the
 * list classes in which item add_element() creates.
 */
#include "dialogs/scroll_list_mm_element.h"

#include "editing/main_evh.h"
#include "model/mm_elements.h"
#include "settings/visible_text.h"

// A null element is allowed and gives an empty text.
SCROLL_MM_ELEMENT::SCROLL_MM_ELEMENT(MM_ELEMENT* element, MAIN_EVH* evh) : mm_element(element), main_evh(evh) {
    setText(visible_text(element ? element->display_name() : QString()));
}

QString SCROLL_MM_ELEMENT::item_text() const {
    if (!mm_element) return QString();
    return extended_text ? extended_item_text() : mm_element->display_name();
}

// A method with kind letter X and type Y in ORDER reads "X/Y in ORDER". A dependency named "has"
// from LINE to ORDER reads "has: LINE-->ORDER", or "LINE-->ORDER" without a name; a missing end is
// left blank. Other elements fall back to the display name.
QString SCROLL_MM_ELEMENT::extended_item_text() const {
    if (auto* m = dynamic_cast<MM_METHOD*>(mm_element)) {
        MM_OBJECT_TYPE* o = m->in_o_type();
        return QChar::fromLatin1(m->kind_letter()) + QStringLiteral("/") + QChar::fromLatin1(m->type) +
               QStringLiteral(" in ") + (o ? o->name() : QString());
    }
    if (auto* d = dynamic_cast<MM_DEPENDENCY*>(mm_element)) {
        QString text;
        if (!d->name().isEmpty()) text = d->name() + QStringLiteral(": ");
        return text + (d->dependent ? d->dependent->name() : QString()) + QStringLiteral("-->") +
               (d->master ? d->master->name() : QString());
    }
    return mm_element->display_name();
}

void SCROLL_MM_ELEMENT::show_extended_text() {
    // The flag must be set before the text is built, because item_text() reads it to choose the
    // form.
    extended_text = true;
    setText(visible_text(item_text()));
}

// The text is set again because the base constructor runs before this class's item_text() override
// is in effect.
SHOW_MM_ELEMENT::SHOW_MM_ELEMENT(MM_ELEMENT* element, MAIN_EVH* evh) : SCROLL_MM_ELEMENT(element, evh) {
    setText(visible_text(item_text()));
}

// Gives the type name followed by the display name in brackets; extended_text has no influence
// here.
QString SHOW_MM_ELEMENT::item_text() const {
    if (!mm_element) return QString();
    return mm_element->type_name() + QStringLiteral(" [") + mm_element->display_name() + QStringLiteral("]");
}

SCROLL_LIST_MM_ELEMENT::SCROLL_LIST_MM_ELEMENT(MAIN_EVH* evh, QWidget* parent) : QListWidget(parent), main_evh(evh) {
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (selectedItems().isEmpty())
            on_deselect();
        else
            on_select();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { on_double_click(); });
}

void SCROLL_LIST_MM_ELEMENT::add_element(MM_ELEMENT* element) { addItem(new SCROLL_MM_ELEMENT(element, main_evh)); }

void DELETE_LIST_MM_ELEMENT::add_element(MM_ELEMENT* element) { addItem(new SHOW_MM_ELEMENT(element, main_evh)); }

// Clearing deletes the items, so the pointer is dropped first and cannot dangle while signals are
// handled. It is dropped again afterwards, because a selection change during clear() could have
// set it.
void SCROLL_LIST_MM_ELEMENT::wipe_out() {
    last_selected_item = nullptr;
    clear();
    last_selected_item = nullptr;
}

void SCROLL_LIST_MM_ELEMENT::show_extended_texts() {
    for (int i = 0; i < count(); ++i)
        if (SCROLL_MM_ELEMENT* it = element_item(i)) it->show_extended_text();
}

// The result follows row order, and an item made for a null element contributes a null entry.
std::vector<MM_ELEMENT*> SCROLL_LIST_MM_ELEMENT::elements() const {
    std::vector<MM_ELEMENT*> out;
    for (int i = 0; i < count(); ++i)
        if (SCROLL_MM_ELEMENT* it = element_item(i)) out.push_back(it->mm_element);
    return out;
}

// Returns null for a row out of range and for an item of another class, so callers test the
// result.
SCROLL_MM_ELEMENT* SCROLL_LIST_MM_ELEMENT::element_item(int row) const {
    return dynamic_cast<SCROLL_MM_ELEMENT*>(item(row));
}

void SCROLL_LIST_MM_ELEMENT::on_select() {
    // The current item when it is selected, else the first selected one.
    QListWidgetItem* chosen = currentItem();
    if (!chosen || !chosen->isSelected()) {
        const QList<QListWidgetItem*> selected = selectedItems();
        chosen = selected.isEmpty() ? nullptr : selected.first();
    }
    // An item of another class, or no item at all, leaves the pointer null.
    last_selected_item = dynamic_cast<SCROLL_MM_ELEMENT*>(chosen);
}

// The clicked item is not passed on; open_selected() works from last_selected_item, which
// on_select() maintains.
void SCROLL_LIST_MM_ELEMENT::on_double_click() { open_selected(); }

void SCROLL_LIST_MM_ELEMENT::open_selected() {
    // Does nothing without a selected item, a handler or an element. window() passes the top-level
    // window that contains this list, not the list itself.
    if (last_selected_item && main_evh && last_selected_item->mm_element)
        main_evh->open_element_window(window(), last_selected_item->mm_element);
}
