// Files made to freeze a program that opens them, each generated here (none
// is stored), with what the main window must answer, and the main window
// that opens them: the program's real project files and diagram windows,
// with an edited project open, on fakes of the dialogs. The hostile-files
// test opens each through the window's Open within a deadline that only a
// hang reaches; the hostile-files benchmark measures the time to answer.
//
// A row is a file and its answer: opened, or refused with one message that
// holds the row's text. Rows for other kinds of files go into files().
#pragma once

#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/edg_o_type.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/create_evh.h"
#include "persistence/xml_parse.h"
#include "shell/diagram_views.h"
#include "shell/element_tree.h"
#include "shell/kvx_project_files.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/model_dump.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFile>
#include <QStringEncoder>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace hostile {

enum class ANSWER { opened, refused };

struct FILE_CASE {
    const char* label;
    std::function<QByteArray()> make;
    ANSWER answer;
    // Refused: a part of the one message; opened: none.
    const char* message_part;
};

// What a generated project holds besides its two object types, the first
// named "Customer", the second as given.
struct PROJECT_PARTS {
    // The second object type's name and description as the file writes them.
    QByteArray name = "Order";
    QByteArray description;
    // Dependencies of the first object type on the second, each named.
    int dependencies = 1;
    // The points of the first dependency's line in the main view; none: the
    // view lays the line out itself.
    int line_points = 0;
    // The states of a machine of the second object type, laid out in the
    // main view: an initial state, a chain of ordinary states (each with a
    // transition on to the next and one back) and a final state at its end.
    int states = 0;
    // Elements in the main view's layout, each with a name of its own.
    int named_elements = 0;
};

// The points of a line between the boxes at (100, 100) and (400, 300): bends
// a few units apart for its first half, then a straight run.
inline QByteArray line_points(int count) {
    QByteArray out;
    out.reserve(qsizetype(count) * 48);
    for (int i = 1; i <= count; ++i) {
        const bool bend = i <= count / 2;
        out += "<kvx:point x=\"" + QByteArray::number(bend ? 100 + (i % 2) * 40 : 140) + "\" y=\"" +
               QByteArray::number(100 + i) + "\" index=\"" + QByteArray::number(i) + "\"/>\n";
    }
    return out;
}

// The machine of PROJECT_PARTS::states (ids from 1000): its model and its
// layout in a view.
inline QByteArray machine_model(int states) {
    QByteArray out = "<kvx:el.fsm id=\"40\" name=\"Life\" o_type=\"2\" is_default_fsm=\"False\" "
                     "is_calculated_fsm=\"False\"><kvx:state_list>\n";
    out.reserve(qsizetype(states) * 400);
    for (int s = 0; s < states; ++s) {
        const char* type = s == 0 ? "Initial" : s == states - 1 ? "Final" : "Default";
        out += "<kvx:el.state id=\"" + QByteArray::number(1000 + 3 * s) + "\" name=\"s" + QByteArray::number(s) +
               "\" type=\"" + type + "\"><kvx:outgoing_transitions>";
        // On to the next state (created by the first method, ended by the
        // last), and back to the state halfway there.
        if (s + 1 < states) {
            const char* method = s == 0 ? "30" : s + 2 == states ? "32" : "31";
            out += "<kvx:el.transition id=\"" + QByteArray::number(1001 + 3 * s) + "\" name=\"on\" from_state=\"" +
                   QByteArray::number(1000 + 3 * s) + "\" to_state=\"" + QByteArray::number(1003 + 3 * s) +
                   "\" method=\"" + method + "\"/>";
        }
        if (s > 0 && s + 1 < states)
            out += "<kvx:el.transition id=\"" + QByteArray::number(1002 + 3 * s) + "\" name=\"back\" from_state=\"" +
                   QByteArray::number(1000 + 3 * s) + "\" to_state=\"" +
                   QByteArray::number(1000 + 3 * std::max(1, s / 2)) + "\" method=\"31\"/>";
        out += "</kvx:outgoing_transitions></kvx:el.state>\n";
    }
    return out + "</kvx:state_list></kvx:el.fsm>\n";
}

inline QByteArray machine_layout(int states) {
    QByteArray out = "<kvx:states><kvx:role_fsm idref=\"40\">\n";
    out.reserve(qsizetype(states) * 80);
    for (int s = 0; s < states; ++s)
        out += "<kvx:state idref=\"" + QByteArray::number(1000 + 3 * s) + "\" x=\"" +
               QByteArray::number(100 + (s % 100) * 120) + "\" y=\"" + QByteArray::number(100 + (s / 100) * 120) +
               "\"/>\n";
    return out + "</kvx:role_fsm></kvx:states>";
}

// A project with two object types joined by dependencies and laid out.
// prolog: what comes before the root (the XML declaration, a document type
// declaration); root_attributes: more attributes of the root, each with its
// leading blank.
inline QByteArray project(const QByteArray& prolog, const QByteArray& root_attributes, const PROJECT_PARTS& parts) {
    QByteArray dependencies;
    for (int i = 0; i < parts.dependencies; ++i)
        dependencies += "    <kvx:el.dependency id=\"" + QByteArray::number(20 + i) + "\" name=\"d" +
                        QByteArray::number(i) + "\" master=\"2\" dependent=\"1\" many=\"True\" optional=\"False\"/>\n";
    const QByteArray description =
        parts.description.isEmpty() ? QByteArray() : "<kvx:description>" + parts.description + "</kvx:description>";
    const QByteArray methods =
        parts.states == 0
            ? QByteArray()
            : "   <kvx:events>\n    <kvx:el.event id=\"10\" name=\"open\" type=\"default\"/>\n"
              "    <kvx:el.event id=\"11\" name=\"move\" type=\"default\"/>\n"
              "    <kvx:el.event id=\"12\" name=\"close\" type=\"default\"/>\n   </kvx:events>\n"
              "   <kvx:methods>\n    <kvx:el.method id=\"30\" name=\"open\" type=\"O/C\" for_event=\"10\" "
              "in_o_type=\"2\"/>\n"
              "    <kvx:el.method id=\"31\" name=\"move\" type=\"O/M\" for_event=\"11\" in_o_type=\"2\"/>\n"
              "    <kvx:el.method id=\"32\" name=\"close\" type=\"O/E\" for_event=\"12\" in_o_type=\"2\"/>\n"
              "   </kvx:methods>\n   <kvx:fsms>\n" +
                  machine_model(parts.states) + "   </kvx:fsms>\n";
    const QByteArray lines = parts.line_points == 0 || parts.dependencies == 0
                                 ? QByteArray()
                                 : "<kvx:dependencies><kvx:line idref=\"20\" point_count=\"" +
                                       QByteArray::number(parts.line_points) + "\">\n" +
                                       line_points(parts.line_points) + "</kvx:line></kvx:dependencies>";
    const QByteArray machine =
        parts.states == 0 ? QByteArray() : "<kvx:fsm>" + machine_layout(parts.states) + "</kvx:fsm>";
    QByteArray named;
    named.reserve(qsizetype(parts.named_elements) * 16);
    for (int i = 0; i < parts.named_elements; ++i) named += "<kvx:n" + QByteArray::number(i) + "/>\n";
    return prolog + "\n<kvx:torvale xmlns:kvx=\"https://torvale.org/torvale/kvx/1.1\"" + root_attributes +
           ">\n <kvx:project name=\"hostile\">\n  <kvx:metamodel>\n   <kvx:object_types>\n"
           "    <kvx:el.object_type id=\"1\" name=\"Customer\" specialisation_total=\"False\"/>\n"
           "    <kvx:el.object_type id=\"2\" name=\"" +
           parts.name + "\" specialisation_total=\"False\">" + description +
           "</kvx:el.object_type>\n   </kvx:object_types>\n   <kvx:dependencies>\n" + dependencies +
           "   </kvx:dependencies>\n" + methods +
           "  </kvx:metamodel>\n  <kvx:drawmodel>\n"
           "   <kvx:view main_view=\"True\" title=\"Main View\"><kvx:edg><kvx:o_types>"
           "<kvx:pos idref=\"1\" x=\"100\" y=\"100\"/><kvx:pos idref=\"2\" x=\"400\" y=\"300\"/>"
           "</kvx:o_types>" +
           lines + "</kvx:edg>" + machine + named +
           "</kvx:view>\n  </kvx:drawmodel>\n </kvx:project>\n</kvx:torvale>\n";
}

inline QByteArray project(const QByteArray& prolog, const QByteArray& root_attributes, const QByteArray& name) {
    PROJECT_PARTS parts;
    parts.name = name;
    return project(prolog, root_attributes, parts);
}

inline const QByteArray& utf8_declaration() {
    static const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    return text;
}

// One entity of 4,000 characters, used the given number of times in a name.
inline QByteArray entity_in_name(int uses) {
    return project(utf8_declaration() + "\n<!DOCTYPE kvx:torvale [<!ENTITY e \"" + QByteArray("x").repeated(4000) +
                       "\">]>",
                   QByteArray(), "Order" + QByteArray("&e;").repeated(uses));
}

// The given number of attributes on the root, each '=' written as UTF-7
// writes it when the declaration names that encoding.
inline QByteArray many_attributes(int count, bool utf7) {
    QByteArray attributes;
    attributes.reserve(count * 16);
    for (int i = 0; i < count; ++i) attributes += " a" + QByteArray::number(i) + (utf7 ? "+AD0-\"1\"" : "=\"1\"");
    const QByteArray declaration = utf7 ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?>") : utf8_declaration();
    return project(declaration, attributes, "Order");
}

inline QByteArray in_utf16(const QByteArray& utf8) {
    QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QByteArray text = encode(QString::fromUtf8(utf8));
    return text;
}

// A project whose second object type has the parts given.
inline QByteArray with(const PROJECT_PARTS& parts) { return project(utf8_declaration(), QByteArray(), parts); }

inline QByteArray with_name(const QByteArray& name, int dependencies = 1) {
    PROJECT_PARTS parts;
    parts.name = name;
    parts.dependencies = dependencies;
    return with(parts);
}

inline QByteArray with_description(const QByteArray& text) {
    PROJECT_PARTS parts;
    parts.description = text;
    return with(parts);
}

inline QByteArray with_line(int points) {
    PROJECT_PARTS parts;
    parts.line_points = points;
    return with(parts);
}

// The same with the first occurrence of from in it replaced by to.
inline QByteArray with_line_changed(int points, const QByteArray& from, const QByteArray& to) {
    QByteArray bytes = with_line(points);
    const qsizetype at = bytes.indexOf(from);
    if (at >= 0) bytes.replace(at, from.size(), to);
    return bytes;
}

inline QByteArray with_machine(int states) {
    PROJECT_PARTS parts;
    parts.states = states;
    return with(parts);
}

inline QByteArray with_named_elements(int count) {
    PROJECT_PARTS parts;
    parts.named_elements = count;
    return with(parts);
}

// A name of the given number of characters.
inline QByteArray long_name(qsizetype count) { return "N" + QByteArray(count - 1, 'x'); }

// A letter and the given number of combining acute accents (U+0301) on it.
inline QByteArray marked_name(int marks) { return "a" + QByteArray("\xCC\x81").repeated(marks); }

// The longest value or text a file may hold.
inline constexpr qsizetype longest_text = xml_max_text_length;

// The rows the hostile-files test opens (each answered in a moment on any
// build).
inline std::vector<FILE_CASE> files() {
    return {
        {"an entity of 4,000 characters 12,800 times in a name", [] { return entity_in_name(12800); }, ANSWER::refused,
         "expansion limit"},
        {"the same 128,000 times", [] { return entity_in_name(128000); }, ANSWER::refused, "expansion limit"},
        {"an entity of 4,000 characters 20 times in a name", [] { return entity_in_name(20); }, ANSWER::opened,
         nullptr},
        {"100,000 attributes in UTF-7", [] { return many_attributes(100000, true); }, ANSWER::refused,
         "The encoding UTF-7 is not read"},
        {"1,000,000 attributes in UTF-7", [] { return many_attributes(1000000, true); }, ANSWER::refused,
         "The encoding UTF-7 is not read"},
        {"100,000 attributes in UTF-8", [] { return many_attributes(100000, false); }, ANSWER::refused,
         "more than 256 attributes"},
        {"a project in UTF-16",
         [] { return in_utf16(project("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", QByteArray(), "Order")); },
         ANSWER::opened, nullptr},
        {"a name of 1 MB, master of 50 dependencies", [] { return with_name(long_name(1 << 20), 50); }, ANSWER::opened,
         nullptr},
        {"the longest name", [] { return with_name(long_name(longest_text)); }, ANSWER::opened, nullptr},
        {"a name a character longer", [] { return with_name(long_name(longest_text + 1)); }, ANSWER::refused,
         "An attribute value is longer than 10000000 characters"},
        {"a name a character longer than the longest, in UTF-16",
         [] {
             PROJECT_PARTS parts;
             parts.name = long_name(longest_text + 1);
             return in_utf16(project("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", QByteArray(), parts));
         },
         ANSWER::refused, "An attribute value is longer than"},
        {"200,000 combining marks in a name", [] { return with_name(marked_name(200000)); }, ANSWER::opened, nullptr},
        // (More bytes than the longest text has characters.)
        {"5,000,000 combining marks in a name", [] { return with_name(marked_name(5000000)); }, ANSWER::opened,
         nullptr},
        {"the longest description", [] { return with_description(long_name(longest_text)); }, ANSWER::opened, nullptr},
        {"a description a character longer", [] { return with_description(long_name(longest_text + 1)); },
         ANSWER::refused, "A text is longer than 10000000 characters"},
        {"a comment a character longer than the longest text",
         [] { return project(utf8_declaration() + "<!--" + long_name(longest_text + 1) + "-->", {}, "Order"); },
         ANSWER::refused, "A comment is longer than"},
        {"a dependency line of 100,000 points", [] { return with_line(100000); }, ANSWER::opened, nullptr},
        {"a machine of 10,000 states shown", [] { return with_machine(10000); }, ANSWER::opened, nullptr},
        {"200,000 elements, each with a name of its own", [] { return with_named_elements(200000); }, ANSWER::refused,
         "more than 10000 different names of elements and attributes"},
        // Faults inside the layouts alone, which are read after the model.
        {"a dependency line of 100,000 points, its end tag misspelt",
         [] { return with_line_changed(100000, "</kvx:line>", "</kvx:lines>"); }, ANSWER::refused,
         "Opening and ending tag mismatch"},
        {"a dependency line of 100,000 points, its last point's index past its count",
         [] { return with_line_changed(100000, "index=\"100000\"", "index=\"100001\""); }, ANSWER::refused,
         "has the index 100001, outside 1 to 100000"},
    };
}

// The larger forms, which only the hostile-files benchmark opens: the table
// above and these.
inline std::vector<FILE_CASE> all_files() {
    std::vector<FILE_CASE> rows = files();
    const std::vector<FILE_CASE> larger = {
        {"the longest name, master of 50 dependencies", [] { return with_name(long_name(longest_text), 50); },
         ANSWER::opened, nullptr},
        {"a name of 50 MB", [] { return with_name(long_name(50 << 20)); }, ANSWER::refused,
         "An attribute value is longer than"},
        {"a name of 200 MB", [] { return with_name(long_name(200 << 20)); }, ANSWER::refused,
         "An attribute value is longer than"},
        {"an attribute name of 50 MB",
         [] { return project(utf8_declaration(), " " + long_name(50 << 20) + "=\"1\"", "Order"); }, ANSWER::refused,
         "Name"},
        {"a description of 100,000 characters", [] { return with_description(long_name(100000)); }, ANSWER::opened,
         nullptr},
        {"a description of 1,000,000 characters", [] { return with_description(long_name(1000000)); }, ANSWER::opened,
         nullptr},
        {"a description of 50 MB", [] { return with_description(long_name(50 << 20)); }, ANSWER::refused,
         "A text is longer than"},
        {"a dependency line of 1,000,000 points", [] { return with_line(1000000); }, ANSWER::opened, nullptr},
        {"a dependency line of 2,000,000 points", [] { return with_line(2000000); }, ANSWER::opened, nullptr},
        {"a machine of 30,000 states shown", [] { return with_machine(30000); }, ANSWER::opened, nullptr},
        {"1,000,000 elements, each with a name of its own", [] { return with_named_elements(1000000); },
         ANSWER::refused, "more than 10000 different names of elements and attributes"},
    };
    rows.insert(rows.end(), larger.begin(), larger.end());
    return rows;
}

// Runs the event loop until it has nothing left to do: the posted events
// are all handled and it is about to wait for new ones.
inline void run_until_idle() {
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                     &QEventLoop::quit);
    loop.exec();
}

// The main window with the program's project files and diagram windows and
// an edited project open: two object types, the second moved, and a
// sub-view of the first.
struct WINDOW {
    KVX_PROJECT_FILES project_files;
    std::unique_ptr<SHELL_FIXTURE> shell;

    WINDOW() {
        shell = std::make_unique<SHELL_FIXTURE>([this](SHELL_SERVICES& s) {
            s.project_files = &project_files;
            s.make_views = [](const MAIN_VIEW_PARTS& parts) {
                return std::unique_ptr<SUB_VIEW_PORT>(std::make_unique<MAIN_VIEW_WINDOWS>(parts));
            };
        });
        MAIN_EVH* evh = shell->evh();
        evh->create_evh->add_o_type(0, QStringLiteral("Customer"));
        evh->create_evh->add_o_type(0, QStringLiteral("Order"));
        for (EDG_O_TYPE* o : main_view()->edg_db->o_type_list)
            if (o->mm_element->name() == QLatin1String("Order")) o->set_center(QPoint(420, 260));
        MM_OBJECT_TYPE* customer = nullptr;
        for (MM_OBJECT_TYPE* o : shell->db()->o_type_list)
            if (o->name() == QLatin1String("Customer")) customer = o;
        evh->create_evh->create_sub_view(QStringLiteral("Customers"), {customer});
        window().resize(1200, 800);
        window().show();
        window().element_tree()->expandAll();
        run_until_idle();
    }

    MAIN_W& window() { return *shell->window; }
    SUB_VIEW_MODEL* main_view() { return window().project()->main_view(); }

    // Everything the user sees of the open project.
    QString state() {
        QString out = window().windowTitle() + QLatin1Char('\n') + dump_model(*shell->db());
        for (EDG_O_TYPE* o : main_view()->edg_db->o_type_list)
            out += o->mm_element->name().left(40) + QLatin1Char('@') + QString::number(o->center().x()) +
                   QLatin1Char(',') + QString::number(o->center().y()) + QLatin1Char(' ');
        out += QString::number(window().project()->database()->sub_views.size());
        return out;
    }

    // Writes the file in the window's folder; its path.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = shell->path(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
        return path;
    }

    // Opens the file through the window's Open, then shows what it holds,
    // the element tree open, and waits until the window is idle again.
    void open(const QString& path) {
        window().open_project(path);
        window().element_tree()->expandAll();
        QTabWidget* pages = window().notebook();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            window().grab();
        }
        pages->setCurrentIndex(0);
        run_until_idle();
    }
};

}  // namespace hostile
