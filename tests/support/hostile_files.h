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
#include "shell/diagram_views.h"
#include "shell/element_tree.h"
#include "shell/kvx_project_files.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/model_dump.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFile>
#include <QStringEncoder>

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

// A project with two object types joined by a dependency and laid out.
// prolog: what comes before the root (the XML declaration, a document type
// declaration); root_attributes: more attributes of the root, each with its
// leading blank; name: the second object type's name as the file writes it.
inline QByteArray project(const QByteArray& prolog, const QByteArray& root_attributes, const QByteArray& name)
{
    return prolog
        + "\n<kvx:torvale xmlns:kvx=\"https://torvale.org/torvale/kvx/1.1\"" + root_attributes
        + ">\n <kvx:project name=\"hostile\">\n  <kvx:metamodel>\n   <kvx:object_types>\n"
          "    <kvx:el.object_type id=\"1\" name=\"Customer\" specialisation_total=\"False\"/>\n"
          "    <kvx:el.object_type id=\"2\" name=\""
        + name
        + "\" specialisation_total=\"False\"/>\n   </kvx:object_types>\n   <kvx:dependencies>\n"
          "    <kvx:el.dependency id=\"20\" name=\"places\" master=\"1\" dependent=\"2\" many=\"True\" "
          "optional=\"False\"/>\n   </kvx:dependencies>\n  </kvx:metamodel>\n  <kvx:drawmodel>\n"
          "   <kvx:view main_view=\"True\" title=\"Main View\"><kvx:edg><kvx:o_types>"
          "<kvx:pos idref=\"1\" x=\"100\" y=\"100\"/><kvx:pos idref=\"2\" x=\"400\" y=\"300\"/>"
          "</kvx:o_types></kvx:edg></kvx:view>\n  </kvx:drawmodel>\n </kvx:project>\n</kvx:torvale>\n";
}

inline const QByteArray& utf8_declaration()
{
    static const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    return text;
}

// One entity of 4,000 characters, used the given number of times in a name.
inline QByteArray entity_in_name(int uses)
{
    return project(utf8_declaration() + "\n<!DOCTYPE kvx:torvale [<!ENTITY e \"" + QByteArray("x").repeated(4000)
                       + "\">]>",
                   QByteArray(), "Order" + QByteArray("&e;").repeated(uses));
}

// The given number of attributes on the root, each '=' written as UTF-7
// writes it when the declaration names that encoding.
inline QByteArray many_attributes(int count, bool utf7)
{
    QByteArray attributes;
    attributes.reserve(count * 16);
    for (int i = 0; i < count; ++i)
        attributes += " a" + QByteArray::number(i) + (utf7 ? "+AD0-\"1\"" : "=\"1\"");
    const QByteArray declaration =
        utf7 ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?>") : utf8_declaration();
    return project(declaration, attributes, "Order");
}

inline QByteArray in_utf16(const QByteArray& utf8)
{
    QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QByteArray text = encode(QString::fromUtf8(utf8));
    return text;
}

inline std::vector<FILE_CASE> files()
{
    return {
        {"an entity of 4,000 characters 12,800 times in a name", [] { return entity_in_name(12800); },
         ANSWER::refused, "expansion limit"},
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
    };
}

// Runs the event loop until it has nothing left to do: the posted events
// are all handled and it is about to wait for new ones.
inline void run_until_idle()
{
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

    WINDOW()
    {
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
            if (o->mm_element->name() == QLatin1String("Order"))
                o->set_center(QPoint(420, 260));
        MM_OBJECT_TYPE* customer = nullptr;
        for (MM_OBJECT_TYPE* o : shell->db()->o_type_list)
            if (o->name() == QLatin1String("Customer"))
                customer = o;
        evh->create_evh->create_sub_view(QStringLiteral("Customers"), {customer});
        window().resize(1200, 800);
        window().show();
        window().element_tree()->expandAll();
        run_until_idle();
    }

    MAIN_W& window() { return *shell->window; }
    SUB_VIEW_MODEL* main_view() { return window().project()->main_view(); }

    // Everything the user sees of the open project.
    QString state()
    {
        QString out = window().windowTitle() + QLatin1Char('\n') + dump_model(*shell->db());
        for (EDG_O_TYPE* o : main_view()->edg_db->o_type_list)
            out += o->mm_element->name().left(40) + QLatin1Char('@') + QString::number(o->center().x())
                + QLatin1Char(',') + QString::number(o->center().y()) + QLatin1Char(' ');
        out += QString::number(window().project()->database()->sub_views.size());
        return out;
    }

    // Writes the file in the window's folder; its path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = shell->path(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    // Opens the file through the window's Open, then shows what it holds,
    // the element tree open, and waits until the window is idle again.
    void open(const QString& path)
    {
        window().open_project(path);
        window().element_tree()->expandAll();
        window().grab();
        run_until_idle();
    }
};

} // namespace hostile
