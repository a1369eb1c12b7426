// A model made by the model builder and an object-event table filled from
// it by the table's own add operations, for the table's tests.
#pragma once

#include "diagrams/figures/oet.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/event_dispatcher.h"
#include "diagrams/figures/oet_steps.h"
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

// A main view whose draw handler hears the subject's notifications, with
// the table's steps installed.
struct MAIN_VIEW {
    explicit MAIN_VIEW(EVENT_DISPATCHER_SUBJECT* subject) {
        view = SUB_VIEW_MODEL::make_main_view(steps);
        registration = SCOPED_OBSERVER(subject, view->draw_evh);
    }
    DRAW_HOOKS steps = make_diagram_steps();
    std::unique_ptr<SUB_VIEW_MODEL> view;
    SCOPED_OBSERVER registration;
    OET& table() const { return *view->oet; }
};
