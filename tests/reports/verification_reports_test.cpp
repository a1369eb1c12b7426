// The consistency, code-generator and state-machine reports: their exact
// texts and formats on small models, the red marks the state-machine check
// leaves in the drawing, and how each report is opened.
#include "dialogs/element_dialogs.h"
#include "reports/code_gen_d.h"
#include "reports/consistency_report_d.h"
#include "reports/fsm_report_d.h"
#include "reports/torvale_reports.h"
#include "statemachines/fsm_evh.h"
#include "tests/statemachines/fsm_test_support.h"
#include "tests/support/modal_answers.h"
#include "tests/support/model_builder.h"
#include "tests/support/recording_canvas.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The installation's reserved words and pictures, for every test of the
// program whatever runs first.
const bool home_named = [] {
    // This initialises a constant at namespace scope, so it runs before main starts any test. A
    // TORVALE_HOME set from outside is kept.
    if (!qEnvironmentVariableIsSet("TORVALE_HOME")) qputenv("TORVALE_HOME", TORVALE_TEST_HOME);
    return true;
}();

// Runs of equal format as "kind:text"; kind is H (heading: bold, black,
// larger), G (bold dark green), R (bold red) or T (plain black). A line
// break is a block's separator, whose format is the one the following block
// was started with.
QStringList runs(const REPORT_D& report) {
    // The size of the text area's own font is the measure for "larger" in a heading.
    const QFont base = report.report_text->font();
    auto kind_of = [&](const QTextCharFormat& f) {
        const QColor c = f.foreground().color();
        const bool bold = f.fontWeight() == QFont::Bold;
        // A font sized in points reads -1 for pixels and the other way round, so both units are
        // compared and the one in use decides.
        const bool larger = f.font().pointSizeF() > base.pointSizeF() || f.font().pixelSize() > base.pixelSize();
        // The order of the tests doesn't matter, but what none of them takes does: bold black text
        // of normal size, for example, becomes "?", so an unexpected format fails the comparison
        // instead of passing for a similar kind.
        if (bold && larger && c == QColor(0, 0, 0)) return QStringLiteral("H");
        if (bold && c == QColor::fromRgbF(0, 0.5, 0)) return QStringLiteral("G");
        if (bold && c == QColor(255, 0, 0)) return QStringLiteral("R");
        if (!bold && c == QColor(0, 0, 0)) return QStringLiteral("T");
        return QStringLiteral("?");
    };
    QStringList out;
    QString last_kind;
    auto add = [&](const QString& kind, const QString& text) {
        // Neighbours of the same kind are joined, even across lines, so one run can hold several
        // lines and the result doesn't depend on how many insertions made up the text.
        if (kind == last_kind && !out.isEmpty())
            out.last() += text;
        else
            out << kind + QLatin1Char(':') + text;
        last_kind = kind;
    };
    const QTextDocument* document = report.report_text->document();
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        // The first block has no break before it, so a text of three blocks gets two newlines.
        if (b != document->begin()) add(kind_of(b.charFormat()), QStringLiteral("\n"));
        for (auto it = b.begin(); !it.atEnd(); ++it) add(kind_of(it.fragment().charFormat()), it.fragment().text());
    }
    return out;
}

QString text_of(const REPORT_D& report) { return report.report_text->toPlainText(); }

// A handler on fakes with the real state-machine analysis plugged in.
struct REPORT_MODEL : ENGINE_FIXTURE {
    MODEL_BUILDER b{*db};
    // Built from db and evh of the base class, which exist by the time the members are made.
    FSM_EVH analysis{db.get(), evh->error, evh.get()};
    REPORT_MODEL() { evh->fsm_evh = &analysis; }
    // The members die before the base class that holds evh, so the pointer is taken back here
    // before it would point to a dead analysis.
    ~REPORT_MODEL() { evh->fsm_evh = nullptr; }
    // An object type that can be created and ended.
    MM_OBJECT_TYPE* living(const QString& name) {
        // The creating method goes in first and the ending one second. Tests rely on this order
        // when they take item 0 of method_list as the creating method and item 1 as the ending
        // one.
        MM_OBJECT_TYPE* o = b.o_type(name);
        b.owned(o, b.event("cr_" + name), 'C');
        b.owned(o, b.event("end_" + name), 'E');
        return o;
    }
};

// Used for the consistency report itself and for the code generator's report, which puts the same
// text after its first heading.
const QString all_consistent =
    "Consistency of events.\nOK\nConsistency of objects.\nOK\nConsistency of contract rule.\nOK\n";

TEST(ConsistencyReport, EmptyModelThreeHeadingsEachOkInGreen) {
    REPORT_MODEL m;
    CONSISTENCY_REPORT_D report("Consistency report", m.evh.get());
    EXPECT_EQ(report.windowTitle(), "Consistency report");
    EXPECT_EQ(report.label->text(), "");
    EXPECT_TRUE(report.report_text->isReadOnly());
    EXPECT_EQ(text_of(report), all_consistent);
    // Each break here belongs to the run of the line it ends, so "OK" and its newline are both
    // green.
    EXPECT_EQ(runs(report), QStringList({"H:Consistency of events.\n", "G:OK\n", "H:Consistency of objects.\n",
                                         "G:OK\n", "H:Consistency of contract rule.\n", "G:OK\n"}));
    EXPECT_EQ(report.size(), QSize(400, 400));
}

TEST(ConsistencyReport, EachKindOfProblemInListOrder) {
    REPORT_MODEL m;
    m.b.event("lonely");  // owned by nobody
    MM_OBJECT_TYPE* bare = m.b.o_type("Bare");  // no methods, abstract, no sub types
    // A total specialisation is what the report words as "is abstract", so Bare gets two lines:
    // one for its missing methods and one for its missing sub types.
    bare->set_specialisation_total(true);
    // Only an acquired creating method: not enough.
    MM_OBJECT_TYPE* order = m.living("Order");
    MM_OBJECT_TYPE* line = m.living("Line");
    MM_DEPENDENCY* d = m.b.dependency(order, line);
    MM_OBJECT_TYPE* acq = m.b.o_type("Acq");
    MM_DEPENDENCY* d2 = m.b.dependency(acq, line);
    // The first method of Line is cr_Line. Acq gets its own ending method below, so the creating
    // one is all it lacks.
    m.b.acquired(line->method_list.first(), d2);
    m.b.owned(acq, m.b.event("end_Acq"), 'E');
    (void)d;
    // A sub type whose ending method is inherited: enough.
    MM_OBJECT_TYPE* base = m.living("Base");
    base->set_specialisation_total(true);
    MM_OBJECT_TYPE* sub = m.b.o_type("Sub");
    MM_INHERITANCE* isa = m.b.inheritance(base, sub);
    m.b.owned(sub, m.b.event("cr_Sub"), 'C');
    // Item 1 of Base is end_Base. Together with its own cr_Sub it completes Sub, which must not
    // appear in the report.
    m.b.inherited(base->method_list.items().at(1), isa);
    // Unrelated A and B share two owned events; C and D share one; Base
    // and Sub share two but are related.
    MM_OBJECT_TYPE* a = m.living("A");
    MM_OBJECT_TYPE* bb = m.living("B");
    MM_EVENT* pay = m.b.event("pay");
    MM_EVENT* ship = m.b.event("ship");
    // Two shared events are the limit: pay and ship bring A and B up to it, while once leaves C
    // and D one short.
    for (MM_OBJECT_TYPE* o : {a, bb})
        for (MM_EVENT* e : {pay, ship}) m.b.owned(o, e);
    MM_OBJECT_TYPE* c = m.living("C");
    MM_OBJECT_TYPE* dd = m.living("D");
    MM_EVENT* once = m.b.event("once");
    m.b.owned(c, once);
    m.b.owned(dd, once);
    MM_EVENT* x = m.b.event("x");
    MM_EVENT* y = m.b.event("y");
    for (MM_OBJECT_TYPE* o : {base, sub})
        for (MM_EVENT* e : {x, y}) m.b.owned(o, e);

    // The model has to be complete at this point, because the constructor runs the checks and
    // fills the text.
    CONSISTENCY_REPORT_D report("Consistency report", m.evh.get());
    // A section with problems has no OK line and ends with an empty line instead. Within the
    // objects section both lines for Bare come before the one for Acq, following the order in
    // which the types were made.
    EXPECT_EQ(text_of(report),
              "Consistency of events.\n"
              "Event lonely is not marked for any object type in the OET.\n\n"
              "Consistency of objects.\n"
              "Bare doesn't have at least one creating and one ending method.\n"
              "Bare is abstract, but does not have any sub-types.\n"
              "Acq doesn't have at least one creating and one ending method.\n\n"
              "Consistency of contract rule.\n"
              "A and B share 2 or more common owned events: pay, ship. These common owned events should be owned by "
              "a common contract object type for A and B\n\n");
    // Problem lines are plain black.
    const QStringList r = runs(report);
    // Three headings alternate with three runs of problems, so the problems are at the odd
    // indexes.
    ASSERT_EQ(r.size(), 6) << r.join('|').toStdString();
    EXPECT_TRUE(r[1].startsWith("T:Event lonely"));
    EXPECT_TRUE(r[3].startsWith("T:Bare doesn't"));
    EXPECT_TRUE(r[5].startsWith("T:A and B share"));
}

TEST(ConsistencyReport, ShownBesideTheWindowAndGoneWhenClosed) {
    REPORT_MODEL m;
    QWidget parent;
    // The report isn't modal, so the call returns with the dialog still open. The QPointer turns
    // null when the dialog is deleted, which is how the test sees it go.
    QPointer<CONSISTENCY_REPORT_D> report = CONSISTENCY_REPORT_D::show_report(m.evh.get(), &parent);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->isVisible());
    EXPECT_FALSE(report->isModal());
    EXPECT_EQ(report->windowTitle(), "Consistency report");
    report->ok_button->click();
    // The deletion may come only after the click has returned, so the event loop is kept running
    // until the pointer is null.
    QTRY_VERIFY_WITH_TIMEOUT(report.isNull(), 60000);
}

TEST(CodeGenReport, EmptyModel) {
    REPORT_MODEL m;
    const std::unique_ptr<CODE_GEN_D> report = CODE_GEN_D::make(m.evh.get());
    EXPECT_EQ(report->windowTitle(), "Verify Code Generator Requirements");
    EXPECT_EQ(report->size(), QSize(400, 300));
    EXPECT_EQ(text_of(*report),
              "Model Consistency:\n" + all_consistent +
                  "\n\nObject-Types:\n\n\nEvents:\n\n\nFsms:\n\n\nDependencies:\n\nInheritances:\nOk");
    // The first six runs are the three headings and three OKs of the consistency part. The
    // sections after it have no entries, so their headings join into a single run.
    EXPECT_EQ(runs(*report).mid(6),
              QStringList(
                  {"T:\n\n", "H:Object-Types:\n\n\nEvents:\n\n\nFsms:\n\n\nDependencies:\n\nInheritances:\n", "G:Ok"}));
}

// An unreadable reserved-words file is told through the engine's dialogs;
// with none to tell it through, the report goes on and no dialog waits.
TEST(CodeGenReport, UnreadableReservedWordsNeverWaitOnADialog) {
    REPORT_MODEL m;
    const QString error = "/nowhere/reserved_words.xml cannot be opened in read mode!";
    CODE_GEN_D::report_unreadable_words(m.evh.get(), nullptr, error);
    EXPECT_EQ(m.dialogs.errors, std::vector<QString>({"Error|" + error}));
    // Two ways of having nobody to tell: a handler without dialogs, then no handler at all. Both
    // calls must return at once.
    m.evh->dialogs = nullptr;
    CODE_GEN_D::report_unreadable_words(m.evh.get(), nullptr, error);
    CODE_GEN_D::report_unreadable_words(nullptr, nullptr, error);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Gives the handler back the dialogs it had at the start of the test.
    m.evh->dialogs = &m.dialogs;
}

TEST(CodeGenReport, EveryRuleOnASmallModel) {
    REPORT_MODEL m;
    MM_PRIMITIVE_DATATYPE* text_type = m.b.datatype("text");
    MM_OBJECT_TYPE* item = m.living("Item");
    m.b.attribute(item, "price", text_type);
    MM_OBJECT_TYPE* order = m.living("Class");  // "class" is a reserved word
    // The space in the name is the invalid character the report quotes as ' '.
    m.b.attribute(order, "my date", text_type);
    MM_OBJECT_TYPE* bare = m.living("Bare");  // no attribute
    // Two parallel dependencies, one unnamed: both fail; a named pair of
    // another master passes.
    m.b.dependency(order, item, 3, "lines");
    // The empty name leaves nothing between the colons of the label, which gives "Class-Item::" in
    // the expected text.
    m.b.dependency(order, item, 3, "");
    m.b.dependency(bare, item, 3, "held");
    m.b.dependency(bare, item, 3, "kept");
    m.b.event("9lives");
    // A machine of Item: s1 reached and ending; s2 unreachable; s1 has two
    // next states for one method.
    MM_ROLE_FSM* f = m.b.fsm(item, "life");
    MM_STATE* start = m.b.initial_state(f);
    MM_STATE* s1 = m.b.state(f, "s1");
    MM_STATE* s2 = m.b.state(f, "s2");
    // The report lists this state as "ended".
    MM_STATE* done = m.b.final_state(f);
    MM_METHOD* cr = item->method_list.items().at(0);
    MM_METHOD* end = item->method_list.items().at(1);
    m.b.transition(start, s1, cr);
    m.b.transition(s1, done, end);
    // With the transition above, the ending method leads from s1 both to done and back to s1, and
    // two targets for one method make the state non-deterministic.
    m.b.transition(s1, s1, end);
    (void)s2;
    // A machine gets one Ok, after its last state, and only when none of its states has a problem:
    // fine ends with Ok, life has none.
    MM_ROLE_FSM* fine = m.b.fsm(order, "fine");
    MM_STATE* fine_start = m.b.initial_state(fine);
    m.b.transition(fine_start, m.b.final_state(fine), order->method_list.items().at(0));
    // One inheritance anywhere in the model brings the closing line of the report. Sub has no
    // attribute either, so it also turns up among the object types.
    m.b.inheritance(bare, m.b.o_type("Sub"));

    const std::unique_ptr<CODE_GEN_D> report = CODE_GEN_D::make(m.evh.get());
    const QString text = text_of(*report);
    // Everything before the first "Object-Types:" heading. Only its start and end are checked
    // here, as the consistency texts have tests of their own.
    const QString consistency = text.section("Object-Types:\n", 0, 0);
    EXPECT_TRUE(consistency.startsWith("Model Consistency:\nConsistency of events.\n"));
    EXPECT_TRUE(consistency.endsWith("\n\n\n")) << consistency.toStdString();
    // section drops the separator it splits at, so the heading is put back in front to compare the
    // rest of the report in one piece.
    EXPECT_EQ("Object-Types:\n" + text.section("Object-Types:\n", 1),
              "Object-Types:\n"
              "\nchecking Item ... \n\tchecking price ... Ok\n"
              "\nchecking Class ... \nIt is a reserved word\n\tchecking my date ... \n' ' is an invalid character"
              "\nchecking Bare ... \nrequires at least one attribute"
              "\nchecking Sub ... \nrequires at least one attribute"
              "\n\nEvents:\n"
              "\nchecking cr_Item ... Ok\nchecking end_Item ... Ok"
              "\nchecking cr_Class ... Ok\nchecking end_Class ... Ok"
              "\nchecking cr_Bare ... Ok\nchecking end_Bare ... Ok"
              "\nchecking 9lives ... \nIt may not start with a digit"
              "\n\nFsms:\n"
              "\nchecking life:"
              "\n\tchecking initial ... "
              "\n\tchecking s1 ... \nThe transitions of this state are non determinism"
              "\n\tchecking s2 ... \nThis state is forward inaccessible\nThis state is backward inaccessible"
              "\n\tchecking ended ... "
              "\nchecking fine:\n\tchecking initial ... \n\tchecking ended ... Ok"
              "\n\nDependencies:"
              "\nchecking Class-Item:lines:checking lines ... "
              "\nchecking Class-Item::checking  ... "
              "\nchecking Bare-Item:held:checking held ... Ok"
              "\nchecking Bare-Item:kept:checking kept ... Ok"
              "\n\nInheritances:\n\tUsing inheritance is forbidden");
    // Verdicts green, problems red.
    const QStringList r = runs(*report);
    // Picks out single runs instead of comparing the whole list, since the texts are already
    // compared above and only the colours are left to check.
    EXPECT_TRUE(r.contains("G:Ok\n")) << r.join('|').toStdString();
    EXPECT_TRUE(r.contains("R:\nIt is a reserved word"));
    EXPECT_TRUE(r.contains("R:\nrequires at least one attribute"));
    EXPECT_TRUE(r.contains("R:\tUsing inheritance is forbidden"));
    // The two problems of s2 follow each other in the same red, so runs joins them into one entry.
    EXPECT_TRUE(r.contains("R:\nThis state is forward inaccessible\nThis state is backward inaccessible"));
}

TEST(CodeGenReport, AClickIntoTheTextLeavesNoSelectionAndFocusOnOk) {
    REPORT_MODEL m;
    m.b.event("pay");
    const std::unique_ptr<CODE_GEN_D> report = CODE_GEN_D::make(m.evh.get());
    report->show();
    // Focus and mouse handling need a window that is really on screen, so nothing is sent before
    // it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get(), test::hang_ms));
    report->activateWindow();
    QWidget* area = report->report_text->viewport();
    // In an ordinary text area this drag would select the text it crosses and the double click
    // further down would select a word.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(area, QPoint(150, 40));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(150, 40));
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_FALSE(report->report_text->textCursor().hasSelection());
    // Asking for the focus directly must not work either: it has to stay on the OK button.
    report->report_text->setFocus();
    EXPECT_FALSE(report->report_text->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), report->ok_button);
}

// The state-machine report over machines made through the engine, with the
// main view's figures.
struct FSM_REPORT_MODEL : FSM_ENGINE {
    // The same arrangement as in REPORT_MODEL, including the pointer that is taken back in the
    // destructor.
    FSM_EVH analysis{db.get(), evh->error, evh.get()};
    FSM_REPORT_MODEL() { evh->fsm_evh = &analysis; }
    ~FSM_REPORT_MODEL() { evh->fsm_evh = nullptr; }
    // The new state is looked up by name after the engine has added it, so the name must be unique
    // within the machine.
    MM_STATE* final_state(MM_ROLE_FSM* f, const QString& name) {
        create().add_final_state(0, f, name);
        return evh->retrieve_evh->state_by_name(name, f);
    }
    // The tests don't add this state themselves: a machine made with e.machine already has it,
    // under the name "initial".
    MM_STATE* initial(MM_ROLE_FSM* f) { return evh->retrieve_evh->state_by_name("initial", f); }
};

TEST(FsmReport, AllWellFourOks) {
    FSM_REPORT_MODEL e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* f = e.machine(o, "life");
    MM_STATE* open = e.state(f, "open");
    MM_STATE* done = e.final_state(f, "done");
    MM_METHOD* cr = e.method(o, "cr_Order", 'C');
    MM_METHOD* end = e.method(o, "end_Order", 'E');
    // One chain satisfies all four checks: open is reached from the initial state and leads on to
    // done, no method has two targets from one state, and both methods of Order are used.
    e.transition(e.initial(f), open, cr);
    e.transition(open, done, end);
    FSM_REPORT_D report("Report", e.evh.get(), f);
    EXPECT_EQ(report.windowTitle(), "Report");
    EXPECT_EQ(report.label->text(), "Consistency check results:\n(Problems are marked red in the draw area)");
    EXPECT_EQ(text_of(report),
              "Forward inaccessible states:\nOk\nNon-determinism:\nOk\nEvents of o_type not used in FSM:\nOk"
              "\nBackward inaccessible states:\nOk");
    // Here a break opens the run of the line after it, the reverse of the consistency report, so
    // each "\nOk" is green as a whole.
    EXPECT_EQ(runs(report), QStringList({"H:Forward inaccessible states:", "G:\nOk", "H:\nNon-determinism:", "G:\nOk",
                                         "H:\nEvents of o_type not used in FSM:", "G:\nOk",
                                         "H:\nBackward inaccessible states:", "G:\nOk"}));
}

TEST(FsmReport, MachineWithoutStates) {
    FSM_REPORT_MODEL e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    e.method(o, "cr_Order", 'C');
    e.method(o, "end_Order", 'E');
    // The machine is made directly through the engine instead of with e.machine, so it has no
    // initial state.
    e.create().create_role_fsm(0, o, "empty", false);
    // last_object is the element the engine has just made; it has to be cast to a machine before
    // the report can take it.
    auto* f = mm_as<MM_ROLE_FSM>(e.create().last_object);
    FSM_REPORT_D report("Report", e.evh.get(), f);
    // Without states the three checks on states find nothing and say Ok, while both methods of
    // Order count as unused and are listed.
    EXPECT_EQ(text_of(report),
              "Forward inaccessible states:\nOk\nNon-determinism:\nOk\nEvents of o_type not used in FSM:"
              "\ncr_Order\nend_Order\nBackward inaccessible states:\nOk");
}

TEST(FsmReport, EachProblemAndItsRedMarksInTheDrawing) {
    FSM_REPORT_MODEL e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* f = e.machine(o, "life");
    MM_STATE* open = e.state(f, "open");
    MM_STATE* a = e.state(f, "A");
    MM_STATE* b = e.state(f, "B");
    MM_STATE* lost = e.state(f, "lost");  // nothing leads here
    MM_STATE* stuck = e.state(f, "stuck");  // no way out
    MM_STATE* done = e.final_state(f, "done");
    MM_METHOD* cr = e.method(o, "cr_Order", 'C');
    MM_METHOD* end = e.method(o, "end_Order", 'E');
    MM_METHOD* pay = e.method(o, "pay");
    e.method(o, "ship");  // used by no transition
    e.transition(e.initial(f), open, cr);
    // open goes to A and to B with pay; A too, later in the list: only
    // open's entry is written.
    e.transition(open, a, pay);
    e.transition(open, b, pay);
    e.transition(a, open, pay);
    e.transition(a, done, pay);
    e.transition(b, done, end);
    // This makes stuck reachable, so it fails only the backward check. It causes no conflict in
    // open, whose ending method has just this one target.
    e.transition(open, stuck, end);
    // The mirror image of stuck: lost has a way to the final state, so it fails only the forward
    // check.
    e.transition(lost, done, end);
    FSM_REPORT_D report("Report", e.evh.get(), f);
    EXPECT_EQ(text_of(report),
              "Forward inaccessible states:\nlost"
              "\nNon-determinism:"
              "\nThere is more than one possible next state for event ' pay: O/M ' \nin state ' open ' namely: A; B; \n"
              "\nEvents of o_type not used in FSM:\nship"
              "\nBackward inaccessible states:\nstuck");
    EXPECT_EQ(runs(report),
              QStringList({"H:Forward inaccessible states:", "T:\nlost", "H:\nNon-determinism:",
                           "T:\nThere is more than one possible next state for event ' pay: O/M ' \nin state ' open ' "
                           "namely: A; B; \n",
                           "H:\nEvents of o_type not used in FSM:", "T:\nship",
                           "H:\nBackward inaccessible states:", "T:\nstuck"}));
    // The conflict in A is absent from the report, but its text can still be asked for through one
    // of A's transitions: both targets of pay, each closed by a semicolon.
    EXPECT_EQ(FSM_REPORT_D::next_states_text(a->transition_list.items().at(1)), "open; done; ");

    // The drawing: the two unreachable states and the labels of the
    // conflicting transitions are red, the rest black.
    RECORDING_CANVAS canvas;
    // Drawn only now, because the red marks are set while the report is built.
    e.fsm_db.draw(canvas, 100);
    // Sets hold each text once, though pay labels four transitions. It may therefore be in black
    // as well, which is why red is compared in full and black only for a few names.
    QSet<QString> red, black;
    for (const DRAWN_PRIMITIVE& p : canvas.of_kind(DRAWN_PRIMITIVE::TEXT))
        (p.pen == COLOR_CST::red() ? red : black) << p.text;
    EXPECT_EQ(red, QSet<QString>({"lost", "pay", "stuck"}));
    EXPECT_TRUE(black.contains("open") && black.contains("done") && black.contains("end_Order"))
        << QStringList(black.values()).join('|').toStdString();
}

TEST(FsmReport, OpenedAt250By120ThroughTheDialogsAndRedrawsTheMainView) {
    FSM_REPORT_MODEL e;
    MM_OBJECT_TYPE* o = e.o_type("Order");
    MM_ROLE_FSM* f = e.machine(o, "life");
    TORVALE_REPORTS reports;
    QWidget window;
    QPoint at;
    QString title;
    bool modal = false;
    // The count so far is kept, so that redraws made while building the machine don't disturb the
    // check.
    const int redraws = e.window.redraws;
    int redraws_while_up = 0;
    answer_next_modal<FSM_REPORT_D>(
        [&](FSM_REPORT_D* d) {
            // Position, title and modality are copied while the dialog is up, since the test has
            // no pointer to it once open has returned.
            at = d->pos();
            title = d->windowTitle();
            modal = d->isModal();
            // Counted before OK is pressed: the main view must be redrawn while the report is
            // still open, so that the marks its label speaks of can be seen beside it.
            redraws_while_up = e.window.redraws - redraws;
            d->ok_button->click();
        },
        120000);
    // The report is modal, so this returns only after the answer above has closed it and the
    // locals are filled.
    ELEMENT_DIALOGS::open(ELEMENT_DIALOG::fsm_report, &window, f, nullptr, e.evh.get(), &reports);
    EXPECT_EQ(title, "Report");
    EXPECT_EQ(at, QPoint(250, 120));
    EXPECT_TRUE(modal);
    EXPECT_EQ(redraws_while_up, 1);
}

}  // namespace
