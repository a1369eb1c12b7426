#pragma once

#include "diagrams/draw_w.h"
#include "diagrams/oet_da.h"
#include "diagrams/oet_tb.h"
#include "settings/visible_text.h"

#include <QString>

class OET;
class SUB_VIEW_MODEL;

// The window of the "OET" tab: the OET tool bar above the table's area,
// and the object, event and method texts of the main window's status line.
class OET_W : public DRAW_W {
public:
    OET_W(QWidget* containing_window, MAIN_EVH* main_evh, OET* oet);

    OET* oet;
    QString text_o;
    QString text_ev;
    QString text_met;

    OET_DA* da() const override { return da_; }
    OET_TB* tb() const override { return tb_; }
    void set_oet(OET* table);
    void show_view_model(SUB_VIEW_MODEL* model) override;
    // The names under the pointer, as the status text shows them.
    void set_text_o(const QString& text) { text_o = visible_text(text); }
    void set_text_ev(const QString& text) { text_ev = visible_text(text); }
    void set_text_met(const QString& text) { text_met = visible_text(text); }
    // "Object: " + text_o + " - Event: " + text_ev + " - Method: " + text_met
    // in the main window's status bar.
    void show_status();
    QString status_text() const;

protected:
    void build_widgets() override;

private:
    OET_DA* da_ = nullptr;
    OET_TB* tb_ = nullptr;
};
