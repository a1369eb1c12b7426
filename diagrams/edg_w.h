#pragma once

#include "diagrams/draw_w.h"
#include "diagrams/edg_da.h"
#include "diagrams/edg_tb.h"

class EDG_DB;
class SUB_VIEW_MODEL;

// The window of the "EDG" tab: the EDG tool bar above the graph's area.
class EDG_W : public DRAW_W {
public:
    EDG_W(QWidget* parent, MAIN_EVH* main_evh, EDG_DB* edg_db);

    QWidget* any_w;
    EDG_DB* edg_db;

    EDG_DA* da() const override { return da_; }
    EDG_TB* tb() const override { return tb_; }
    // The window and its area show this graph.
    void set_edg_db(EDG_DB* db);
    void show_view_model(SUB_VIEW_MODEL* model) override;

protected:
    void build_widgets() override;

private:
    EDG_DA* da_ = nullptr;
    EDG_TB* tb_ = nullptr;
};
