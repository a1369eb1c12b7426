// A real engine on a model of its own for the dialogs, with the scripted
// dialog port (refused names and error dialogs are recorded) and helpers to
// type into a dialog and to check that a change is one step of the history.
#pragma once

#include "editing/create_evh.h"
#include "editing/update_evh.h"
#include "model/mm_db.h"
#include "tests/support/fake_ports.h"
#include "tests/support/model_dump.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

struct DIALOG_FIXTURE : ENGINE_FIXTURE {
    // The names given to the naming check, in order.
    QStringList checked;
    DIALOG_FIXTURE() {
        // Object types come with their creating and ending events and methods.
        options().set_option_default_cr_e_events(true);
        options().set_option_default_cr_e_methods(true);
        dialogs.code_gen_rule = [this](const QString& name) {
            checked << name;
            return !name.startsWith(QStringLiteral("bad"));
        };
    }
    OPTIONS& options() { return *window.options; }
    MM_OBJECT_TYPE* o_type(const QString& name) {
        evh->create_evh->create_o_type(0, name, "cr_" + name, "end_" + name);
        return AS_SEARCH_O_TYPE_BY_NAME(db.get()).search(name);
    }
    MM_EVENT* event(const QString& name) { return AS_SEARCH_EVENT_BY_NAME(db.get()).search(name); }
    MM_ROLE_FSM* default_fsm(MM_OBJECT_TYPE* o) { return o->fsm_list.first(); }
    MM_STATE* state(MM_ROLE_FSM* f, const QString& name) { return evh->retrieve_evh->state_by_name(name, f); }
    QString model() { return dump_model(*db); }
    int steps() { return evh->history->count(); }

    // The change since before is exactly one entry of the history, which
    // Undo takes back and Redo brings again.
    void expect_one_step(const QString& before, int steps_before) {
        const QString after = model();
        EXPECT_NE(after, before) << "nothing changed";
        ASSERT_EQ(steps(), steps_before + 1);
        ASSERT_TRUE(evh->history->undo());
        EXPECT_EQ(model(), before);
        ASSERT_TRUE(evh->history->redo());
        EXPECT_EQ(model(), after);
    }
};

// Replaces the field's text as typed and presses Enter in it.
inline void type_and_enter(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Clicks a radio button or check box on its indicator.
inline void pick(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
