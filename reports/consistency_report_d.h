// The model-consistency report: whether every event is owned, whether every
// object type can be created and ended (and, when abstract, has sub types),
// and whether object types that share owned events are related.
#pragma once

#include "reports/report_d.h"

class MM_DB;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The three consistency sections, written into any report: the
// consistency report and the code-generator report share them.
class CONSISTENCY_SECTIONS {
public:
    static void write(REPORT_D& report, const MM_DB* db);
    static void check_events(REPORT_D& report, const MM_DB* db);
    static void check_objects(REPORT_D& report, const MM_DB* db);
    static void check_contract_rule(REPORT_D& report, const MM_DB* db);

    // One section: its heading, then "OK" when the text is empty, or the
    // text and a line break.
    static void write_section(REPORT_D& report, const QString& heading, const QString& text);
};

// Shown beside the other windows; it holds only its text, so it may stay
// open while the model changes.
class CONSISTENCY_REPORT_D : public REPORT_D {
    Q_OBJECT
public:
    CONSISTENCY_REPORT_D(const QString& title, MAIN_EVH* evh, QWidget* parent = nullptr);

    QVBoxLayout* form = nullptr;
    QLabel* label = nullptr;
    QPushButton* ok_button = nullptr;
    QString remarks;

    void build_widgets() override;
    void build_layout() override;
    void set_actions() override;

    // Makes the report titled "Consistency report" and shows it beside the
    // parent at the pointer; it deletes itself when closed.
    static CONSISTENCY_REPORT_D* show_report(MAIN_EVH* evh, QWidget* parent);
};
