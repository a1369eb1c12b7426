/*
 * Lets the user sort object types into a left-out and a chosen list and turns the chosen one into
 * a new or a changed sub-view. The base class builds the widgets and moves items between the
 * lists; the derived dialogs fill the lists, then size the window, and do their work in ok. The
 * lists hold names, not pointers: selected_elements looks each chosen name up in the model again
 * when the user confirms. A new view is made through create_evh, while an existing one is changed
 * directly, which is why the history has to be told about it separately.
 */
#include "dialogs/sub_view_dialogs.h"

#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/edg_o_type.h"
#include "diagrams/figures/sub_view_evh.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/create_evh.h"
#include "editing/main_evh.h"
#include "model/mm_db.h"
#include "widgets/icons.h"
#include "shell/ports/shell_ports.h"
#include "widgets/window_fit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void move_selected(QListWidget* from, QListWidget* to) {
    // In the order of the selection.
    const QList<QListWidgetItem*> chosen = from->selectedItems();
    // The selection is copied before the first item is taken, since taking items changes both the
    // selection and the rows. With rows 1 and 3 selected, the second item is at row 2 once the
    // first is gone, so its row is looked up anew. takeItem gives up ownership and addItem passes
    // it to the other list, so the item moves together with the whole name it keeps.
    for (QListWidgetItem* item : chosen) {
        from->takeItem(from->row(item));
        item->setSelected(false);
        to->addItem(item);
    }
}

QVBoxLayout* bordered_column() {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(7, 7, 7, 7);
    return column;
}

}  // namespace

SUB_VIEW_D::SUB_VIEW_D(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    setWindowIcon(SHELL_ICONS::pixmap_by_name(QStringLiteral("icon")));
    main_list = new QListWidget(this);
    sub_list = new QListWidget(this);
    for (QListWidget* list : {main_list, sub_list}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setMinimumSize(100, 200);
    }
    right_button = new QPushButton(QStringLiteral("=>"), this);
    left_button = new QPushButton(QStringLiteral("<="), this);
    for (QPushButton* b : {right_button, left_button}) b->setMinimumSize(20, 20);
    name_text_field = new QLineEdit(this);
    // ADD_NEW_VIEW reads this field directly, without shown_name, so the limit has to be lifted
    // here for a long typed name to arrive uncut.
    take_names_of_any_length(name_text_field);
    ok_button = new QPushButton(QStringLiteral("OK"), this);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {ok_button, cancel_button}) b->setMinimumSize(75, 24);
    for (QPushButton* b : {right_button, left_button, ok_button, cancel_button}) b->setAutoDefault(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(7, 7, 7, 7);
    auto* lists = new QHBoxLayout;
    QVBoxLayout* left = bordered_column();
    left->addWidget(main_list);
    QVBoxLayout* middle = bordered_column();
    middle->addStretch(1);
    middle->addWidget(right_button);
    middle->addWidget(left_button);
    QVBoxLayout* right = bordered_column();
    right->addWidget(sub_list);
    // The lists share any extra width equally; the column of move buttons gets none.
    lists->addLayout(left, 1);
    lists->addLayout(middle, 0);
    lists->addLayout(right, 1);
    outer->addLayout(lists, 1);
    auto* bottom = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("View Name:"), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bottom->addWidget(label);
    bottom->addWidget(name_text_field, 1);
    bottom->addWidget(ok_button);
    bottom->addWidget(cancel_button);
    outer->addLayout(bottom);

    connect(right_button, &QPushButton::clicked, this, &SUB_VIEW_D::move_right);
    connect(left_button, &QPushButton::clicked, this, &SUB_VIEW_D::move_left);
    // ok is pure virtual in this class, but it runs only on a click, when the derived dialog is
    // complete.
    connect(ok_button, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

void SUB_VIEW_D::set_size() {
    const QSize minimum = minimumSizeHint();
    // The lists are at least 200 high, and the margins above and below them add 4 times 7, so the
    // minimum is at least 228 and it decides the height, not the 150. The 550 holds unless the
    // contents need more width.
    resize(std::max(550, minimum.width()), std::max(150, minimum.height()));
    WINDOW_FIT::fit_to_contents(this);
    name_text_field->setFocus();
}

void SUB_VIEW_D::move_right() { move_selected(main_list, sub_list); }

void SUB_VIEW_D::move_left() { move_selected(sub_list, main_list); }

std::vector<MM_OBJECT_TYPE*> SUB_VIEW_D::selected_elements(MM_DB* db) const {
    std::vector<MM_OBJECT_TYPE*> out;
    if (!db) return out;
    for (int i = 0; i < sub_list->count(); ++i) {
        // item_name gives the whole name; the item's text may be a shortened form that matches no
        // object type. A name the model does not have adds nothing.
        const QString name = item_name(sub_list->item(i));
        for (MM_OBJECT_TYPE* o : db->o_type_list)
            if (o->name() == name) {
                out.push_back(o);
                break;
            }
    }
    return out;
}

// ---------------------------------------------------------------------------

ADD_NEW_VIEW::ADD_NEW_VIEW(MAIN_EVH* evh, ELEMENT_TREE_PORT* tree, QWidget* parent)
    : SUB_VIEW_D(QStringLiteral("Add a new view"), parent), main_evh(evh), tree(tree), mm_db_(evh->mm_db) {
    // The lists are filled before the size is set, as set_size fits the window to its contents.
    // evh must not be null: the initialisers already read its model.
    fill_list();
    set_size();
}

void ADD_NEW_VIEW::fill_list() {
    if (!mm_db_) return;
    for (MM_OBJECT_TYPE* o : mm_db_->o_type_list) add_name_item(main_list, o->name());
}

void ADD_NEW_VIEW::ok() {
    const QString name = name_text_field->text();
    if (name.isEmpty()) return;
    // Only the name is required; with an empty right list the view is made from an empty choice.
    main_evh->create_evh->create_sub_view(name, selected_elements(mm_db_));
    // The new view's node, selected, shows the view.
    if (tree) tree->select_last_view();
    accept();
}

// ---------------------------------------------------------------------------

MODIFY_SUB_VIEW::MODIFY_SUB_VIEW(SUB_VIEW_MODEL* view, MAIN_EVH* evh, ELEMENT_TREE_PORT* tree, QWidget* parent)
    : SUB_VIEW_D(QStringLiteral("Modify a SubView view"), parent), view(view), main_evh(evh), tree(tree) {
    shown_name.show(name_text_field, view->title);
    fill_lists();
    set_size();
}

void MODIFY_SUB_VIEW::fill_lists() {
    SUB_VIEW_MODEL* model = view;
    // With another kind of handler the cast gives null, and both lists stay empty.
    auto* handler = dynamic_cast<SUB_VIEW_EVH*>(model->draw_evh);
    MM_DB* db = handler ? handler->mm_db : nullptr;
    if (!db || !model->edg_db) return;
    // The chosen types come from the view's figures, in figure order, and the rest from the model,
    // in model order. With types A, B and C and a figure for B only, the right list holds B and
    // the left one A and C. A view without figures has every type on the left.
    if (model->edg_db->o_type_list.count() > 0) {
        for (EDG_O_TYPE* f : model->edg_db->o_type_list) add_name_item(sub_list, f->mm_element->name());
        for (MM_OBJECT_TYPE* o : db->o_type_list)
            if (!handler->shows_o_type(o->id)) add_name_item(main_list, o->name());
    } else {
        for (MM_OBJECT_TYPE* o : db->o_type_list) add_name_item(main_list, o->name());
    }
}

void MODIFY_SUB_VIEW::apply_elements() {
    auto* handler = dynamic_cast<SUB_VIEW_EVH*>(view->draw_evh);
    if (!handler) return;
    // Passes on the complete choice in the order of the right list, not just what was added or
    // removed.
    handler->change_o_types(selected_elements(handler->mm_db));
}

void MODIFY_SUB_VIEW::ok() {
    // An untouched field gives back the full title, so confirming a change of types alone does not
    // replace a long title with its shortened form.
    const QString name = shown_name.read(name_text_field);
    view->set_title(name);
    apply_elements();
    // A view's change is no command: the project stays modified until saved.
    if (COMMAND_HISTORY* history = main_evh->history) history->mark_changed_outside();
    // Its node shows the new title, and the diagrams the view.
    if (tree) tree->show_changed_view(view);
    accept();
}
