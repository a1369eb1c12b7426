/*
 * Lets the user edit the sort prefixes in a list widget that serves as the working copy. Adding
 * and removing touch just that widget; close_filters() then replaces the stored prefixes, reloads
 * the tree and accepts the dialog, in that order.
 */
#include "dialogs/preferences_d.h"

#include "settings/options.h"
#include "shell/ports/shell_ports.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// filters_ and tree_ are set before the body runs, so they are ready for overrides such as fill(),
// which reads filters_ without a null check.
PREFERENCES_D::PREFERENCES_D(QWidget* parent, MAIN_EVH* evh, PREFERENCES_FILTERS* filters, ELEMENT_TREE_PORT* tree)
    : ANY_D(parent), filters_(filters), tree_(tree) {
    make_with_title(QStringLiteral("Filter Preferences"), evh);
}

void PREFERENCES_D::build_widgets() {
    move(200, 200);
    resize(250, height());
    filter_list = new QListWidget(this);
    label_1 = new QLabel(QStringLiteral("Add Filter:"), this);
    input_text = new QLineEdit(this);
    add_button = new QPushButton(QStringLiteral("Add"), this);
    remove_button = new QPushButton(QStringLiteral("Remove"), this);
    close_button = new QPushButton(QStringLiteral("Close"), this);
    label_h = new QLabel(QStringLiteral("These prefixes are ignored when sorting elements in the object tree."), this);
    label_h->setWordWrap(true);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the text field
    // would then press one of them.
    for (QPushButton* b : {add_button, remove_button, close_button}) b->setAutoDefault(false);
}

void PREFERENCES_D::build_layout() {
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(label_1, 0);
    row->addWidget(input_text, 1);
    row->addWidget(add_button, 0);
    column->addLayout(row, 0);
    auto* list = new QVBoxLayout;
    list->addWidget(label_h, 1);
    list->addWidget(filter_list, 0);
    list->addWidget(remove_button, 0);
    column->addLayout(list, 0);
    column->addWidget(close_button, 1);
}

void PREFERENCES_D::fill() {
    filter_list->setMinimumHeight(100);
    // Items are appended without clearing first, so a second call would list each prefix twice.
    for (const QString& prefix : filters_->sort_filters()) filter_list->addItem(prefix);
}

void PREFERENCES_D::set_actions() {
    connect(add_button, &QPushButton::clicked, this, &PREFERENCES_D::add_filter);
    connect(remove_button, &QPushButton::clicked, this, &PREFERENCES_D::remove_filter);
    connect(close_button, &QPushButton::clicked, this, &PREFERENCES_D::close_filters);
}

void PREFERENCES_D::add_filter() {
    const QString text = input_text->text();
    // Only an empty text is refused; a prefix that is already listed is added again.
    if (text.isEmpty()) return;
    filter_list->addItem(text);
    input_text->clear();
}

void PREFERENCES_D::remove_filter() {
    const QList<QListWidgetItem*> selected = filter_list->selectedItems();
    if (selected.isEmpty()) return;
    // takeItem() hands the item over to the caller, so it has to be deleted here. With nothing
    // selected the method has already returned.
    delete filter_list->takeItem(filter_list->row(selected.first()));
}

void PREFERENCES_D::close_filters() {
    // An emptied list is stored too: the last prefix can be taken away.
    QStringList& filters = filters_->sort_filters();
    // filters is a reference to the stored list, so clearing and refilling change it in place, in
    // the order shown on screen.
    filters.clear();
    for (int i = 0; i < filter_list->count(); ++i) filters.push_back(filter_list->item(i)->text());
    // The reload must follow the refill, or the tree would sort with an empty list. The tree is
    // optional and may be null.
    if (tree_) tree_->reload();
    accept();
}
