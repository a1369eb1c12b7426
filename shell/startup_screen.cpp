/*
 * Builds the start-up dialog, decides whether it appears and acts on the answer. show_if_wanted
 * looks at the stored preference and the first-run state, then runs the dialog in its own event
 * loop. The OK button leads to on_ok, which starts the chosen project command on the main window
 * and afterwards stores both check boxes. Closing the dialog in another way runs no command and
 * stores nothing.
 */
#include "shell/startup_screen.h"

#include "widgets/icons.h"
#include "shell/main_w.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

void set_pixel_size(QWidget* w, int pixels, bool bold = false) {
    // The font is copied, changed and set back, which keeps the widget's family and other font
    // attributes.
    QFont f = w->font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    w->setFont(f);
}

QLabel* spacer(QWidget* parent, int width) {
    auto* l = new QLabel(parent);
    l->setMinimumWidth(width);
    return l;
}

}  // namespace

STARTUP_SCREEN::STARTUP_SCREEN(MAIN_W* window, bool start_maximised, bool first_run)
    : QDialog(window), parent_win(window), main_w(window) {
    setWindowTitle(QString());
    setModal(true);

    picture = new QLabel(this);
    const QPixmap pixmap(SHELL_ICONS::pixmap_file(QStringLiteral("torvale_splash")));
    // A picture that cannot be loaded leaves an empty label without a minimum size, and the dialog
    // is still usable.
    if (!pixmap.isNull()) {
        picture->setPixmap(pixmap);
        picture->setMinimumSize(pixmap.size());
    }
    picture->setAlignment(Qt::AlignCenter);
    slogan = new QLabel(QStringLiteral("TORVALE"), this);
    set_pixel_size(slogan, 20, true);
    version = new QLabel(QStringLiteral("Version ") + PRJ_CST::product_version(), this);
    set_pixel_size(version, 10);
    options = new QLabel(QStringLiteral("Options: "), this);
    set_pixel_size(options, 12, true);
    preferences = new QLabel(QStringLiteral("Preferences: "), this);
    set_pixel_size(preferences, 12, true);
    nieuw_proj = new QRadioButton(QStringLiteral("New Project..."), this);
    open_proj = new QRadioButton(QStringLiteral("Open Project..."), this);
    auto* choice = new QButtonGroup(this);
    choice->addButton(nieuw_proj);
    choice->addButton(open_proj);
    // One button is checked from the start, and in an exclusive group a click can move the check
    // but not clear it, so on_ok finds a choice made.
    nieuw_proj->setChecked(true);
    preferences_c1 = new QCheckBox(QStringLiteral("Show at startup"), this);
    preferences_c2 = new QCheckBox(QStringLiteral("Start Maximised"), this);
    // Without a window or its options the stored preference counts as off. A first run checks both
    // boxes whatever is stored, so OK then saves them as on unless the user clears them.
    const bool show_pref = window && window->options && window->options->option_startscreen_startup().value();
    preferences_c1->setChecked(show_pref || first_run);
    preferences_c2->setChecked(start_maximised || first_run);
    ok_button = new QPushButton(QStringLiteral("OK"), this);
    ok_button->setMinimumSize(40, 20);
    ok_button->setDefault(true);

    auto* main_horizontal_box = new QVBoxLayout(this);
    // Tight enough that the picture and the seven rows fit the fixed size.
    main_horizontal_box->setContentsMargins(5, 5, 5, 5);
    main_horizontal_box->setSpacing(2);
    // With left set, the widgets stay at the left edge and the stretch at the end takes the
    // remaining width; otherwise the empty alignment lets a widget fill its cell.
    auto row = [&](std::initializer_list<QWidget*> widgets, int border, bool left) {
        auto* box = new QHBoxLayout;
        box->setContentsMargins(border, 0, border, 0);
        for (QWidget* w : widgets) box->addWidget(w, 0, left ? Qt::AlignLeft : Qt::Alignment());
        if (left) box->addStretch(1);
        main_horizontal_box->addLayout(box, 1);
    };
    main_horizontal_box->addWidget(picture, 1);
    row({slogan}, 0, false);
    slogan->setAlignment(Qt::AlignCenter);
    row({version}, 0, false);
    version->setAlignment(Qt::AlignCenter);
    row({options}, 10, true);
    row({spacer(this, 40), nieuw_proj, open_proj}, 0, false);
    row({preferences}, 10, true);
    row({spacer(this, 40), preferences_c1, preferences_c2}, 0, false);
    row({spacer(this, 100), ok_button, spacer(this, 100)}, 0, false);

    // Of the 400 pixels of height, the margins take 10 and the seven gaps between the picture and
    // the rows take 14, which leaves 376 for their contents.
    setFixedSize(425, 400);
    connect(ok_button, &QPushButton::clicked, this, &STARTUP_SCREEN::on_ok);
    ok_button->setFocus();
}

void STARTUP_SCREEN::on_ok() {
    // Both boxes are read before the project command runs, so what is stored later is their state
    // at the moment of OK.
    const bool show_again = preferences_c1->isChecked();
    const bool maximised = preferences_c2->isChecked();
    if (nieuw_proj->isChecked()) {
        // Hidden before the command runs, so that the modal screen neither covers nor blocks what
        // the command shows.
        hide();
        if (main_w) main_w->new_project();
    } else if (open_proj->isChecked()) {
        hide();
        if (main_w) main_w->open_project_dialog();
    }
    // Each setter writes the value only when it changes and saves the store.
    if (main_w && main_w->options) {
        main_w->options->set_option_startscreen_startup(show_again);
        main_w->options->set_option_start_maximised(maximised);
    }
    hide();
    accept();
}

bool STARTUP_SCREEN::wanted(const MAIN_W* main_w) {
    if (!main_w) return false;
    const bool pref = main_w->options && main_w->options->option_startscreen_startup().value();
    return pref || main_w->first_time();
}

void STARTUP_SCREEN::show_if_wanted(MAIN_W* main_w) {
    if (!wanted(main_w)) return;
    // wanted lets a first run through without options, so they are tested again here.
    const bool maximised = main_w->options && main_w->options->option_start_maximised().value();
    STARTUP_SCREEN screen(main_w, maximised, main_w->first_time());
    screen.exec();
}
