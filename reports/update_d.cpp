/*
 * Announces a new version in a modal report and starts the download if the user asks for it.
 * announce queues the texts, shows them with put_text, waits in exec and then looks at
 * update_chosen.
 */
#include "reports/update_d.h"

#include <QLabel>
#include <QPushButton>

UPDATE_D::UPDATE_D(MAIN_EVH* evh, QWidget* parent) : REPORT_D(parent) {
    make(QStringLiteral("Update report"), evh);
}

void UPDATE_D::build_widgets() {
    label = new QLabel(QStringLiteral("Update report"), this);
    ok_button = new QPushButton(QStringLiteral("Ok"), this);
    update_button = new QPushButton(QStringLiteral("Update now"), this);
}

void UPDATE_D::build_layout() {
    lay_out_report(label, ok_button, update_button, 400, 400);
}

void UPDATE_D::set_actions() {
    connect(ok_button, &QPushButton::clicked, this, [this] { close_report(); });
    connect(update_button, &QPushButton::clicked, this, [this] {
        // Set before closing, as announce reads it once exec returns; the Ok button closes without
        // touching it.
        update_chosen = true;
        close_report();
    });
}

void UPDATE_D::announce(MAIN_EVH* evh, QWidget* parent, const QString& version_line, const QString& notes,
                        std::function<void()> download) {
    UPDATE_D dialog(evh, parent);
    // An empty function is not queued, because calling one would throw.
    if (download) dialog.update_actions.push_back(std::move(download));
    dialog.append(QStringLiteral("There is a new  version of torvale available:\n"), dialog.header_format);
    dialog.append(version_line + QStringLiteral("\n"), dialog.header_format);
    dialog.append(notes, dialog.default_format);
    dialog.put_text();
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
    if (dialog.update_chosen)
        for (const auto& action : dialog.update_actions) action();
}
