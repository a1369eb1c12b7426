// A model made by the model builder and an object-event table filled from
// it by the table's own add operations, for the table's tests.
#pragma once

#include "diagrams/oet.h"
#include "diagrams/oet_actions.h"
#include "editing/event_dispatcher.h"
#include "tests/support/model_builder.h"

#include <QFontMetrics>
#include <QGuiApplication>

struct OET_FIXTURE {
    MODEL_BUILDER model;
    OET table;

    // Element and table column or row in one step.
    MM_OBJECT_TYPE* column(const QString& name) {
        MM_OBJECT_TYPE* o = model.o_type(name);
        table.add_o_type(o);
        return o;
    }
    MM_EVENT* row(const QString& name) {
        MM_EVENT* e = model.event(name);
        table.add_event(e);
        return e;
    }
    template <class M>
    M* cell(M* method) {
        table.add_method(method);
        return method;
    }
    OET_METHOD* cell_of(const MM_METHOD* m) const { return table.cell_of(m, true); }
    OET_O_TYPE* column_of(const MM_OBJECT_TYPE* o) const { return table.o_type_of(o); }
    OET_EVENT* row_of(const MM_ELEMENT* e) const { return table.event_of(e); }
    static int text_width(const QString& s) { return QFontMetrics(QGuiApplication::font()).horizontalAdvance(s); }
};

// Keeps one table in step with the model through the table's notification
// actions, as a view's draw handler does.
class OET_FOLLOWER : public EVENT_DISPATCHER_OBSERVER {
public:
    explicit OET_FOLLOWER(OET& table) : table_(table) {}
    void on_add(MM_ELEMENT* e) override { OET_ACTIONS::on_add(table_, e); }
    void on_delete(MM_ELEMENT* e) override { OET_ACTIONS::on_delete(table_, e); }
    void on_modify(MM_ELEMENT* e) override { OET_ACTIONS::on_modify(table_, e); }

private:
    OET& table_;
};
