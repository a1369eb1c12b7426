/*
 * Shows the open project as a tree of sorted model elements under five categories, followed by its
 * views. ELEMENT_TREE::reload fills it from the model's lists, and the on_add, on_modify and
 * on_delete notices then adjust single nodes, a machine's node sitting under its object type's.
 * Presses turn the FSM window to a machine or object type, while a change of the current node
 * shows a view unless quiet_ is set. Menu entries and the Delete key pass requests to the main
 * event handler, and for elements the node follows later, when the notice comes back.
 */
#include "shell/element_tree.h"

#include "diagrams/figures/sub_view_model.h"
#include "editing/delete_evh.h"
#include "editing/main_evh.h"
#include "model/mm_db.h"
#include "model/mm_error.h"
#include "shell/main_w.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace {

const QString& popup_title() {
    static const QString s = QStringLiteral("Popup");
    return s;
}

// The menu has no parent, so the returned pointer is its sole owner. Entries connect with the menu
// as their context, which ends the connections when it goes.
std::unique_ptr<QMenu> new_menu() {
    auto menu = std::make_unique<QMenu>();
    menu->setTitle(popup_title());
    return menu;
}

template <class T>
std::vector<MM_ELEMENT*> elements_of(const LINKED_LIST_MM<T>& list) {
    std::vector<MM_ELEMENT*> out;
    out.reserve(static_cast<std::size_t>(list.count()));
    for (T* e : list) out.push_back(e);
    return out;
}

// The part of an element's display name that sorts: the display pieces
// without the first filter prefix that the name starts with (in any case)
// and is longer than. A filter compared is held in lower case from then on.
// Keys compare as their joined texts would, without joining them: a long
// name that many dependencies share is passed over in one step.
struct SORT_KEY {
    DISPLAY_PIECES pieces;
    qsizetype cut = 0;  // the characters of the filter prefix

    // The first filter that fits wins, so the order of the filters matters: with "the " in the
    // list, "The Customer" gets cut 4 and sorts as "Customer"; with "a" before "an ", "An order"
    // loses one character, not three.
    SORT_KEY(const MM_ELEMENT* element, QStringList& filters) : pieces(element->display_pieces()) {
        qsizetype length = 0;
        for (const QString& piece : pieces) length += piece.size();
        QString head;  // the name's start, as long as the filters compared
        for (QString& filter : filters) {
            // A name no longer than the filter keeps its whole text, so cutting a prefix leaves at
            // least one character to sort by.
            if (filter.size() >= length) continue;
            if (!filter.isLower()) filter = filter.toLower();
            // The start is joined again only when a longer filter comes up, so a long name is not
            // joined whole for a few short filters.
            if (head.size() < filter.size()) head = joined_start(filter.size());
            if (head.startsWith(filter, Qt::CaseInsensitive)) {
                cut = filter.size();
                return;
            }
        }
    }

    // The joined text, for the few that ask for it whole.
    QString text() const {
        QString joined;
        for (const QString& piece : pieces) joined += piece;
        return joined.mid(cut);
    }

private:
    // Takes whole pieces until the length is reached and the last one in part: "Customer" and "
    // places " with length 10 give "Customer p". The constructor asks for less than the full name,
    // so the result has the length asked for.
    QString joined_start(qsizetype length) const {
        QString start;
        for (const QString& piece : pieces) {
            start.append(QStringView(piece).first(std::min(piece.size(), length - start.size())));
            if (start.size() == length) break;
        }
        return start;
    }
};

// Walks the characters of a key's pieces after its cut.
class KEY_CURSOR {
public:
    // The cursor holds a reference to the key's pieces, so the key must outlive it. Skipping runs
    // even for a cut of 0, which passes over empty pieces at the front.
    explicit KEY_CURSOR(const SORT_KEY& key) : pieces_(key.pieces) { skip(key.cut); }
    bool at_end() const { return piece_ == pieces_.size(); }
    // The rest of the piece the cursor is in.
    QStringView rest() const { return QStringView(pieces_[piece_]).sliced(offset_); }
    // Afterwards the cursor is at the end or before a real character, so rest() is not empty. Over
    // pieces of 3, 0 and 5 characters, skip(4) leaves offset 1 in the third piece. rest() may not
    // be called at the end.
    void skip(qsizetype count) {
        offset_ += count;
        while (piece_ < pieces_.size() && offset_ >= pieces_[piece_].size()) {
            offset_ -= pieces_[piece_].size();
            ++piece_;
        }
    }

private:
    const DISPLAY_PIECES& pieces_;
    qsizetype piece_ = 0;
    qsizetype offset_ = 0;
};

// As QStringView::compare compares the keys' joined texts.
int compare(const SORT_KEY& a, const SORT_KEY& b) {
    // Pieces need not break at the same places. "Order" + "Line" against "OrderL" + "amp" compares
    // five characters, then "L" with "L", then "ine" with "amp", and gives a positive result.
    // Unlike the filter match, this comparison heeds case.
    KEY_CURSOR x(a), y(b);
    while (!x.at_end() && !y.at_end()) {
        const QStringView u = x.rest(), v = y.rest();
        const qsizetype n = std::min(u.size(), v.size());
        // The same characters in memory (one name in both keys) are equal.
        if (u.data() != v.data())
            if (const int order = u.first(n).compare(v.first(n)); order != 0) return order;
        // Both cursors stood on a character, so n is at least 1 and the loop comes to an end.
        x.skip(n);
        y.skip(n);
    }
    // When the common part is equal, the shorter key comes first; keys that end together are
    // equal.
    return x.at_end() ? (y.at_end() ? 0 : -1) : 1;
}

// While it lives, a change of the current node shows no view.
struct QUIET {
    // The former value is kept and put back, so guards can nest: when remove_node returns inside
    // on_delete, the tree is still quiet.
    explicit QUIET(bool& flag) : flag(flag), was(flag) { flag = true; }
    ~QUIET() { flag = was; }
    bool& flag;
    bool was;
};

// The pages are reached through the main window at the moment of use, so no node keeps a pointer
// to them.
SUB_VIEW_PORT* fsm_window(ELEMENT_TREE& tree) { return tree.main_w->main_sub_view(); }

}  // namespace

// ---------------------------------------------------------------------------

std::unique_ptr<QMenu> TREE_NODE::popup_menu(ELEMENT_TREE&) { return nullptr; }

void TREE_NODE::on_press(ELEMENT_TREE&, int) {}

// ---------------------------------------------------------------------------
// Categories

TREE_LIST_MM_ELEMENT::TREE_LIST_MM_ELEMENT(ELEMENT_TREE* tree, TREE_CATEGORY kind, const QString& text)
    : kind(kind), tree_(tree) {
    setText(0, text);
}

// The new node belongs to no tree yet; the caller has to insert it. The element must be of the
// type that the category's kind stands for, which reload and category_of see to.
TREE_MM_ELEMENT* TREE_LIST_MM_ELEMENT::make_node(MM_ELEMENT* element) const {
    TREE_MM_ELEMENT* node = nullptr;
    switch (kind) {
        case TREE_CATEGORY::o_type: node = new TREE_MM_OBJECT_TYPE(dynamic_cast<MM_OBJECT_TYPE*>(element)); break;
        case TREE_CATEGORY::event: node = new TREE_MM_EVENT(element); break;
        case TREE_CATEGORY::dependency: node = new TREE_MM_DEPENDENCY(element); break;
        case TREE_CATEGORY::inheritance: node = new TREE_MM_INHERITANCE(element); break;
        case TREE_CATEGORY::datatype: node = new TREE_MM_DATATYPE(element); break;
    }
    node->refresh_text();
    return node;
}

QString TREE_LIST_MM_ELEMENT::sort_key(const MM_ELEMENT* element) const {
    return SORT_KEY(element, tree_->sort_filters()).text();
}

// Nodes are taken out, matched with the new list, sorted by key and put back in one step. A given
// prepare function sees a node while it is still outside the tree.
void TREE_LIST_MM_ELEMENT::reload(const std::vector<MM_ELEMENT*>& elements,
                                  const std::function<void(TREE_MM_ELEMENT*)>& prepare) {
    // The nodes of elements still in the list are used again, with their
    // texts renewed; the others go.
    QHash<const MM_ELEMENT*, TREE_MM_ELEMENT*> previous = std::move(nodes_);
    nodes_.clear();
    // The nodes are detached, not deleted, so that those still needed can go back in. Until
    // addChildren this method alone is responsible for them.
    takeChildren();
    struct ENTRY {
        SORT_KEY key;
        TREE_MM_ELEMENT* node;
    };
    std::vector<ENTRY> entries;
    entries.reserve(elements.size());
    QStringList& filters = tree_->sort_filters();
    for (MM_ELEMENT* e : elements) {
        // Null entries are passed over, and so is an element listed twice: its old node has
        // already been taken from previous, so a second round would make another node for it.
        if (!e || nodes_.contains(e)) continue;
        // Taking the node out of previous leaves there just the nodes whose elements are gone,
        // which are deleted after the loop.
        TREE_MM_ELEMENT* node = previous.take(e);
        if (!node)
            node = make_node(e);
        else if (const QString label = node->label(); node->text(0) != label)
            node->setText(0, label);
        if (prepare) prepare(node);
        entries.push_back({SORT_KEY(e, filters), node});
        nodes_.insert(e, node);
    }
    qDeleteAll(previous);
    // Inserting one by one before the first greater key gives this order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ENTRY& a, const ENTRY& b) { return compare(a.key, b.key) < 0; });
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(static_cast<qsizetype>(entries.size()));
    for (const ENTRY& entry : entries) nodes.push_back(entry.node);
    // One call inserts the whole sorted list, which spares the view a change for each node.
    addChildren(nodes);
    // From here add_sorted may search by halving, until a changed name breaks the order.
    in_order_ = true;
}

// Adding an element that already has a node returns that node, so a repeated notice makes no
// duplicate.
TREE_MM_ELEMENT* TREE_LIST_MM_ELEMENT::add_element(MM_ELEMENT* element) {
    if (!element) return nullptr;
    if (TREE_MM_ELEMENT* present = search_element(element)) return present;
    TREE_MM_ELEMENT* node = make_node(element);
    add_sorted(node);
    nodes_.insert(element, node);
    return node;
}

void TREE_LIST_MM_ELEMENT::add_sorted(TREE_MM_ELEMENT* node) {
    QStringList& filters = tree_->sort_filters();
    const SORT_KEY key(node->mm_element, filters);
    // Strictly greater, so a node with an equal key goes behind those already there, as the stable
    // sort in reload leaves them.
    auto greater = [&](int i) {
        return compare(key, SORT_KEY(static_cast<TREE_MM_ELEMENT*>(child(i))->mm_element, filters)) < 0;
    };
    int place = childCount();
    if (in_order_) {
        // The first node with a greater key, found by halving.
        int low = 0, high = childCount();
        // Nodes before low are not greater than the key and those from high on are. Adding D to B,
        // D, F: middle 1 is not greater, so low is 2; middle 2 is greater, so high is 2; the new
        // node goes in at 2.
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (greater(middle))
                high = middle;
            else
                low = middle + 1;
        }
        place = low;
    } else {
        // Halving needs sorted nodes, so here they are tried from the front. With B, Z, C after a
        // rename, a new D goes before Z, at place 1.
        for (int i = 0; i < childCount(); ++i)
            if (greater(i)) {
                place = i;
                break;
            }
    }
    insertChild(place, node);
}

// Looks at the two neighbours alone, which is enough only when the other nodes are in order;
// refresh_element therefore asks while in_order_ still holds. Equal keys count as in place.
bool TREE_LIST_MM_ELEMENT::in_place(TREE_MM_ELEMENT* node) {
    const int i = tree_->row_of(node);
    QStringList& filters = tree_->sort_filters();
    const SORT_KEY key(node->mm_element, filters);
    auto key_at = [&](int j) { return SORT_KEY(static_cast<TREE_MM_ELEMENT*>(child(j))->mm_element, filters); };
    if (i > 0 && compare(key_at(i - 1), key) > 0) return false;
    if (i + 1 < childCount() && compare(key, key_at(i + 1)) > 0) return false;
    return true;
}

void TREE_LIST_MM_ELEMENT::refresh_element(const MM_ELEMENT* element) {
    TREE_MM_ELEMENT* node = search_element(element);
    if (!node) return;
    node->refresh_text();
    // A renamed node stays where it is, so the tree does not jump under the user. The flag sends
    // later insertions to the linear search until reload or clear_nodes sets it again.
    if (in_order_ && !in_place(node)) in_order_ = false;
}

// The entry leaves the index before the node is deleted, so a lookup cannot find a dead node.
// Removal does not disturb the order of the rest, so in_order_ stays as it was.
void TREE_LIST_MM_ELEMENT::remove_element(const MM_ELEMENT* element) {
    TREE_MM_ELEMENT* node = nodes_.take(element);
    if (!node) return;
    delete takeChild(tree_->row_of(node));
}

void TREE_LIST_MM_ELEMENT::clear_nodes() {
    const QList<QTreeWidgetItem*> nodes = takeChildren();
    qDeleteAll(nodes);
    nodes_.clear();
    in_order_ = true;
}

// Dependencies and inheritances get a menu without entries. The entry captures this node, which
// must therefore live as long as the menu is open.
std::unique_ptr<QMenu> TREE_LIST_MM_ELEMENT::popup_menu(ELEMENT_TREE& tree) {
    auto menu = new_menu();
    if (kind == TREE_CATEGORY::o_type || kind == TREE_CATEGORY::event || kind == TREE_CATEGORY::datatype) {
        ELEMENT_TREE* t = &tree;
        QObject::connect(menu->addAction(QStringLiteral("Add")), &QAction::triggered, menu.get(),
                         [this, t] { add_request(*t); });
    }
    return menu;
}

void TREE_LIST_MM_ELEMENT::add_request(ELEMENT_TREE& tree) {
    MAIN_EVH* evh = tree.main_evh();
    if (!evh) return;
    switch (kind) {
        case TREE_CATEGORY::o_type: evh->ask_new_o_type(tree.main_w); break;
        case TREE_CATEGORY::event: evh->ask_new_event(tree.main_w); break;
        case TREE_CATEGORY::datatype: evh->ask_new_datatype(tree.main_w); break;
        default: break;
    }
}

// Whatever the button, the FSM window is handed neither a machine nor an object type.
void TREE_LIST_MM_ELEMENT::on_press(ELEMENT_TREE& tree, int) { fsm_window(tree)->show_fsm(nullptr, nullptr); }

// ---------------------------------------------------------------------------
// Element nodes

QString TREE_MM_ELEMENT::label() const { return visible_join(mm_element->display_pieces()); }

std::unique_ptr<QMenu> TREE_MM_ELEMENT::popup_menu(ELEMENT_TREE& tree) {
    auto menu = new_menu();
    ELEMENT_TREE* t = &tree;
    QObject::connect(menu->addAction(QStringLiteral("Modify")), &QAction::triggered, menu.get(),
                     [this, t] { modify(*t); });
    QObject::connect(menu->addAction(QStringLiteral("Delete")), &QAction::triggered, menu.get(),
                     [this, t] { delete_element(*t); });
    // The node's own class appends its entries here, after Modify and Delete.
    add_entries(*menu, tree);
    return menu;
}

void TREE_MM_ELEMENT::on_press(ELEMENT_TREE& tree, int) { fsm_window(tree)->show_fsm(nullptr, nullptr); }

void TREE_MM_ELEMENT::delete_element(ELEMENT_TREE& tree) {
    // The node goes with the notification of the deletion.
    if (MAIN_EVH* evh = tree.main_evh()) evh->delete_evh->delete_in_group(mm_element);
}

TREE_MM_OBJECT_TYPE::TREE_MM_OBJECT_TYPE(MM_OBJECT_TYPE* o_type) : TREE_MM_ELEMENT(o_type), o_type_(o_type) {}

MM_OBJECT_TYPE* TREE_MM_OBJECT_TYPE::o_type() const { return o_type_; }

// The static_cast relies on an object type's node having machine nodes as its children and no
// others.
TREE_MM_FSM* TREE_MM_OBJECT_TYPE::fsm_node(const MM_ROLE_FSM* machine) const {
    for (int i = 0; i < childCount(); ++i) {
        auto* node = static_cast<TREE_MM_FSM*>(child(i));
        if (node->mm_element == machine) return node;
    }
    return nullptr;
}

// follow_window is false while reload prepares nodes: the object type's node is then outside the
// tree and cannot be selected.
void TREE_MM_OBJECT_TYPE::add_fsm(ELEMENT_TREE& tree, MM_ROLE_FSM* machine, bool follow_window) {
    if (!machine || fsm_node(machine)) return;
    auto* node = new TREE_MM_FSM(machine);
    // In the object type's order of its machines: a new one comes last, one
    // brought back by Undo where it was.
    int place = childCount();
    // Once past the machine itself, the first later machine that has a node marks the place. With
    // machines A, B, C and nodes for A and C, bringing back B puts it at 1, before C. If no later
    // one has a node, it goes last.
    bool past = false;
    for (MM_ROLE_FSM* m : o_type()->fsm_list) {
        if (m == machine)
            past = true;
        else if (TREE_MM_FSM* later = past ? fsm_node(m) : nullptr) {
            place = indexOfChild(later);
            break;
        }
    }
    insertChild(place, node);
    fsm_tree_item = node;
    if (!follow_window) return;
    SUB_VIEW_PORT* window = fsm_window(tree);
    MM_ROLE_FSM* shown = window->shown_fsm();
    // The window follows to the added machine only if it now shows a machine of the same object
    // type; one showing no machine is left as it is.
    if (shown && shown->o_type == o_type()) {
        tree.select_quietly(node);
        window->show_fsm(machine, machine->o_type);
    }
}

void TREE_MM_OBJECT_TYPE::refresh_fsm(const MM_ROLE_FSM* machine) {
    if (TREE_MM_FSM* node = fsm_node(machine)) node->refresh_text();
}

void TREE_MM_OBJECT_TYPE::remove_fsm(ELEMENT_TREE& tree, const MM_ROLE_FSM* machine) {
    TREE_MM_FSM* node = fsm_node(machine);
    if (!node) return;
    // Forgotten before the node is deleted, so the member does not point to a dead node.
    if (fsm_tree_item == node) fsm_tree_item = nullptr;
    tree.remove_node(node);
    // With the last machine's node gone there is nothing to select, and the window is not told.
    if (childCount() == 0) return;
    tree.select_quietly(child(0));
    // The window turns to another machine only when it shows this object
    // type: a window showing another one keeps its machine.
    SUB_VIEW_PORT* window = fsm_window(tree);
    // The child count above speaks of nodes, while first() needs an entry in the model's list, so
    // that list is tested on its own.
    if (window->shown_o_type() == o_type() && !o_type()->fsm_list.is_empty())
        window->show_fsm(o_type()->fsm_list.first(), o_type());
}

void TREE_MM_OBJECT_TYPE::modify(ELEMENT_TREE& tree) {
    if (MAIN_EVH* evh = tree.main_evh()) evh->open_o_type_window(tree.main_w, o_type());
}

// Passes the object type without a machine, whereas a press on a machine's node passes both.
void TREE_MM_OBJECT_TYPE::on_press(ELEMENT_TREE& tree, int) { fsm_window(tree)->show_fsm(nullptr, o_type()); }

void TREE_MM_OBJECT_TYPE::add_fsm_request(ELEMENT_TREE& tree) {
    if (MAIN_EVH* evh = tree.main_evh()) evh->ask_new_fsm(tree.main_w, o_type());
}

void TREE_MM_OBJECT_TYPE::add_entries(QMenu& menu, ELEMENT_TREE& tree) {
    ELEMENT_TREE* t = &tree;
    QObject::connect(menu.addAction(QStringLiteral("Add FSM")), &QAction::triggered, &menu,
                     [this, t] { add_fsm_request(*t); });
}

void TREE_MM_EVENT::modify(ELEMENT_TREE& tree) {
    if (MAIN_EVH* evh = tree.main_evh()) evh->open_event_window(tree.main_w, dynamic_cast<MM_EVENT*>(mm_element));
}

void TREE_MM_EVENT::add_specialisation(ELEMENT_TREE& tree) {
    MAIN_EVH* evh = tree.main_evh();
    // Without an event handler or its dialogs the request is dropped silently.
    if (evh && evh->dialogs)
        evh->dialogs->open_dialog(ELEMENT_DIALOG::add_specialisation, tree.main_w, mm_element, nullptr);
}

void TREE_MM_EVENT::add_entries(QMenu& menu, ELEMENT_TREE& tree) {
    ELEMENT_TREE* t = &tree;
    QObject::connect(menu.addAction(QStringLiteral("Add Specialisation")), &QAction::triggered, &menu,
                     [this, t] { add_specialisation(*t); });
}

// The node keeps its element as a base pointer, so it is cast down to the type the dialog takes;
// the same holds for inheritances, datatypes and events.
void TREE_MM_DEPENDENCY::modify(ELEMENT_TREE& tree) {
    if (MAIN_EVH* evh = tree.main_evh())
        evh->open_dependency_dialog(tree.main_w, dynamic_cast<MM_DEPENDENCY*>(mm_element));
}

void TREE_MM_INHERITANCE::modify(ELEMENT_TREE& tree) {
    if (MAIN_EVH* evh = tree.main_evh())
        evh->open_inheritance_dialog(tree.main_w, dynamic_cast<MM_INHERITANCE*>(mm_element));
}

void TREE_MM_DATATYPE::modify(ELEMENT_TREE& tree) {
    if (MAIN_EVH* evh = tree.main_evh()) evh->open_datatype_window(tree.main_w, dynamic_cast<MM_DATATYPE*>(mm_element));
}

// Machine nodes are not built by make_node, which sets the text of the others, so the text is set
// here.
TREE_MM_FSM::TREE_MM_FSM(MM_ROLE_FSM* machine) : TREE_MM_ELEMENT(machine), machine_(machine) { refresh_text(); }

MM_ROLE_FSM* TREE_MM_FSM::machine() const { return machine_; }

QString TREE_MM_FSM::label() const {
    const QString pieces[] = {QStringLiteral("FSM: "), mm_element->name()};
    return visible_join(pieces);
}

void TREE_MM_FSM::modify(ELEMENT_TREE& tree) {
    if (MAIN_EVH* evh = tree.main_evh()) evh->open_fsm_dialog(tree.main_w, machine());
}

// The default machine is refused before the model is touched. The refusal holds even when there is
// no message service to tell the user.
void TREE_MM_FSM::delete_element(ELEMENT_TREE& tree) {
    if (machine()->is_default_fsm) {
        if (SHELL_MESSAGES* messages = tree.main_w->shell_services().messages)
            messages->show_error(tree.main_w, QStringLiteral("Error"),
                                 QStringLiteral("The default FSM can not be deleted!"));
        return;
    }
    TREE_MM_ELEMENT::delete_element(tree);
}

void TREE_MM_FSM::on_press(ELEMENT_TREE& tree, int button) {
    // Only the left button turns the window, so a right press can open the node's menu without
    // changing the machine shown.
    if (button == 1) fsm_window(tree)->show_fsm(machine(), machine()->o_type);
}

// ---------------------------------------------------------------------------
// Views

TREE_VIEW_OBJECT::TREE_VIEW_OBJECT(SUB_VIEW_MODEL* model) : sub_view_model(model) { show_title(); }

void TREE_VIEW_OBJECT::show_title() { setText(0, visible_text(sub_view_model->title)); }

void TREE_VIEW_OBJECT::show_view(ELEMENT_TREE& tree) {
    SUB_VIEW_PORT* views = tree.main_w->main_sub_view();
    // Editing tools are on for the main view and off for a sub view. The title is renewed last,
    // when the new view is in place.
    views->set_editing_tools(sub_view_model->main_view);
    views->show_view_model(sub_view_model);
    tree.main_w->update_title();
}

std::unique_ptr<QMenu> TREE_VIEW_OBJECT::popup_menu(ELEMENT_TREE& tree) {
    // The main view can be neither modified nor deleted from the tree; without a menu, show_popup
    // opens nothing.
    if (sub_view_model->main_view) return nullptr;
    auto menu = new_menu();
    ELEMENT_TREE* t = &tree;
    QObject::connect(menu->addAction(QStringLiteral("Modify")), &QAction::triggered, menu.get(),
                     [this, t] { modify(*t); });
    QObject::connect(menu->addAction(QStringLiteral("Delete")), &QAction::triggered, menu.get(),
                     [this, t] { delete_view(*t); });
    return menu;
}

void TREE_VIEW_OBJECT::modify(ELEMENT_TREE& tree) { tree.main_w->modify_sub_view(sub_view_model); }

void TREE_VIEW_OBJECT::delete_view(ELEMENT_TREE& tree) {
    if (sub_view_model->main_view) return;
    TREE_LIST_VIEWS* list = tree.views_node();
    // The first view is shown before this one goes, so the windows do not stay on a dropped model.
    // fill puts the main view first, when there is one.
    if (list->childCount() > 0) list->view_node(0)->show_view(tree);
    MAIN_W* w = tree.main_w;
    // A reference, so the erase below changes the project's own list. It drops the pointer and
    // does not delete the model.
    std::vector<SUB_VIEW_MODEL*>& views = w->project()->database()->sub_views;
    views.erase(std::remove(views.begin(), views.end(), sub_view_model), views.end());
    // The dropped view follows the model no more; the project keeps the
    // object until it goes.
    sub_view_model->detach();
    // The removal does not pass through an undoable command, so the history is told of the change
    // separately.
    if (MAIN_EVH* evh = tree.main_evh(); evh && evh->history) evh->history->mark_changed_outside();
    // This deletes the node itself, so it must stay the last statement and no member may be used
    // after it.
    tree.remove_node(this);
}

// The main view goes first, which delete_view counts on when it falls back to node 0.
void TREE_LIST_VIEWS::fill(ELEMENT_TREE& tree, SUB_VIEW_MODEL* main_view, const std::vector<SUB_VIEW_MODEL*>& views) {
    clear_nodes();
    if (main_view) add_view(main_view);
    for (SUB_VIEW_MODEL* v : views) add_view(v);
    // Called directly, because reload runs quietly and selecting the node would show nothing.
    if (childCount() > 0) view_node(0)->show_view(tree);
}

// Views stay in the order they are added, not sorted, so select_last_view finds the newest at the
// end.
TREE_VIEW_OBJECT* TREE_LIST_VIEWS::add_view(SUB_VIEW_MODEL* model) {
    if (!model) return nullptr;
    auto* node = new TREE_VIEW_OBJECT(model);
    addChild(node);
    return node;
}

void TREE_LIST_VIEWS::clear_nodes() {
    const QList<QTreeWidgetItem*> nodes = takeChildren();
    qDeleteAll(nodes);
}

std::unique_ptr<QMenu> TREE_LIST_VIEWS::popup_menu(ELEMENT_TREE& tree) {
    auto menu = new_menu();
    ELEMENT_TREE* t = &tree;
    QObject::connect(menu->addAction(QStringLiteral("Add")), &QAction::triggered, menu.get(),
                     [this, t] { add_request(*t); });
    return menu;
}

void TREE_LIST_VIEWS::add_request(ELEMENT_TREE& tree) {
    if (MAIN_EVH* evh = tree.main_evh()) evh->ask_new_view(tree.main_w);
}

// ---------------------------------------------------------------------------
// The tree

ELEMENT_TREE::ELEMENT_TREE(MAIN_W* main_w, QWidget* parent) : QTreeWidget(parent), main_w(main_w) {
    setMinimumWidth(160);
    setHeaderHidden(true);
    // Text-only rows of one height: laying out many nodes stays cheap.
    setUniformRowHeights(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click on a category runs no command.
    setExpandsOnDoubleClick(false);
    // With this policy Qt sends customContextMenuRequested instead of opening a menu itself;
    // show_popup answers it.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The order of this table is both the order on screen and the index in categories_.
    const struct {
        TREE_CATEGORY kind;
        const char* text;
    } categories[] = {{TREE_CATEGORY::o_type, "Objects"},
                      {TREE_CATEGORY::event, "Events"},
                      {TREE_CATEGORY::dependency, "Dependencies"},
                      {TREE_CATEGORY::inheritance, "Inheritances"},
                      {TREE_CATEGORY::datatype, "Datatypes"}};
    int i = 0;
    for (const auto& c : categories) {
        categories_[i] = new TREE_LIST_MM_ELEMENT(this, c.kind, QString::fromLatin1(c.text));
        addTopLevelItem(categories_[i]);
        // An item can be expanded only once it is in a tree widget, so this follows
        // addTopLevelItem.
        categories_[i]->setExpanded(true);
        ++i;
    }
    views_ = new TREE_LIST_VIEWS(QStringLiteral("Views"));
    addTopLevelItem(views_);
    views_->setExpanded(true);
    // Connected after the top nodes are in place, so building them calls no handler.
    connect(this, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item) { on_item_pressed(item); });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { on_current_changed(current); });
    connect(this, &QWidget::customContextMenuRequested, this, &ELEMENT_TREE::show_popup);
}

// Set for good rather than with a QUIET, since it must still hold while the base class takes the
// nodes down and the current node may change.
ELEMENT_TREE::~ELEMENT_TREE() { quiet_ = true; }

MAIN_EVH* ELEMENT_TREE::main_evh() const { return main_w->main_evh(); }

// Hands out the preferences' own list, not a copy: SORT_KEY lowers a filter in place once, and
// later keys find it already lowered.
QStringList& ELEMENT_TREE::sort_filters() const { return main_w->preferences_filters().sort_filters(); }

// Without an event handler or a model the categories are emptied, and without a project the views
// are. Nodes of surviving elements are kept, so repeated calls are cheap.
void ELEMENT_TREE::reload() {
    MAIN_EVH* evh = main_evh();
    MM_DB* db = evh ? evh->mm_db : nullptr;
    // The main view is shown at the end; no node selected meanwhile shows
    // anything.
    const QUIET quiet(quiet_);
    if (db) {
        // The machines' nodes are made before the object types' nodes join
        // the tree, in the order of each object type's machines.
        objects_node()->reload(elements_of(db->o_type_list), [this](TREE_MM_ELEMENT* node) {
            auto* o_node = static_cast<TREE_MM_OBJECT_TYPE*>(node);
            const auto& machines = o_node->o_type()->fsm_list;
            // The nodes are kept only if they match the machines in number and position. Nodes A,
            // B against machines B, A differ at the first step and are rebuilt. The count goes
            // first because it keeps i_th, which counts from 1, within the list.
            bool same = o_node->childCount() == machines.count();
            for (int i = 0; same && i < o_node->childCount(); ++i)
                same = static_cast<TREE_MM_FSM*>(o_node->child(i))->mm_element == machines.i_th(i + 1);
            if (same) {
                for (int i = 0; i < o_node->childCount(); ++i)
                    static_cast<TREE_MM_FSM*>(o_node->child(i))->refresh_text();
                return;
            }
            qDeleteAll(o_node->takeChildren());
            // Its node was just deleted; add_fsm sets the member again if there are machines.
            o_node->fsm_tree_item = nullptr;
            for (MM_ROLE_FSM* machine : machines) o_node->add_fsm(*this, machine, false);
        });
        dependencies_node()->reload(elements_of(db->dependency_list));
        // Primitive datatypes only: object types are listed under "Objects".
        std::vector<MM_ELEMENT*> primitives;
        for (MM_DATATYPE* d : db->datatype_list)
            if (mm_as<MM_PRIMITIVE_DATATYPE>(d)) primitives.push_back(d);
        datatypes_node()->reload(primitives);
        events_node()->reload(elements_of(db->event_list));
        inheritances_node()->reload(elements_of(db->inheritance_list));
    } else {
        for (TREE_LIST_MM_ELEMENT* c : categories_) c->clear_nodes();
    }
    if (main_w->project())
        views_->fill(*this, main_w->project()->main_view(), main_w->project()->database()->sub_views);
    else
        views_->clear_nodes();
}

void ELEMENT_TREE::select_last_view() {
    // Not quiet, so the change of the current node shows the view through on_current_changed. If
    // that node is already current, nothing happens.
    if (views_->childCount() > 0) setCurrentItem(views_->child(views_->childCount() - 1));
}

// Shows the view even if another was on screen, but leaves the current node alone. A view without
// a node is ignored.
void ELEMENT_TREE::show_changed_view(SUB_VIEW_MODEL* view) {
    for (int i = 0; i < views_->childCount(); ++i) {
        TREE_VIEW_OBJECT* node = views_->view_node(i);
        if (node->sub_view_model != view) continue;
        node->show_title();
        node->show_view(*this);
        return;
    }
}

// An element that fits no category gives null, and the notices then pass it over. That covers a
// datatype that is neither primitive nor an object type, which reload leaves out as well.
TREE_LIST_MM_ELEMENT* ELEMENT_TREE::category_of(const MM_ELEMENT* element) const {
    if (mm_as<MM_INHERITANCE>(element)) return inheritances_node();
    if (mm_as<MM_EVENT>(element)) return events_node();
    if (mm_as<MM_OBJECT_TYPE>(element)) return objects_node();
    if (mm_as<MM_PRIMITIVE_DATATYPE>(element)) return datatypes_node();
    if (mm_as<MM_DEPENDENCY>(element)) return dependencies_node();
    return nullptr;
}

TREE_MM_OBJECT_TYPE* ELEMENT_TREE::o_type_node(const MM_ROLE_FSM* machine) const {
    return machine ? static_cast<TREE_MM_OBJECT_TYPE*>(objects_node()->search_element(machine->o_type)) : nullptr;
}

void ELEMENT_TREE::on_add(MM_ELEMENT* element) {
    // Notices that arrive while following_ is off are dropped; reload makes up for them by reading
    // the model's lists anew.
    if (!following_ || !element || mm_as<MM_ERROR>(element)) return;
    const QUIET quiet(quiet_);
    // Machines are sorted out first, since their nodes hang under an object type and belong to no
    // category.
    if (auto* machine = mm_as<MM_ROLE_FSM>(element)) {
        if (TREE_MM_OBJECT_TYPE* node = o_type_node(machine)) node->add_fsm(*this, machine);
    } else if (TREE_LIST_MM_ELEMENT* category = category_of(element)) {
        category->add_element(element);
    }
}

void ELEMENT_TREE::on_modify(MM_ELEMENT* element) {
    if (!following_ || !element || mm_as<MM_ERROR>(element)) return;
    const QUIET quiet(quiet_);
    if (auto* machine = mm_as<MM_ROLE_FSM>(element)) {
        if (TREE_MM_OBJECT_TYPE* node = o_type_node(machine)) node->refresh_fsm(machine);
    } else if (TREE_LIST_MM_ELEMENT* category = category_of(element)) {
        category->refresh_element(element);
        // The labels of its dependencies and inheritances hold its name.
        if (auto* o = mm_as<MM_OBJECT_TYPE>(element)) {
            // A dependency from an object type to itself is in both lists and is refreshed twice,
            // with the same result. A new label may also take its category out of order.
            for (MM_DEPENDENCY* d : o->master_list) dependencies_node()->refresh_element(d);
            for (MM_DEPENDENCY* d : o->dependent_list) dependencies_node()->refresh_element(d);
            for (MM_INHERITANCE* i : o->super_type_list) inheritances_node()->refresh_element(i);
            for (MM_INHERITANCE* i : o->sub_type_list) inheritances_node()->refresh_element(i);
        }
    }
}

// The machine's object type and the element's type are still read here, so the notice must come
// while the element is alive.
void ELEMENT_TREE::on_delete(MM_ELEMENT* element) {
    if (!following_ || !element || mm_as<MM_ERROR>(element)) return;
    const QUIET quiet(quiet_);
    if (auto* machine = mm_as<MM_ROLE_FSM>(element)) {
        if (TREE_MM_OBJECT_TYPE* node = o_type_node(machine)) node->remove_fsm(*this, machine);
    } else if (TREE_LIST_MM_ELEMENT* category = category_of(element)) {
        category->remove_element(element);
    }
}

// The nodes hold bare pointers into the replaced model, so they are dropped whichever models are
// passed. The tree stays empty until the next reload.
void ELEMENT_TREE::on_mm_db_replaced(MM_DB*, MM_DB*) {
    const QUIET quiet(quiet_);
    for (TREE_LIST_MM_ELEMENT* c : categories_) c->clear_nodes();
    views_->clear_nodes();
}

void ELEMENT_TREE::select_quietly(QTreeWidgetItem* item) {
    const QUIET quiet(quiet_);
    setCurrentItem(item);
}

// Deleting an item takes it out of the tree, and Qt may then make another node current; the guard
// keeps that from showing a view. A category's element must go through remove_element instead, or
// its entry in nodes_ would outlive the node.
void ELEMENT_TREE::remove_node(QTreeWidgetItem* node) {
    const QUIET quiet(quiet_);
    delete node;
}

std::unique_ptr<QMenu> ELEMENT_TREE::popup_menu_for(QTreeWidgetItem* item) {
    auto* node = dynamic_cast<TREE_NODE*>(item);
    return node ? node->popup_menu(*this) : nullptr;
}

void ELEMENT_TREE::show_popup(const QPoint& position) {
    // The menu is the clicked node's: a right press makes it the current
    // node first, so its entries act on the node the user clicked.
    QTreeWidgetItem* item = itemAt(position);
    if (!item) return;
    // Not quiet: a right click on a view's node shows that view as well as opening its menu.
    if (item != currentItem()) setCurrentItem(item);
    std::unique_ptr<QMenu> menu = popup_menu_for(item);
    // exec returns when the menu closes, so the local pointer keeps it alive long enough. The
    // chosen entry may have deleted the node, so item is not used afterwards.
    if (menu) menu->exec(viewport()->mapToGlobal(position));
}

void ELEMENT_TREE::on_item_pressed(QTreeWidgetItem* item) {
    auto* node = dynamic_cast<TREE_NODE*>(item);
    if (!node) return;
    // The itemPressed signal does not tell the button, so the application's present state is read.
    // Left wins when several are down, and with none down the press counts as left.
    const Qt::MouseButtons buttons = QApplication::mouseButtons();
    const int button = buttons & Qt::LeftButton     ? 1
                       : buttons & Qt::RightButton  ? 3
                       : buttons & Qt::MiddleButton ? 2
                                                    : 1;
    node->on_press(*this, button);
}

// Only view nodes react here, so moving to one by keyboard shows it, while element nodes wait for
// a press. A null current node does nothing.
void ELEMENT_TREE::on_current_changed(QTreeWidgetItem* current) {
    if (quiet_) return;
    if (auto* view = dynamic_cast<TREE_VIEW_OBJECT*>(current)) view->show_view(*this);
}

void ELEMENT_TREE::delete_current() {
    // Works on element nodes and leaves categories and views alone. The call reaches the node's
    // own class, so a default machine is still refused.
    if (auto* node = dynamic_cast<TREE_MM_ELEMENT*>(currentItem())) node->delete_element(*this);
}

void ELEMENT_TREE::keyReleaseEvent(QKeyEvent* event) {
    // A held key sends repeated releases; ignoring these deletes one element per stroke instead of
    // one after another.
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat()) {
        delete_current();
        event->accept();
        return;
    }
    QTreeWidget::keyReleaseEvent(event);
}
