/*
 * Gives the report dialogs their text area, formats and layout, and fills the area from a queue.
 * Heirs call append for each piece and then put_text, which moves the queue to the end of the
 * document; until then nothing appended can be seen.
 */
#include "reports/report_d.h"

#include "settings/visible_text.h"

#include <QLabel>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

REPORT_D::REPORT_D(QWidget* parent) : ANY_D(parent) {
    report_text = new QTextEdit(this);
    const QFont base = report_text->font();
    default_format.setFont(base);
    default_format.setForeground(QColor::fromRgbF(0, 0, 0));
    QFont bold = base;
    bold.setBold(true);
    ok_format.setFont(bold);
    ok_format.setForeground(QColor::fromRgbF(0, 0.5, 0));
    not_ok_format.setFont(bold);
    not_ok_format.setForeground(QColor::fromRgbF(1, 0, 0));
    QFont larger = bold;
    // A font sized in pixels has no point size (Qt gives -1), so the unit in use is enlarged: 13
    // pixels become 15, 10 points become 12.
    if (larger.pixelSize() > 0)
        larger.setPixelSize(larger.pixelSize() + 2);
    else
        larger.setPointSizeF(larger.pointSizeF() + 2);
    header_format.setFont(larger);
    header_format.setForeground(QColor::fromRgbF(0, 0, 0));
}

void REPORT_D::append(const QString& text, const QTextCharFormat& format) { pending_.emplace_back(text, format); }

void REPORT_D::put_text() {
    QTextCursor cursor(report_text->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // Each line as windows show it: a quoted name of any length costs the
    // area what it shows.
    for (const auto& [text, format] : pending_) cursor.insertText(visible_lines(text), format);
    cursor.endEditBlock();
    // A later put_text then adds only what was appended since.
    pending_.clear();
}

// The label and the extra button may be null, the Ok button may not. The text area alone stretches
// with the dialog.
void REPORT_D::lay_out_report(QWidget* label, QWidget* ok_button, QWidget* extra_button, int width, int height) {
    auto* form = new QVBoxLayout(this);
    form->setSpacing(10);
    if (auto* l = qobject_cast<QLabel*>(label)) l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (label) form->addWidget(label, 0);
    report_text->setReadOnly(true);
    report_text->setMinimumSize(100, 300);
    form->addWidget(report_text, 1);
    ok_button->setMinimumSize(75, 24);
    form->addWidget(ok_button, 0);
    if (extra_button) form->addWidget(extra_button, 0);
    resize(width, height);
    ok_button->setFocus();
}
