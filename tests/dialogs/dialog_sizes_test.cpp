// Every dialog and property window of the program, made as the program makes
// it, opens at the size its contents ask for: no empty strip under them, and
// wide enough for the frame to show the whole title.
#include "dialogs/element_dialogs.h"
#include "dialogs/options_d.h"
#include "dialogs/torvale_dialogs.h"
#include "editing/create_evh.h"
#include "shell/about_dialog.h"
#include "shell/exit_dialog.h"
#include "tests/dialogs/dialog_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// Builds the model that the case table draws on, so that the element windows have something to
// open on. The base is constructed first and the members are initialised in order of declaration,
// so both object types exist before the constructor body joins them and hangs an attribute, a
// machine and a state on them.
struct SIZES_FIXTURE : DIALOG_FIXTURE {
    MM_OBJECT_TYPE* customer = o_type("Customer");
    MM_OBJECT_TYPE* order = o_type("Order");
    MM_ROLE_FSM* machine = nullptr;
    MM_STATE* initial = nullptr;
    MM_STATE* open_state = nullptr;
    SIZES_FIXTURE() {
        evh->create_evh->create_dependency(0, customer, order, 3, "places");
        evh->create_evh->create_inheritance(0, customer, order, "is");
        evh->create_evh->create_comment(0, "a note");
        evh->create_evh->add_primitive_datatype(0, "int");
        // Relies on a new datatype going to the end of the list; taken later, last() could be
        // another one.
        auto* integer = dynamic_cast<MM_PRIMITIVE_DATATYPE*>(db->datatype_list.last());
        evh->create_evh->add_attribute(0, "age", integer, customer);
        machine = default_fsm(order);
        initial = machine->state_list.first();
        // The state is looked up again by its name, because the call that adds it is not used for
        // its result.
        evh->create_evh->add_state(0, machine, "open");
        open_state = state(machine, "open");
    }
    ~SIZES_FIXTURE() {
        // Runs before the base and its handler are destroyed, so windows that refer to the handler
        // go first. Widgets given to deleteLater() die only when their DeferredDelete event is
        // delivered, and no event loop is running here to do that, hence the explicit call.
        evh->close_all_windows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

struct SIZE_SEEN {
    QString title;
    // Zero when the lowest child ends exactly at the margin, negative when it reaches into the
    // margin or past the window.
    int spare = 0;  // empty height under the bottom-most child, beyond the margin
    int width = 0;
    // The title's width plus 72 pixels (3 * 24) for the buttons: a title of 100 pixels asks for a
    // window of 172.
    int title_needs = 0;
};

SIZE_SEEN measure(QWidget* w) {
    // Pending layout and resize events must be handled first, or the geometry read below could be
    // that of a window not yet laid out.
    QApplication::processEvents();
    SIZE_SEEN out;
    out.title = w->windowTitle();
    out.width = w->width();
    // The title in the title-bar font, with room for at least three frame
    // buttons.
    out.title_needs =
        QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont)).horizontalAdvance(out.title) + 3 * 24;
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge. A
    // child at y 10 with height 30 gives 39 + 1 = 40; in a window 51 high with a margin of 11 the
    // spare height is 51 - 40 - 11 = 0.
    int bottom = 0;
    // Grandchildren lie inside their parents and add nothing. Children that are windows themselves
    // have screen positions, and hidden children take no room, so both are left out.
    for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!c->isWindow() && c->isVisibleTo(w)) bottom = std::max(bottom, c->geometry().bottom() + 1);
    const int margin = w->layout() ? w->layout()->contentsMargins().bottom() : 0;
    out.spare = w->height() - bottom - margin;
    return out;
}

void close_measured(QWidget* w) {
    // reject() ends the dialog's own event loop with a refusal, so the call that opened a modal
    // dialog returns and nothing is carried out.
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

// Opens what open opens and measures it: a modal dialog while it is up,
// else the window that came up; none when nothing came.
std::optional<SIZE_SEEN> measure_opened(const std::function<void()>& open) {
    std::optional<SIZE_SEEN> out;
    // Taken before opening, so that a modeless window can be told afterwards from those that were
    // already there.
    const QWidgetList before = QApplication::topLevelWidgets();
    QTimer poll;
    poll.setInterval(5);
    // A modal dialog keeps open() from returning until it is closed, so it has to be measured from
    // inside its event loop, where this timer still fires. Once a result is held, later ticks do
    // nothing.
    QObject::connect(&poll, &QTimer::timeout, [&out] {
        QWidget* modal = QApplication::activeModalWidget();
        if (out || !modal || !modal->isVisible()) return;
        out = measure(modal);
        close_measured(modal);
    });
    poll.start();
    open();
    poll.stop();
    // Reached without a result when no modal dialog was seen: open() has then returned and its
    // window, if there is one, is among the top-level widgets.
    if (!out)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w)) {
                out = measure(w);
                close_measured(w);
                break;
            }
    // Windows that delete themselves on closing are destroyed here, before the next case takes its
    // list of existing windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return out;
}

TEST(DialogSizes, EveryDialogFitsItsContentsAndShowsItsWholeTitle) {
    SIZES_FIXTURE f;
    MAIN_EVH* evh = f.evh.get();
    TORVALE_DIALOGS port;
    port.handler = evh;
    // These two helpers only build closures; nothing opens until measure_opened calls them. The
    // inner capture is by value because the parameters are gone by then.
    const auto dialog = [evh](ELEMENT_DIALOG kind, MM_ELEMENT* first, MM_ELEMENT* second) {
        return [=] { ELEMENT_DIALOGS::open(kind, nullptr, first, second, evh); };
    };
    const auto window = [evh](ELEMENT_WINDOW_KIND kind, MM_ELEMENT* element) {
        return [=] { ELEMENT_DIALOGS::open_window(kind, nullptr, element, evh); };
    };
    struct CASE {
        // An empty title means that the wording is not compared; the size checks still apply to
        // the case.
        const char* title;
        std::function<void()> open;
    };
    MM_EVENT* created = f.event("cr_Order");
    const CASE cases[] = {
        {"Give name o-type", dialog(ELEMENT_DIALOG::name_o_type, nullptr, nullptr)},
        {"Give comment", dialog(ELEMENT_DIALOG::add_comment, nullptr, nullptr)},
        {"New Dependency", dialog(ELEMENT_DIALOG::new_dependency, f.customer, f.order)},
        {"", dialog(ELEMENT_DIALOG::name_inheritance, f.order, f.customer)},
        {"", dialog(ELEMENT_DIALOG::add_fsm, f.order, nullptr)},
        {"", dialog(ELEMENT_DIALOG::add_method, created, f.customer)},
        {"", dialog(ELEMENT_DIALOG::name_state, f.machine, nullptr)},
        {"", dialog(ELEMENT_DIALOG::modify_state, f.open_state, nullptr)},
        {"Add methods to transitions", dialog(ELEMENT_DIALOG::add_method_to_transition, f.initial, f.open_state)},
        {"Add specialisation", dialog(ELEMENT_DIALOG::add_specialisation, created, nullptr)},
        {"Modify Dependency", window(ELEMENT_WINDOW_KIND::dependency_d, f.db->dependency_list.first())},
        {"", window(ELEMENT_WINDOW_KIND::inheritance_d, f.db->inheritance_list.first())},
        {"Change comment", window(ELEMENT_WINDOW_KIND::comment_d, f.db->comment_list.first())},
        {"", window(ELEMENT_WINDOW_KIND::fsm_d, f.machine)},
        {"", window(ELEMENT_WINDOW_KIND::datatype_d, f.db->datatype_list.last())},
        {"Object-type Window", window(ELEMENT_WINDOW_KIND::o_type_w, f.customer)},
        {"Attribute Window", window(ELEMENT_WINDOW_KIND::attribute_w, f.customer->has_attributes.first())},
        {"", window(ELEMENT_WINDOW_KIND::method_w, f.order->method_list.first())},
        {"Event Window", window(ELEMENT_WINDOW_KIND::event_w, created)},
        {"", [&] { port.ask_string(nullptr, QStringLiteral("Rename"), QStringLiteral("x")); }},
        {"", [&] { port.confirm_deletion(nullptr, {f.customer}); }},
        {"Error",
         [&] {
             port.show_error(static_cast<QWidget*>(nullptr), QStringLiteral("Error"),
                             QStringLiteral("No objects available"));
         }},
        {"Settings", [&f] { OPTIONS_D::make(&f.options(), nullptr); }},
        {"",
         [] {
             // exec() runs the nested event loop in which the poll timer finds the dialog, so the
             // dialog can live on the stack.
             ABOUT_DIALOG d;
             d.exec();
         }},
        {"",
         [] {
             EXIT_DIALOG d(QStringLiteral("model.kvx"));
             d.exec();
         }},
    };
    int index = 0;
    for (const CASE& c : cases) {
        // The number identifies the cases whose title is left empty.
        SCOPED_TRACE(::testing::Message() << "case " << index++ << " " << c.title);
        const std::optional<SIZE_SEEN> seen = measure_opened(c.open);
        // Ends the whole test, as the optional is dereferenced below.
        ASSERT_TRUE(seen) << "nothing opened";
        if (*c.title) {
            EXPECT_EQ(seen->title, c.title);
        }
        SCOPED_TRACE(seen->title.toStdString());
        // The accepted range is -1 to 6 pixels: a window 120 high whose lowest child ends at 105
        // with a margin of 11 has 4 to spare and passes.
        EXPECT_LE(seen->spare, 6) << "an empty strip under the contents";
        EXPECT_GE(seen->spare, -1) << "contents cut at the bottom";
        EXPECT_GE(seen->width, seen->title_needs) << "the title does not fit";
    }
}

}  // namespace
