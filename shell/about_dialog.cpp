/*
 * Builds and runs the about box. The constructor creates the widgets, arranges them in nested
 * layouts, fills in the text and only then chooses the size; show_about wraps this in one blocking
 * call. The version texts come from PRJ_CST.
 */
#include "shell/about_dialog.h"

#include "settings/prj_cst.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ABOUT_DIALOG::ABOUT_DIALOG(QWidget* parent) : QDialog(parent) {
    pixmap = new QLabel(this);
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this);
    const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const QPixmap picture = icon.pixmap(extent, extent);
    pixmap->setPixmap(picture);
    // A pixmap's size is in device pixels, a widget's in logical ones: a 64-pixel picture with a
    // ratio of 2 needs a label of 32.
    pixmap->setMinimumSize(picture.size() / picture.devicePixelRatio());
    message_label = new QLabel(this);
    message_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps the line breaks of about_text and stops the label from guessing at rich
    // text.
    message_label->setTextFormat(Qt::PlainText);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    ok_button = new QPushButton(QStringLiteral("OK"), this);
    ok_button->setMinimumSize(75, 24);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(7, 7, 7, 7);
    outer->addSpacing(21);
    auto* icon_column = new QVBoxLayout;
    icon_column->setContentsMargins(7, 7, 7, 7);
    icon_column->addWidget(pixmap, 0);
    // The stretch takes the spare height, so the icon stays at the top beside the first line.
    icon_column->addStretch(1);
    outer->addLayout(icon_column, 0);
    outer->addSpacing(28);
    auto* text_column = new QVBoxLayout;
    text_column->setSpacing(7);
    text_column->addWidget(message_label, 1);
    text_column->addWidget(separator, 0);
    auto* button_row = new QHBoxLayout;
    button_row->addStretch(1);
    button_row->addWidget(ok_button);
    text_column->addLayout(button_row, 0);
    outer->addLayout(text_column, 1);

    // Enter and Escape both close the box through OK.
    ok_button->setDefault(true);
    ok_button->setAutoDefault(true);
    setWindowTitle(QStringLiteral("About TORVALE"));
    // The text must be in place before the resize below, since minimumSizeHint measures the label
    // with it.
    message_label->setText(about_text());
    // 400 by 150, higher when the text needs more.
    resize(QSize(400, 150).expandedTo(minimumSizeHint()));
}

// Joins version and subversion with a dot: "2.7" and "15" show as "Version: 2.7.15".
QString ABOUT_DIALOG::about_text() {
    return QStringLiteral("TORVALE\n\nVersion: ") + PRJ_CST::product_version() + QStringLiteral(".") +
           PRJ_CST::product_subversion() + QStringLiteral("\nBuild: ") + PRJ_CST::product_build() +
           QStringLiteral("\n\nContacts:\n"
                          "Method questions: method@torvale.org\n"
                          "Tool questions: tool@torvale.org\n"
                          "\nCredits:\n"
                          "The TORVALE project's developers\n"
                          "The users who sent reports and models\n"
                          "\nMade by the TORVALE project\n") +
           PRJ_CST::help_web_address();
}

void ABOUT_DIALOG::show_about(QWidget* parent) {
    // The box can live on the stack because exec returns only after it is closed; the dialog's
    // result is not used.
    ABOUT_DIALOG box(parent);
    box.exec();
}
