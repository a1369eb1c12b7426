// Names far longer than a window can show, read from a project file into the
// program's own main window: the element tree, the three diagrams, a property
// window and the naming dialogs show them at the cost of what they show, and
// the name itself stays whole through an unchanged OK, a save and a new open.
// With $TORVALE_RENDER_DIR set the windows are also saved there as pictures
// (to look at them, e.g. under xvfb-run with QT_QPA_PLATFORM=xcb).
#include "dialogs/dependency_d.h"
#include "dialogs/name_dialogs.h"
#include "dialogs/o_type_w.h"
#include "editing/main_evh.h"
#include "editing/ports.h"
#include "model/mm_elements.h"
#include "model/mm_db.h"
#include "shell/element_tree.h"
#include "shell/main_w.h"
#include "tests/support/long_name_project.h"
#include "tests/support/modal_answers.h"
#include "tests/support/program_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Far longer than showing any of these names takes once it costs what is
// shown; a step that works through the whole name (shaping 200,000 marks
// costs the font engine most of a minute) passes it.
constexpr qint64 deadline_ms = 60 * 1000;

// The widget's picture, saved into $TORVALE_RENDER_DIR when that is set.
void grab(QWidget* widget, const QString& name) {
    const QPixmap picture = widget->grab();
    EXPECT_FALSE(picture.isNull()) << qPrintable(name);
    const QString folder = qEnvironmentVariable("TORVALE_RENDER_DIR");
    if (!folder.isEmpty()) EXPECT_TRUE(picture.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}


struct LONG_NAME_CASE {
    const char* what;
    QString name;
    int dependencies;
    const char* shots;  // the pictures' names start so
};

std::vector<LONG_NAME_CASE> long_name_cases() {
    return {
        {"a name of a million characters", QStringLiteral("N") + QString(1 << 20, QLatin1Char('x')), 50, "million"},
        {"a name of 200,000 combining marks", QStringLiteral("a") + QString(200000, QChar(0x0301)), 50, "marks"},
    };
}

struct PROGRAM : PROGRAM_FIXTURE {
    PROGRAM() { show(QSize(1200, 800), true); }

    MM_DB* db() { return evh()->mm_db; }
    // The object types in the order of the file (a file's ids are its own).
    MM_OBJECT_TYPE* o_type(int place) {
        return place <= db()->o_type_list.count() ? db()->o_type_list.i_th(place) : nullptr;
    }
    // The machine of the file (not the default machine the object type
    // gets) and its state that is not the initial one.
    MM_ROLE_FSM* machine() {
        MM_OBJECT_TYPE* order = o_type(2);
        if (!order) return nullptr;
        for (MM_ROLE_FSM* m : order->fsm_list)
            if (!m->is_default_fsm) return m;
        return nullptr;
    }
    MM_STATE* state() {
        MM_ROLE_FSM* m = machine();
        if (!m) return nullptr;
        for (MM_STATE* s : m->state_list)
            if (!mm_as<MM_INITIAL_STATE>(s)) return s;
        return nullptr;
    }
    // Each page of the notebook shown and painted in turn, beside the tree.
    void paint_pages(const QString& name) {
        for (int i = 0; i < w->notebook()->count(); ++i) {
            w->notebook()->setCurrentIndex(i);
            QApplication::processEvents();
            grab(w, name + QStringLiteral("_page%1").arg(i + 1));
        }
    }
    template <class T>
    T* top_level() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) return found;
        return nullptr;
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Opens the file as the program does; a message that comes up (a file
    // refused) fails the test and is closed.
    void open(const QString& file) {
        const QPointer<QTimer> refusal = answer_next_modal<QMessageBox>([](QMessageBox* box) {
            ADD_FAILURE() << "message on opening: " << qPrintable(box->text().left(300));
            box->reject();
        });
        w->open_project(file);
        QApplication::processEvents();
        stop_answer(refusal);
    }
};

bool write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

// The project opens and every window that shows the name is drawn well
// within the deadline; the property window, the machine's naming dialog and
// the state's naming dialog, each opened and confirmed unchanged, keep the
// whole name; it is saved whole and read back whole.
TEST(LongNames, ShownAtTheCostOfWhatIsShownAndKeptWhole) {
    for (const LONG_NAME_CASE& c : long_name_cases()) {
        SCOPED_TRACE(c.what);
        PROGRAM p;
        const QString file = p.path("long.kvx");
        ASSERT_TRUE(write_file(file, long_name_project(c.name, c.dependencies)));

        QElapsedTimer clock;
        clock.start();
        p.open(file);
        MM_OBJECT_TYPE* named = p.o_type(1);
        ASSERT_NE(named, nullptr);
        ASSERT_EQ(named->name(), c.name);
        ASSERT_EQ(named->dependent_list.count(), c.dependencies);

        const QString shots = QString::fromLatin1(c.shots);
        grab(p.w->element_tree(), shots + QStringLiteral("_tree"));
        p.views().show_fsm(p.machine(), p.o_type(2));
        p.paint_pages(shots);

        p.evh()->open_o_type_window(p.w, named);
        QApplication::processEvents();
        O_TYPE_W* window = p.top_level<O_TYPE_W>();
        ASSERT_NE(window, nullptr);
        grab(window, shots + QStringLiteral("_o_type_window"));
        QTest::mouseClick(window->ok_button, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(named->name(), c.name) << "shortened by the property window";

        p.evh()->open_fsm_dialog(p.w, p.machine());
        QApplication::processEvents();
        MOD_FSM_D* rename = p.top_level<MOD_FSM_D>();
        ASSERT_NE(rename, nullptr);
        grab(rename, shots + QStringLiteral("_fsm_dialog"));
        QTest::mouseClick(rename->ok_b, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(p.machine()->name(), c.name) << "shortened by the naming dialog";

        bool answered = false;
        answer_next_modal<NAME_STATE_D>([&](NAME_STATE_D* d) {
            answered = true;
            grab(d, shots + QStringLiteral("_state_dialog"));
            QTest::mouseClick(d->ok_b, Qt::LeftButton);
        });
        p.evh()->dialogs->open_dialog(ELEMENT_DIALOG::modify_state, p.w, p.state(), nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(answered);
        EXPECT_EQ(p.state()->name(), c.name) << "shortened by the state's naming dialog";

        // A dependency's dialog names its long master.
        answered = false;
        answer_next_modal<MOD_DEPENDENCY_D>([&](MOD_DEPENDENCY_D* d) {
            answered = true;
            grab(d, shots + QStringLiteral("_dependency_dialog"));
            QTest::mouseClick(d->cancel_b, Qt::LeftButton);
        });
        p.evh()->open_dependency_dialog(p.w, named->dependent_list.first());
        QApplication::processEvents();
        EXPECT_TRUE(answered);

        // A message that quotes the name, as the engine's messages do.
        answered = false;
        answer_next_modal<QMessageBox>([&](QMessageBox* box) {
            answered = true;
            grab(box, shots + QStringLiteral("_message"));
            box->accept();
        });
        p.evh()->dialogs->show_error(p.w, QStringLiteral("Error"),
                                     QStringLiteral("The object type ") + c.name + QStringLiteral(" exists already."));
        EXPECT_TRUE(answered);
        QApplication::processEvents();
        EXPECT_LT(clock.elapsed(), deadline_ms);

        const QString saved = p.path("saved.kvx");
        p.w->set_project_name(saved);
        ASSERT_TRUE(p.w->save_project());
        QFile written(saved);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // The object type, the event, its method, the machine and the state
        // at least (the masters' acquired methods are saved too).
        EXPECT_GE(bytes.count(QByteArray("name=\"") + c.name.toUtf8() + '"'), 5);

        clock.restart();
        p.open(saved);
        p.paint_pages(shots + QStringLiteral("_reopened"));
        EXPECT_LT(clock.elapsed(), deadline_ms);
        ASSERT_NE(p.o_type(1), nullptr);
        EXPECT_EQ(p.o_type(1)->name(), c.name);
        ASSERT_NE(p.state(), nullptr);
        EXPECT_EQ(p.state()->name(), c.name);
        EXPECT_EQ(p.machine()->name(), c.name);
    }
}
