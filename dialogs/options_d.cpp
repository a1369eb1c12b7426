/*
 * Builds a settings window from whatever preferences the managers hold, with one tab per manager
 * and one group per section, and writes the edited values back. The editors are filed by
 * preference key in two hashes, which apply() and restore_defaults() walk to find the matching
 * preference again. Edits stay in the widgets until apply() runs. A static guarded pointer records
 * the open window, so make() can reuse it.
 */
#include "dialogs/options_d.h"

#include "dialogs/message_dialogs.h"
#include "settings/options.h"
#include "widgets/icons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

QPointer<OPTIONS_D> OPTIONS_D::open_;

OPTIONS_D* OPTIONS_D::make(OPTIONS* options, QWidget* parent) {
    if (open_) {
        open_->raise();
        open_->activateWindow();
        return open_;
    }
    // The reload comes before the constructor, which copies the preference values into the
    // editors; in the other order the window would show old values.
    options->make();
    auto* window = new OPTIONS_D(options, parent);
    // The window deletes itself when closed, so a caller must not keep the returned pointer beyond
    // that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

OPTIONS_D::OPTIONS_D(OPTIONS* options, QWidget* parent) : QDialog(parent), options_(options) {
    // Set here and not in make(), so a window constructed directly is found by make() as well.
    open_ = this;
    setWindowTitle(QStringLiteral("Settings"));
    setWindowIcon(SHELL_ICONS::pixmap_by_name(QStringLiteral("icon")));
    auto* column = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    column->addWidget(tabs, 1);
    for (const auto& manager : options->preferences().managers()) {
        auto* page = new QWidget(tabs);
        auto* page_column = new QVBoxLayout(page);
        QHash<QString, QFormLayout*> sections;
        for (const auto& preference : manager->preferences()) {
            if (preference->is_hidden()) continue;
            // "Manager.Section.Name": one group per section.
            const QStringList parts = preference->key().split(QLatin1Char('.'));
            // With "A.B.C.D" the section is "B" and the label "C.D". With "A.B" there is no
            // section, so the label is "B" and the group has an empty title.
            const QString section = parts.size() > 2 ? parts.at(1) : QString();
            const QString label = parts.mid(parts.size() > 2 ? 2 : 1).join(QLatin1Char('.'));
            // The lookup inserts a null entry for a new section, and the reference lets the
            // assignment below store the form in the hash. Later preferences of the same section
            // then find that form.
            QFormLayout*& form = sections[section];
            if (!form) {
                auto* group = new QGroupBox(section, page);
                form = new QFormLayout(group);
                page_column->addWidget(group);
            }
            if (auto* b = dynamic_cast<const BOOLEAN_PREFERENCE*>(preference.get())) {
                auto* check = new QCheckBox(label, page);
                check->setChecked(b->value());
                form->addRow(check);
                boxes_.insert(preference->key(), check);
            } else {
                auto* line = new QLineEdit(preference->text(), page);
                form->addRow(label, line);
                fields_.insert(preference->key(), line);
            }
        }
        page_column->addStretch(1);
        tabs->addTab(page, manager->name());
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel |
                                             QDialogButtonBox::RestoreDefaults,
                                         this);
    column->addWidget(buttons);
    // OK closes only after a successful save, so the entries stay on screen when the store could
    // not be written.
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] {
        if (apply()) close();
    });
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { apply(); });
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::close);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            &OPTIONS_D::restore_defaults);
}

OPTIONS_D::~OPTIONS_D() {
    // The comparison keeps one window's destruction from clearing the record of another that was
    // constructed later.
    if (open_ == this) open_ = nullptr;
}

bool OPTIONS_D::apply() {
    PREFERENCE_SET& set = options_->preferences();
    // A key that no longer resolves gives null and is skipped. A boolean is set only when it
    // differs from the box.
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        if (auto* p = dynamic_cast<BOOLEAN_PREFERENCE*>(set.preference(it.key())))
            if (p->value() != it.value()->isChecked()) p->set_value(it.value()->isChecked());
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it)
        if (PREFERENCE* p = set.preference(it.key())) p->set_from_text(it.value()->text());
    // Saving comes after both loops, so one write covers all the edits. If it fails, the
    // preferences in memory still keep the new values.
    if (set.save()) return true;
    ERROR_DIALOG error(QStringLiteral("The settings could not be written to ") + set.store_path(), this);
    error.setWindowTitle(QStringLiteral("Error"));
    error.exec();
    return false;
}

void OPTIONS_D::restore_defaults() {
    PREFERENCE_SET& set = options_->preferences();
    // Defaults come as text, so a box is ticked only when that text is exactly "true".
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        if (PREFERENCE* p = set.preference(it.key()))
            it.value()->setChecked(p->default_text() == QStringLiteral("true"));
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it)
        if (PREFERENCE* p = set.preference(it.key())) it.value()->setText(p->default_text());
}
