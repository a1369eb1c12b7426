// "Generate Report...": a plain-text description of the model, one block per
// object type with the sections the user chose, the object types in
// alphabetical order or in the order of the main view's object-event table.
#pragma once

#include "dialogs/any_d.h"
#include "reports/project_file_dialogs.h"

#include <QDateTime>
#include <QString>

class SHELL_MESSAGES;
class MM_DB;
class MM_METHOD;
class MM_OBJECT_TYPE;
class OET;
class QCheckBox;
class QPushButton;
class QRadioButton;

class REPORT {
public:
    // The model and the main view's table, whose columns and rows give the
    // OET order and the order of the methods.
    REPORT(MM_DB* db, OET* main_oet) : mm_db(db), oet(main_oet) {}

    MM_DB* mm_db;
    OET* oet;
    bool description = true;
    bool constraints = true;
    bool attributes = true;
    bool dependents = true;
    bool masters = true;
    bool super_types = true;
    bool sub_types = true;
    bool methods = true;
    bool method_detail = false;
    bool comments = true;
    bool alpha = false;
    bool oet_order = false;

    // The whole report as of the moment (local time), lines ended by "\n".
    QString text(const QDateTime& moment) const;
    // Writes the report of now whole, UTF-8 with CR LF line ends; an old
    // file stays as it was when the new one cannot be written. False then.
    bool generate(const QString& file_name) const;

    // The text with n tabs before each of its lines.
    static QString indented(const QString& text, int n);

private:
    void write_object_type(QString& out, const MM_OBJECT_TYPE* o_type) const;
    // The object type's methods grouped by the rows of the table.
    std::vector<const MM_METHOD*> methods_in_order(const MM_OBJECT_TYPE* o_type) const;
};

// "Report generation options": which sections, which order.
class SELECT_REPORT_OPTIONS_D : public ANY_D {
    Q_OBJECT
public:
    SELECT_REPORT_OPTIONS_D(MAIN_EVH* evh, REPORT* report, QWidget* parent);

    REPORT* report;
    QCheckBox *description = nullptr, *constraints = nullptr, *attributes = nullptr, *dependents = nullptr,
              *masters = nullptr, *supertypes = nullptr, *subtypes = nullptr, *methods = nullptr,
              *method_detail = nullptr, *comments = nullptr;
    QPushButton *ok_button = nullptr, *cancel_button = nullptr;
    QRadioButton *alpha = nullptr, *oet = nullptr;
    bool is_ok = false;

    void build_widgets() override;
    void build_layout() override;
    void fill() override;
    void set_actions() override;
    void apply_choices();
};

// "Choose file to save report to:": the report file, then the report.
class SELECT_REPORT_DIR_D : public SAVE_DIALOG {
    Q_OBJECT
public:
    // A file that cannot be written is named in an error dialog of the
    // messages (none when null), modal to the window.
    SELECT_REPORT_DIR_D(QWidget* window, REPORT* report, SHELL_MESSAGES* messages);
    QWidget* window;
    REPORT* report;
    SHELL_MESSAGES* messages;
    QString extension() const override { return QStringLiteral(".txt"); }
    // Writes the report; an error dialog names a file that cannot be written.
    void save(const QString& file_name) override;
};

// The whole command for the handler's model, with the table's order of the
// main view: options, file, report.
void generate_text_report(QWidget* window, MAIN_EVH* evh, OET* table, SHELL_MESSAGES* messages);
