/*
 * Drives a main handler with a fake window and observers to pin down notification order, idle
 * redraws, database replacement and the undo/redo history. The history tests make commands with
 * COMMAND::make, execute them and then move the cursor through the window's undo and redo or the
 * history's own. The test commands add a delta to one shared counter, often a distinct power of
 * ten, so a single number tells which of them are applied. Counter, trace, cursor index, captions
 * and the modified mark are then compared. Commands made with is_new false change the counter
 * without entering the history, which is how group members are built.
 */
#include "editing/command.h"
#include "editing/create_evh.h"
#include "tests/support/fake_ports.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A shared counter that the test commands change; each command adds its delta
// and can be told to refuse its change or its undo.
struct COUNTER_MODEL {
    // Sum of the deltas in force. With deltas 1, 10, 100 and 1000, a value of 1101 would mean that
    // only the step of 10 is missing.
    int value = 0;
    // Holds successful runs and undos in the order they happened. A refusal adds no line, so an
    // unchanged trace proves that nothing ran.
    std::vector<QString> trace;
};

// Undo subtracts exactly what do added, so a matched pair leaves the counter as it was. A counter
// that is off therefore points to a step run or undone once too often.
class STEP : public ATOMIC_COMMAND {
public:
    // The counter is borrowed and must outlive every run and undo of the command. Passing is_new
    // as false keeps the step out of the history when it is executed.
    STEP(MAIN_EVH* evh, MM_ELEMENT* label, bool is_new, COUNTER_MODEL* model, int delta)
        : ATOMIC_COMMAND(evh, label, is_new), model_(model), delta_(delta) {}
    // Both flags can be flipped between calls, so a step can run once and then refuse its redo, or
    // refuse an undo and accept the next one.
    bool refuse_do = false;
    bool refuse_undo = false;

    void do_execute() override {
        // The refusal is decided before the counter is touched, so a refused run leaves neither a
        // change nor a trace line behind.
        if (refuse_do) {
            error->set_error(ERROR_CST::o_type_name_exists_msg(), mm_element, mm_element->name());
        } else {
            model_->value += delta_;
            model_->trace.push_back("do " + mm_element->name());
        }
        // The choice depends on the shared error, not on refuse_do: an error left from an earlier
        // command would be announced here unless it was cleared before the run.
        main_evh->announce_add(error->no_error() ? mm_element : error);
    }
    void do_undo() override {
        // Returning before the subtraction keeps the step applied, which is what lets the history
        // leave its cursor in place.
        if (refuse_undo) {
            error->set_error(ERROR_CST::unknown_o_type_msg(), mm_element, mm_element->name());
            return;
        }
        model_->value -= delta_;
        model_->trace.push_back("undo " + mm_element->name());
    }
    // Built from the element's current name at each call, so a rename shows in the next caption
    // that is computed.
    QString description() const override { return "Step " + mm_element->name(); }

private:
    COUNTER_MODEL* model_;
    int delta_;
};

class GROUP : public COMPLEX_COMMAND {
public:
    using COMPLEX_COMMAND::COMPLEX_COMMAND;
    // The emptiness test comes before first() is dereferenced. A group of A, B and C reads "Step
    // A", which makes it look like its first member in captions.
    QString description() const override { return commands->is_empty() ? QString() : commands->first()->description(); }
};

// A command that notes, in a list that outlives the model, when it is
// deleted; it makes helpers of its own class on other elements.
class COUNTED_STEP : public ATOMIC_COMMAND {
public:
    using ATOMIC_COMMAND::ATOMIC_COMMAND;
    ~COUNTED_STEP() override {
        // Uses the copied name because the element may already be destroyed at this point: the
        // fixture's labels go before its engine. The list is optional, since a new helper has none
        // until helper_on hands it over.
        if (gone) gone->push_back(label_);
    }
    // Shared ownership keeps the list alive after the test body has dropped its own handle, while
    // commands still in the history are deleted later by the fixture's teardown.
    std::shared_ptr<QStringList> gone;
    QString description() const override { return "Counted " + label_; }
    // Asking again for the same element returns the same helper, so setting the list again changes
    // nothing. A helper can make helpers in turn, and each passes the list on.
    COUNTED_STEP* helper_on(MM_ELEMENT* e) {
        COUNTED_STEP* h = helper<COUNTED_STEP>(e);
        h->gone = gone;
        return h;
    }

private:
    // Base classes are initialised before members, so mm_element is already set when the name is
    // copied here.
    QString label_ = mm_element ? mm_element->name() : QString();
};

// A command with nothing to do, of the form that shared steps and helpers
// take; it shows its helper on an element.
class PLAIN_STEP : public ATOMIC_COMMAND {
public:
    using ATOMIC_COMMAND::ATOMIC_COMMAND;
    QString description() const override { return "Plain " + mm_element->name(); }
    PLAIN_STEP* helper_on(MM_ELEMENT* e) { return helper<PLAIN_STEP>(e); }
};

// Members are destroyed in reverse order: labels first, then the counter, then the engine. A
// command that lives until the engine goes must therefore not touch its element or the counter in
// its destructor.
struct HistoryFixture : ::testing::Test {
    ENGINE_FIXTURE engine;
    COUNTER_MODEL model;
    std::vector<std::unique_ptr<MM_COMMENT>> labels;

    MM_COMMENT* label(const QString& name) {
        // Each comment sits behind its own pointer, so addresses given to commands stay valid when
        // the vector grows. Numbers start at 1, as the size is read before the push.
        labels.push_back(std::make_unique<MM_COMMENT>(static_cast<int>(labels.size()) + 1));
        labels.back()->set_name(name);
        return labels.back().get();
    }
    // Only makes the step. Pass is_new as false for a group member, otherwise it would be recorded
    // by itself as well as through its group.
    STEP* step(const QString& name, int delta = 1, bool is_new = true) {
        return COMMAND::make<STEP>(engine.evh.get(), label(name), is_new, &model, delta);
    }
    // The step is returned after it has run, so that a test can still set refuse_undo or rename
    // its element.
    STEP* run(const QString& name, int delta = 1) {
        STEP* s = step(name, delta);
        s->execute();
        return s;
    }
    MAIN_WINDOW_PORT& w() { return engine.window; }
    MM_DB* db() { return engine.db.get(); }
    QStringList history_names() {
        QStringList out;
        for (COMMAND* c : engine.history()) out << c->description();
        return out;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Observers and the idle redraw.

TEST(EngineCore, ObserversAreToldInRegistrationOrderOncePerObserverEntry) {
    ENGINE_FIXTURE engine;
    std::vector<QString> log;
    RECORDING_OBSERVER tree(&log, "tree "), window(&log, "window "), view(&log, "view ");
    MAIN_EVH& evh = *engine.evh;
    // Empties the list first, so that the log holds nothing but what the four registrations below
    // receive.
    evh.observers.clear();
    evh.add_observer(&tree);
    evh.add_observer(&window);
    evh.add_observer(&view);
    evh.add_observer(&tree);  // twice: told twice
    MM_COMMENT c(1);
    evh.notify_add(&c);
    evh.notify_modify(&c);
    // The error object is an element too and takes the same path as the comment, which is why it
    // is logged as ERROR.
    evh.notify_delete(evh.error);
    // Four registrations times three notifications give twelve lines; tree stands first and last
    // in each set of four because it was added at both ends.
    const std::vector<QString> expected = {"tree add:COMMENT",    "window add:COMMENT",  "view add:COMMENT",
                                           "tree add:COMMENT",    "tree modify:COMMENT", "window modify:COMMENT",
                                           "view modify:COMMENT", "tree modify:COMMENT", "tree delete:ERROR",
                                           "window delete:ERROR", "view delete:ERROR",   "tree delete:ERROR"};
    EXPECT_EQ(log, expected);
}

// An observer that runs an action each time it is told of an addition.
class ACTING_OBSERVER : public RECORDING_OBSERVER {
public:
    using RECORDING_OBSERVER::RECORDING_OBSERVER;
    std::function<void()> action;
    void on_add(MM_ELEMENT* e) override {
        // Logs before acting, so an observer that removes itself in its action still leaves the
        // line for the call it was handling.
        RECORDING_OBSERVER::on_add(e);
        if (action) action();
    }
};

TEST(EngineCore, ObserversLeaveSafelyEvenDuringANotification) {
    ENGINE_FIXTURE engine;
    MAIN_EVH& evh = *engine.evh;
    evh.observers.clear();
    std::vector<QString> log;
    ACTING_OBSERVER first(&log, "first "), second(&log, "second ");
    RECORDING_OBSERVER third(&log, "third "), late(&log, "late ");
    evh.add_observer(&first);
    evh.add_observer(&second);
    evh.add_observer(&third);
    // While told, first removes itself and third; second adds late.
    first.action = [&] {
        evh.remove_observer(&first);
        evh.remove_observer(&third);
    };
    second.action = [&] { evh.add_observer(&late); };
    MM_COMMENT c(1);
    // The list changes while it is being walked. The third observer is removed before its turn and
    // must be skipped, and the late one is added too late to hear this notification, so just two
    // lines appear.
    evh.notify_add(&c);
    EXPECT_EQ(log, (std::vector<QString>{"first add:COMMENT", "second add:COMMENT"}));
    // The survivors keep their order, and the late observer has been appended at the end.
    EXPECT_EQ(evh.observers, (std::vector<EVENT_DISPATCHER_OBSERVER*>{&second, &late}));

    log.clear();
    second.action = nullptr;
    evh.remove_observer(&third);  // not registered: nothing happens
    evh.notify_modify(&c);
    EXPECT_EQ(log, (std::vector<QString>{"second modify:COMMENT", "late modify:COMMENT"}));

    // A scoped registration ends with its scope, and moves with its holder.
    log.clear();
    {
        SCOPED_OBSERVER outer;
        {
            SCOPED_OBSERVER inner(&evh, &third);
            EXPECT_TRUE(evh.has_observer(&third));
            // The move hands the registration over, so the end of the inner scope must not
            // unregister the third observer. If it did, the deletion below would not reach it.
            outer = std::move(inner);
        }
        EXPECT_TRUE(outer.active());
        evh.notify_delete(&c);
    }
    // The holder's destructor has removed the entry, although nothing in the test called
    // remove_observer for it.
    EXPECT_FALSE(evh.has_observer(&third));
    EXPECT_EQ(log, (std::vector<QString>{"second delete:COMMENT", "late delete:COMMENT", "third delete:COMMENT"}));
}

TEST(EngineCore, ObserversAreToldOfANewDatabaseWhileTheOldOneStillExists) {
    // Declared before the engine and therefore destroyed after it: the handler keeps a bare
    // pointer to this observer.
    struct DB_WATCHER : RECORDING_OBSERVER {
        MAIN_EVH* evh = nullptr;
        std::vector<std::pair<MM_DB*, MM_DB*>> replaced;
        MM_DB* in_use_when_told = nullptr;
        int old_types_when_told = -1;
        void on_mm_db_replaced(MM_DB* old_db, MM_DB* new_db) override {
            replaced.emplace_back(old_db, new_db);
            // Noted inside the callback to fix the order of the steps: observers are told first,
            // and only then does the handler switch databases.
            in_use_when_told = evh->mm_db;
            // Reading a list of the old database here shows that its contents are still in place
            // while observers are told.
            old_types_when_told = old_db->o_type_list.count();
        }
    } watcher;
    ENGINE_FIXTURE engine;
    watcher.evh = engine.evh.get();
    engine.evh->add_observer(&watcher);
    MM_DB* old_db = engine.db.get();
    // One object type marks the old database. The new one has none, so the count of 1 seen in the
    // callback can only come from the old one.
    engine.evh->create_evh->add_o_type(0, "Customer");
    auto fresh = std::make_unique<MM_DB>();
    engine.evh->set_mm_db(fresh.get());
    ASSERT_EQ(watcher.replaced.size(), 1u);
    EXPECT_EQ(watcher.replaced[0], std::make_pair(old_db, fresh.get()));
    EXPECT_EQ(watcher.in_use_when_told, old_db);
    EXPECT_EQ(watcher.old_types_when_told, 1);
    // The history is the new database's, unmodified and empty.
    EXPECT_EQ(engine.evh->history->commands(), fresh->command_list);
    EXPECT_FALSE(engine.evh->history->modified);
    EXPECT_FALSE(engine.window.modified);
    EXPECT_FALSE(engine.window.undo_entry.enabled);
    engine.evh->set_mm_db(fresh.get());  // the same database again: nobody is told
    EXPECT_EQ(watcher.replaced.size(), 1u);
    engine.evh->set_mm_db(old_db);
    engine.db.swap(fresh);
}

TEST(EngineCore, OneRedrawIsQueuedPerBurstOfChanges) {
    ENGINE_FIXTURE engine;
    MM_COMMENT c(1);
    engine.evh->announce_add(&c);
    engine.evh->announce_modify(&c);
    engine.evh->request_idle_redraw();
    EXPECT_EQ(engine.window.idle_queue.size(), 1u);
    // The flag means that a redraw is already queued, so three requests make one job. It has to
    // drop when the job runs, otherwise the deletion below would queue nothing and the redraw
    // count would stay at 1.
    EXPECT_TRUE(engine.evh->idle_redraw_set);
    engine.window.go_idle();
    EXPECT_EQ(engine.window.redraws, 1);
    EXPECT_FALSE(engine.evh->idle_redraw_set);
    engine.evh->announce_delete(&c);
    engine.window.go_idle();
    EXPECT_EQ(engine.window.redraws, 2);
}

TEST(EngineCore, NewDatabaseReachesEverySubHandlerAndTheStateMachineHandler) {
    struct FAKE_FSM : FSM_HANDLER_PORT {
        MM_DB* db = nullptr;
        void set_mm_db(MM_DB* d) override { db = d; }
    } fsm;
    ENGINE_FIXTURE engine;
    // Plugged in with a null database and before the replacement, so the pointer checked at the
    // end can only have come from set_mm_db.
    engine.evh->fsm_evh = &fsm;
    MM_DB fresh;
    engine.evh->set_mm_db(&fresh);
    const GENERAL_EVH* subs[] = {reinterpret_cast<GENERAL_EVH*>(engine.evh->create_evh), engine.evh->retrieve_evh,
                                 reinterpret_cast<GENERAL_EVH*>(engine.evh->update_evh),
                                 reinterpret_cast<GENERAL_EVH*>(engine.evh->delete_evh)};
    for (const GENERAL_EVH* s : subs) EXPECT_EQ(s->mm_db, &fresh);
    EXPECT_EQ(engine.evh->mm_db, &fresh);
    EXPECT_EQ(fsm.db, &fresh);
    EXPECT_TRUE(engine.error().no_error());
}

TEST(EngineCore, RetrievalLookups) {
    ENGINE_FIXTURE engine;
    MM_OBJECT_TYPE o(1, "Order");
    RETRIEVE_EVH& r = *engine.evh->retrieve_evh;
    // An object type without machines gives null, so callers have to test the result.
    EXPECT_EQ(r.first_fsm(&o), nullptr);
    MM_ROLE_FSM def(2, "Default", &o), calc(3, "Calc", &o);
    o.add_fsm(&def);
    EXPECT_EQ(r.first_fsm(&o), &def);
    // The one machine attached so far is not marked as calculated, and null is the answer for that
    // as well.
    EXPECT_EQ(r.calculated_fsm(&o), nullptr);
    calc.set_calculated();
    o.add_fsm(&calc);
    EXPECT_EQ(r.calculated_fsm(&o), &calc);
    MM_STATE a(4, "exists", &def), b(5, "exists", &def);
    def.add_state(&a);
    def.add_state(&b);
    EXPECT_EQ(r.state_by_name("exists", &def), &b);  // the last of equal names
    // Names are matched with regard to case.
    EXPECT_EQ(r.state_by_name("Exists", &def), nullptr);
}

// ---------------------------------------------------------------------------
// Commands and the history.

TEST_F(HistoryFixture, NewCommandAfterUndosDropsTheRedoTail) {
    run("A");
    run("B");
    run("C");
    // The index goes from 3 to 1, so D is placed right after A and the two commands beyond the
    // cursor are dropped. The index of 2 below is then the end of the list.
    w().undo(db());
    w().undo(db());
    run("D");
    EXPECT_EQ(history_names(), QStringList({"Step A", "Step D"}));
    EXPECT_EQ(engine.history().index(), 2);
    // A and D give 1 each. B and C had been undone before they were dropped, so dropping them does
    // not touch the counter.
    EXPECT_EQ(model.value, 2);
}

// The commands a new command drops from the history can never run again:
// they are deleted then, with their helpers and a group's members, while the
// commands that stay in the history stay as they are.
TEST_F(HistoryFixture, ANewCommandDeletesTheRedoTailWithWhatItMade) {
    const auto gone = std::make_shared<QStringList>();
    auto counted = [&](const QString& name, bool is_new = true) {
        auto* c = COMMAND::make<COUNTED_STEP>(engine.evh.get(), label(name), is_new);
        // Set before the command runs or makes helpers, since helper_on copies the list from its
        // maker.
        c->gone = gone;
        return c;
    };
    COUNTED_STEP* a = counted("A");
    a->execute();
    MM_COMMENT* kept_label = label("A's helper");
    COUNTED_STEP* kept_helper = a->helper_on(kept_label);
    COUNTED_STEP* b = counted("B");
    b->execute();
    // Two levels deep, so that deleting B has to reach the helper of its helper as well.
    b->helper_on(label("B's helper"))->helper_on(label("its helper"));
    auto* group = COMMAND::make<GROUP>(engine.evh.get(), true);
    // Not new, so the member is reachable only through its group and has to be deleted with it.
    group->add_command(counted("member", false));
    group->execute();
    w().undo(db());
    w().undo(db());
    // Both undone commands can still be redone at this point, so nothing may be deleted yet.
    EXPECT_TRUE(gone->isEmpty());
    counted("C")->execute();
    // Sorted because the order in which the dropped commands are deleted is left open; only the
    // set of names counts.
    gone->sort();
    // The group itself is missing here because its class notes nothing; its member stands for it.
    EXPECT_EQ(*gone, QStringList({"B", "B's helper", "its helper", "member"}));
    EXPECT_EQ(history_names(), QStringList({"Counted A", "Counted C"}));
    w().undo(db());
    w().undo(db());
    w().redo(db());
    // After undoing C and A and redoing A, the same helper object must come back. A new one would
    // mean that A had lost its helper in the drop.
    EXPECT_EQ(a->helper_on(kept_label), kept_helper);
    EXPECT_EQ(kept_helper->description(), "Counted A's helper");
    EXPECT_EQ(gone->size(), 4);
}

TEST_F(HistoryFixture, UndoBeforeTheFirstCommandRunsNothing) {
    run("A");
    w().undo(db());
    ASSERT_TRUE(engine.history().before());
    // Copied after the first undo, so that any further run or undo would show as an extra line.
    const auto trace = model.trace;
    w().undo(db());
    EXPECT_EQ(model.trace, trace);
    EXPECT_FALSE(w().undo_entry.enabled);
    EXPECT_TRUE(w().redo_entry.enabled);
    EXPECT_FALSE(w().modified);  // index 0 is the saved position of a new project
    EXPECT_EQ(w().undo_entry.text, "Undo\tCtrl+Z");
    EXPECT_EQ(w().redo_entry.text, "Redo Step A\tCtrl+Y");
}

TEST_F(HistoryFixture, ModifiedFollowsTheSavedPosition) {
    run("A");
    run("B");
    w().mark_saved(db());
    EXPECT_FALSE(w().modified);
    // Saved at index 2: undo moves to 1 and the project reads modified, redo returns to 2 and it
    // reads unmodified.
    w().undo(db());
    EXPECT_TRUE(w().modified);
    w().redo(db());
    EXPECT_FALSE(w().modified);
    // Any new command marks the project modified.
    run("C");
    EXPECT_TRUE(w().modified);
}

TEST_F(HistoryFixture, SavedPositionDroppedWithTheRedoTailNeverReadsUnmodified) {
    run("A");
    run("B");
    w().mark_saved(db());  // saved at 2
    w().undo(db());
    run("C");  // drops B, the saved state
    w().undo(db());
    w().redo(db());
    // The index is 2 again, the number that was saved, but the list is now A, C and no longer A,
    // B. Comparing numbers alone would read unmodified, so the saved position has to be given up
    // once its command is dropped.
    EXPECT_EQ(engine.history().index(), 2);
    EXPECT_TRUE(w().modified);
    w().undo(db());
    w().undo(db());
    // Index 0 is no match either: the saved state cannot be reached from any position.
    EXPECT_TRUE(w().modified);
}

TEST_F(HistoryFixture, CommandMadeNotNewChangesTheModelButIsNotRecorded) {
    // Taken just before the step, so the check measures only the refreshes that this command
    // causes.
    const int refreshes = engine.window.entry_refreshes;
    step("inner", 5, false)->execute();
    EXPECT_EQ(model.value, 5);
    EXPECT_TRUE(engine.history().is_empty());
    EXPECT_GT(engine.window.entry_refreshes, refreshes);
    // The mark follows the history, not the counter: the value is 5, yet nothing was recorded.
    EXPECT_FALSE(w().modified);
}

TEST_F(HistoryFixture, RefusedCommandIsNotRecordedAndNotifiesTheError) {
    STEP* s = step("A");
    s->refuse_do = true;
    s->execute();
    EXPECT_FALSE(engine.error().no_error());
    EXPECT_TRUE(engine.history().is_empty());
    // Exactly one notification, with the error in place of the element, so a refusal is not
    // reported twice.
    ASSERT_EQ(engine.observer.log.size(), 1u);
    EXPECT_EQ(engine.observer.log[0], "add:ERROR");
    EXPECT_EQ(engine.observer.elements[0], engine.evh->error);
}

TEST_F(HistoryFixture, StaleErrorStopsNothing) {
    run("A");
    // An error left from elsewhere. If undo read it as its own refusal, the step would stay
    // applied and the value would remain 1.
    engine.error().set_error(ERROR_CST::dependency_loop_msg(), nullptr, "stale");
    w().undo(db());
    EXPECT_EQ(model.value, 0);
    engine.error().set_error(ERROR_CST::dependency_loop_msg(), nullptr, "stale");
    w().redo(db());
    EXPECT_EQ(model.value, 1);
    EXPECT_TRUE(engine.error().no_error());
    EXPECT_EQ(engine.history().index(), 1);
}

TEST_F(HistoryFixture, ComplexCommandRunsForwardUndoesBackwardAndStopsAtARefusal) {
    auto* g = COMMAND::make<GROUP>(engine.evh.get(), true);
    g->add_command(step("A", 1, false));
    g->add_command(step("B", 10, false));
    g->add_command(step("C", 100, false));
    g->execute();
    EXPECT_EQ(model.value, 111);
    EXPECT_EQ(history_names(), QStringList({"Step A"}));
    // Cleared before each direction, so the trace holds just the one pass that is being checked.
    model.trace.clear();
    w().undo(db());
    EXPECT_EQ(model.trace, (std::vector<QString>{"undo C", "undo B", "undo A"}));
    model.trace.clear();
    w().redo(db());
    EXPECT_EQ(model.trace, (std::vector<QString>{"do A", "do B", "do C"}));
    EXPECT_EQ(engine.history().count(), 1);  // members recorded nowhere
    // Still three after an undo and a redo: replaying a group neither loses nor doubles its
    // members.
    EXPECT_EQ(g->commands->count(), 3);

    auto* refused = COMMAND::make<GROUP>(engine.evh.get(), true);
    refused->add_command(step("D", 1000, false));
    STEP* e = step("E", 10000, false);
    e->refuse_do = true;
    refused->add_command(e);
    refused->add_command(step("F", 100000, false));
    refused->execute();
    // 111 plus 1000 from D. A refusal in the first run leaves earlier members applied, whereas a
    // refused redo takes them back, as RefusedRedoLeavesNothingHalfDone shows.
    EXPECT_EQ(model.value, 1111);  // D stays applied, F never ran
    EXPECT_EQ(engine.history().count(), 1);
}

TEST_F(HistoryFixture, RefusedUndoKeepsTheCursorAndTheModel) {
    run("A");
    STEP* b = run("B", 10);
    b->refuse_undo = true;
    w().undo(db());
    EXPECT_FALSE(engine.error().no_error());
    EXPECT_EQ(engine.history().index(), 2);
    EXPECT_EQ(model.value, 11);
    // The cursor has not moved, so the same undo can be tried again once the command agrees: 11
    // becomes 1 and the index goes from 2 to 1.
    b->refuse_undo = false;
    w().undo(db());
    EXPECT_EQ(engine.history().index(), 1);
    EXPECT_EQ(model.value, 1);

    // A group whose middle member refuses is put back whole.
    auto* g = COMMAND::make<GROUP>(engine.evh.get(), true);
    g->add_command(step("X", 100, false));
    STEP* y = step("Y", 1000, false);
    g->add_command(y);
    g->add_command(step("Z", 10000, false));
    g->execute();
    y->refuse_undo = true;
    // Starts at 1 + 100 + 1000 + 10000 = 11101. Z is undone first, then Y refuses, so Z has to be
    // applied again; without that the value would stop at 1101.
    w().undo(db());
    EXPECT_EQ(model.value, 11101);
    EXPECT_EQ(engine.history().item(), g);
    // The message of the refused undo must survive, although another member is applied again after
    // it.
    EXPECT_EQ(engine.error().error_type, ERROR_CST::unknown_o_type_msg());
}

TEST_F(HistoryFixture, RefusedRedoLeavesNothingHalfDone) {
    auto* g = COMMAND::make<GROUP>(engine.evh.get(), true);
    g->add_command(step("A", 1, false));
    STEP* b = step("B", 10, false);
    g->add_command(b);
    g->add_command(step("C", 100, false));
    g->execute();
    w().undo(db());
    ASSERT_EQ(model.value, 0);
    b->refuse_do = true;
    // A runs again and gives 1, B refuses, and A has to be undone to return to 0. The cursor stays
    // before the group, so the redo remains available.
    w().redo(db());
    EXPECT_FALSE(engine.error().no_error());
    EXPECT_EQ(model.value, 0);
    EXPECT_TRUE(engine.history().before());
    EXPECT_TRUE(w().redo_entry.enabled);
    b->refuse_do = false;
    w().redo(db());
    EXPECT_EQ(model.value, 111);
    EXPECT_EQ(engine.history().index(), 1);
}

TEST_F(HistoryFixture, RefusedRedoInsideANestedGroupLeavesNothingHalfDone) {
    // outer = [inner = [A, B], C]: B refuses on redo after A ran again.
    auto* inner = COMMAND::make<GROUP>(engine.evh.get(), false);
    inner->add_command(step("A", 1, false));
    STEP* b = step("B", 10, false);
    inner->add_command(b);
    auto* outer = COMMAND::make<GROUP>(engine.evh.get(), true);
    outer->add_command(inner);
    outer->add_command(step("C", 100, false));
    outer->execute();
    ASSERT_EQ(model.value, 111);
    w().undo(db());
    ASSERT_EQ(model.value, 0);
    b->refuse_do = true;
    w().redo(db());
    EXPECT_FALSE(engine.error().no_error());
    // The partial run lies one level down, so the roll-back has to reach A inside the inner group;
    // otherwise 1 would remain.
    EXPECT_EQ(model.value, 0);
    EXPECT_TRUE(engine.history().before());
    b->refuse_do = false;
    w().redo(db());
    EXPECT_EQ(model.value, 111);
    w().undo(db());
    EXPECT_EQ(model.value, 0);
}

TEST_F(HistoryFixture, CaptionsFollowTheHistoryAndLaterRenames) {
    EXPECT_EQ(w().undo_entry.text, "Undo\tCtrl+Z");
    STEP* a = run("Customer");
    EXPECT_EQ(w().undo_entry.text, "Undo Step Customer\tCtrl+Z");
    EXPECT_TRUE(w().undo_entry.enabled);
    a->mm_element->set_name("Client");
    // The element is renamed directly, and the entries hold finished text, so they must be
    // computed again before the new name shows.
    w().update_undo_redo_entries(db());
    EXPECT_EQ(w().undo_entry.text, "Undo Step Client\tCtrl+Z");

    w().undo(db());
    run("B");
    EXPECT_EQ(w().redo_entry.text, "Redo\tCtrl+Y");
    EXPECT_TRUE(w().redo_entry.enabled);  // keeps its state
    w().redo(db());  // nothing to redo: cursor moves past the end
    EXPECT_TRUE(engine.history().after());
    EXPECT_EQ(w().undo_entry.text, "Undo\tCtrl+Z");
    EXPECT_FALSE(w().redo_entry.enabled);
    // The cursor stands past the end and not on a command. Undo first steps back onto B and then
    // undoes it, so one call is enough to reach the start.
    w().undo(db());  // back onto the last command first, then undone
    EXPECT_TRUE(engine.history().before());
    EXPECT_EQ(model.value, 0);
}

TEST_F(HistoryFixture, EntriesAreLeftAloneWhileAGroupIsOpen) {
    run("A");
    COMMAND_LIST group;
    // From here until the pop, executed commands are recorded in this list instead of the main
    // history.
    db()->enter_command_list(&group);
    run("inside");
    EXPECT_EQ(w().undo_entry.text, "Undo Step A\tCtrl+Z");
    EXPECT_EQ(group.count(), 1);
    EXPECT_EQ(engine.history().count(), 1);
    // Closed before the local list goes out of scope, so the database keeps no pointer to a dead
    // list.
    db()->pop_command_list();
}

TEST_F(HistoryFixture, FreshHistoryOnNewOrOpen) {
    run("A");
    w().reset_history(db());
    EXPECT_TRUE(engine.history().is_empty());
    EXPECT_FALSE(w().modified);
    // An empty history stands at index 0, so a saved position of 0 makes the new project read
    // unmodified.
    EXPECT_EQ(engine.evh->history->saved_position, 0);
    EXPECT_FALSE(w().undo_entry.enabled);
    EXPECT_FALSE(w().redo_entry.enabled);
}

TEST_F(HistoryFixture, HistoryWorksWithoutAWindowAndAWindowShowsItsState) {
    // A second handler on the same database that never got a window, so captions and the modified
    // mark have to be kept by the history itself.
    MAIN_EVH evh(db());
    COMMAND_HISTORY& h = *evh.history;
    auto local = [&](const QString& name, int delta) {
        // Made for the local handler; the fixture's run() would record the step with the engine's
        // handler instead.
        auto* s = COMMAND::make<STEP>(&evh, label(name), true, &model, delta);
        s->execute();
    };
    local("A", 1);
    local("B", 10);
    EXPECT_TRUE(h.modified);
    EXPECT_EQ(h.undo_entry.text, "Undo Step B\tCtrl+Z");
    EXPECT_TRUE(h.undo());
    EXPECT_EQ(model.value, 1);
    EXPECT_EQ(h.position(), 1);
    EXPECT_TRUE(h.can_redo());
    EXPECT_EQ(h.redo_entry.text, "Redo Step B\tCtrl+Y");
    // Saved at position 1, so the redo to position 2 reads as modified again.
    h.mark_saved();
    EXPECT_FALSE(h.modified);
    EXPECT_TRUE(h.redo());
    EXPECT_TRUE(h.modified);
    EXPECT_EQ(model.value, 11);

    // A window plugged in later shows what the history holds, and its
    // entry points act on that history.
    FAKE_MAIN_W window;
    evh.set_main_window(&window);
    EXPECT_TRUE(window.modified);
    EXPECT_EQ(window.history, &h);
    EXPECT_EQ(window.undo_entry.text, "Undo Step B\tCtrl+Z");
    window.undo(db());
    EXPECT_EQ(model.value, 1);
    EXPECT_FALSE(window.modified);  // back at the saved position
    EXPECT_EQ(window.redo_entry.text, "Redo Step B\tCtrl+Y");
    // Unplugged while the window still exists: it was declared after the handler and is destroyed
    // before it.
    evh.set_main_window(nullptr);
    EXPECT_TRUE(h.redo());
    EXPECT_FALSE(h.redo());  // nothing left to redo
    EXPECT_EQ(model.value, 11);
}

// While a project is read, its commands are kept apart from the model and
// dropped between its steps: the model's store holds none of them, and the
// history goes on from empty.
TEST_F(HistoryFixture, CommandsKeptApartAreDroppedBetweenSteps) {
    // Size before any command is made, so the checks below do not depend on what the store held at
    // the start.
    const std::size_t kept = db()->store().size();
    db()->keep_commands_apart();
    run("A");
    run("B", 10);
    auto* g = COMMAND::make<GROUP>(engine.evh.get(), true);
    g->add_command(step("C", 100, false));
    g->execute();
    EXPECT_EQ(model.value, 111);
    EXPECT_EQ(history_names(), QStringList({"Step A", "Step B", "Step C"}));
    // The three entries are listed in the history although the store has not grown: being listed
    // and being stored are separate things.
    EXPECT_EQ(db()->store().size(), kept);

    // An open group's list is in use: nothing is dropped until it closes.
    auto* open = COMMAND::make<GROUP>(engine.evh.get(), true);
    db()->enter_command_list(open->commands);
    EXPECT_FALSE(db()->drop_passing_commands());
    db()->pop_command_list();
    EXPECT_TRUE(db()->drop_passing_commands());
    EXPECT_TRUE(engine.history().is_empty());
    // Dropping the commands gives up their undo, not their effect, so the counter stays at 111.
    EXPECT_EQ(model.value, 111);

    // The history goes on as before, and after the reading the commands are
    // the model's again.
    run("D", 1000);
    EXPECT_TRUE(engine.evh->history->undo());
    EXPECT_EQ(model.value, 111);
    EXPECT_TRUE(engine.evh->history->redo());
    // Ends the separation and drops D with it, as the empty history shows. The value stays 1111,
    // and E brings it to 11111.
    db()->stop_keeping_commands_apart();
    EXPECT_TRUE(engine.history().is_empty());
    EXPECT_FALSE(db()->drop_passing_commands());
    run("E", 10000);
    EXPECT_EQ(db()->store().size(), kept + 1);
    EXPECT_EQ(history_names(), QStringList({"Step E"}));
    EXPECT_EQ(model.value, 11111);
}

// A history started while commands are kept apart may list them on the
// stack of older lists: they stay until the model goes.
TEST_F(HistoryFixture, CommandsKeptApartUnderAnOlderHistoryStayUntilTheModelGoes) {
    db()->keep_commands_apart();
    run("A");
    // The address is taken before the reset, because the reset starts a new list and history()
    // then returns that one.
    COMMAND_LIST* older = &engine.history();
    w().reset_history(db());
    // The older list still holds A. Dropping A would leave a dead entry there, so the call refuses
    // and returns false.
    EXPECT_FALSE(db()->drop_passing_commands());
    db()->stop_keeping_commands_apart();
    ASSERT_EQ(older->count(), 1);
    EXPECT_EQ(older->first()->description(), "Step A");
    run("B");
    EXPECT_EQ(history_names(), QStringList({"Step B"}));
}

// Shared steps serve every later command, and a command of the model's
// store keeps its helpers: neither goes with the commands kept apart.
TEST_F(HistoryFixture, SharedStepsAndTheHelpersOfKeptCommandsOutliveADrop) {
    MM_COMMENT* a = label("A");
    MM_COMMENT* b = label("B");
    // Made before the separation starts and therefore part of the store. Helpers it makes later
    // must live as long as it does.
    auto* owner = COMMAND::make<PLAIN_STEP>(engine.evh.get(), a, false);
    db()->keep_commands_apart();
    SHARED_STEPS& shared = shared_steps_of(engine.evh.get());
    PLAIN_STEP* leased = shared.acquire<PLAIN_STEP>(engine.evh.get());
    leased->run_on(a);
    // Released before the drop; the step is expected to stay available although it was made while
    // commands were kept apart.
    shared.release(leased);
    PLAIN_STEP* helper = owner->helper_on(b);
    auto* passing = COMMAND::make<PLAIN_STEP>(engine.evh.get(), a, false);
    // Helpers belong to the command that asks for them: two commands asking for the same element
    // get different ones.
    EXPECT_NE(passing->helper_on(b), helper);
    ASSERT_TRUE(db()->drop_passing_commands());

    PLAIN_STEP* again = shared.acquire<PLAIN_STEP>(engine.evh.get());
    again->run_on(b);
    // The same object is lent out again after the drop, now running on another element, as its
    // description shows.
    EXPECT_EQ(again, leased);
    EXPECT_EQ(again->description(), "Plain B");
    shared.release(again);
    EXPECT_EQ(owner->helper_on(b), helper);
    EXPECT_EQ(helper->description(), "Plain B");
    db()->stop_keeping_commands_apart();
}
