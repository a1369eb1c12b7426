// The list of model elements that windows and dialogs show: one item per
// element, in the order added, with a plain or an extended text. The list
// remembers the item selected last; a double click opens that element's
// window.
#pragma once

#include <QListWidget>
#include <QListWidgetItem>

#include <vector>

class MAIN_EVH;
class MM_ELEMENT;

class SCROLL_MM_ELEMENT : public QListWidgetItem {
public:
    SCROLL_MM_ELEMENT(MM_ELEMENT* element, MAIN_EVH* evh);

    MM_ELEMENT* mm_element;
    MAIN_EVH* main_evh;
    bool extended_text = false;

    // The extended text when extended_text is set, else the display name.
    virtual QString item_text() const;
    // A method: kind letter "/" type letter " in " its object type's name; a
    // dependency: [name ": "] dependent "-->" master; else the display name.
    QString extended_item_text() const;
    // Sets extended_text and shows the item's text again.
    void show_extended_text();
};

// An item that also names the element's kind: KIND [display name].
class SHOW_MM_ELEMENT : public SCROLL_MM_ELEMENT {
public:
    SHOW_MM_ELEMENT(MM_ELEMENT* element, MAIN_EVH* evh);
    QString item_text() const override;
};

class SCROLL_LIST_MM_ELEMENT : public QListWidget {
    Q_OBJECT
public:
    explicit SCROLL_LIST_MM_ELEMENT(MAIN_EVH* evh, QWidget* parent = nullptr);

    MAIN_EVH* main_evh;
    // The item the user selected last; null after a deselection or wipe_out.
    SCROLL_MM_ELEMENT* last_selected_item = nullptr;

    // The element of the item selected last, as T; null when none or of
    // another class.
    template <class T>
    T* selected_element() const {
        return last_selected_item ? dynamic_cast<T*>(last_selected_item->mm_element) : nullptr;
    }

    template <class LIST>
    void add_elements(const LIST& elements) {
        for (auto* e : elements) add_element(e);
    }
    virtual void add_element(MM_ELEMENT* element);
    void wipe_out();
    void show_extended_texts();
    // The elements of the items, first to last.
    std::vector<MM_ELEMENT*> elements() const;
    SCROLL_MM_ELEMENT* element_item(int row) const;

    void on_select();
    void on_deselect() { last_selected_item = nullptr; }
    virtual void on_double_click();
    // Opens the window of the remembered item's element.
    void open_selected();
};

// The list of the delete confirmation: its items name their kind, and a
// double click opens nothing.
class DELETE_LIST_MM_ELEMENT : public SCROLL_LIST_MM_ELEMENT {
    Q_OBJECT
public:
    using SCROLL_LIST_MM_ELEMENT::SCROLL_LIST_MM_ELEMENT;
    void add_element(MM_ELEMENT* element) override;
    void on_double_click() override {}
};
