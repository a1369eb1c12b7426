// Base of the read-only report dialogs: a rich-text area and four character
// formats for headings, positive verdicts, problems and plain text.
#pragma once

#include "dialogs/any_d.h"

#include <QString>
#include <QTextCharFormat>

#include <utility>
#include <vector>

class QTextEdit;

class REPORT_D : public ANY_D {
    Q_OBJECT
public:
    REPORT_D(QWidget* parent = nullptr);

    QTextEdit* report_text = nullptr;
    QTextCharFormat default_format;
    QTextCharFormat ok_format;
    QTextCharFormat not_ok_format;
    QTextCharFormat header_format;

    // Collects a piece of plain text in one of the formats.
    void append(const QString& text, const QTextCharFormat& format);
    // Puts the collected pieces into the area in one step, each line in
    // its visible form (visible_lines).
    void put_text();
    // The Ok button's callback: closes the dialog.
    void close_report() { accept(); }

protected:
    // Calls the heir's steps through the dialog base; the heir's layout
    // step places report_text with lay_out_report.
    void make(const QString& title, MAIN_EVH* evh) { make_with_title(title, evh); }
    // The shared layout: label, text area, Ok button, extra button.
    void lay_out_report(QWidget* label, QWidget* ok_button, QWidget* extra_button, int width, int height);

private:
    std::vector<std::pair<QString, QTextCharFormat>> pending_;
};
