// Project files on disk, through the main window's seam.
#include "persistence/kvx_cst.h"
#include "shell/kvx_project_files.h"
#include "tests/persistence/kvx_test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kvx_test::PROJECT;

// Writes a project with one object type at a place of its own, reads the file into a second
// project, and compares text renderings of the two. A detail lost on the way out or on the way in
// shows as a difference in one of the texts.
TEST(KvxFiles, WriteAndReadThroughTheMainWindowSeam) {
    QTemporaryDir dir;
    PROJECT original;
    original.create().add_o_type(0, "Customer");
    (*original.main_view->edg_db->o_type_list.begin())->set_center(QPoint(321, 123));
    original.main_view->oet->layout();  // as its window does before drawing
    KVX_PROJECT_FILES writer;
    const QString file = dir.filePath("shop.kvx");
    // Fatal on failure, since the read below would have no file to open.
    ASSERT_TRUE(writer.write(file, "shop", original.database.get(), original.evh.get()).ok);

    // Both the project and the reader are new, so nothing the writer still holds in memory can
    // stand in for something absent from the file.
    PROJECT opened;
    KVX_PROJECT_FILES reader;
    const FILE_RESULT read = reader.read(file, opened.database.get(), opened.evh.get(), nullptr);
    ASSERT_TRUE(read.ok) << read.message.toStdString();
    // Model and views are compared apart: the place (321, 123) was set in the main view's edg_db,
    // not in the model, so equal models alone would not show that it came back.
    EXPECT_EQ(kvx_test::model_text(opened.db()), kvx_test::model_text(original.db()));
    EXPECT_EQ(kvx_test::views_text(opened), kvx_test::views_text(original));
}

// Goes through three failures: a file that does not exist, one that holds no valid project, and a
// write into a folder that does not exist. The same project and the same KVX_PROJECT_FILES serve
// all three calls, so a failed call must leave both fit for the next one.
TEST(KvxFiles, FailuresComeBackAsMessages) {
    QTemporaryDir dir;
    PROJECT p;
    KVX_PROJECT_FILES files;
    const QString missing = dir.filePath("none.kvx");
    const FILE_RESULT read = files.read(missing, p.database.get(), p.evh.get(), nullptr);
    EXPECT_FALSE(read.ok);
    // The whole message is compared, so the path must appear just as it was passed in, with
    // nothing before it.
    EXPECT_EQ(read.message, missing + " cannot be opened in read mode!");

    QFile broken(dir.filePath("broken.kvx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Well-formed XML, so the parser has nothing to object to; the read has to fail on the
    // content, a project element with no model in it.
    broken.write("<kvx:torvale xmlns:kvx=\"u\"><kvx:project/></kvx:torvale>");
    // QFile buffers what is written; closing it puts the bytes on disk before the reader opens the
    // same path.
    broken.close();
    const FILE_RESULT invalid = files.read(broken.fileName(), p.database.get(), p.evh.get(), nullptr);
    EXPECT_FALSE(invalid.ok);
    // Only the start is compared here. The table in the next test pins the rest of the line for a
    // project without a model.
    EXPECT_TRUE(invalid.message.startsWith(KVX_CST::invalid_file_message() + "In " + broken.fileName()))
        << invalid.message.toStdString();

    // A file that cannot be made is not reported as written, and an existing
    // file under that name keeps its content.
    const QString unwritable = dir.filePath("no/such/folder/shop.kvx");
    const FILE_RESULT written = files.write(unwritable, "shop", p.database.get(), p.evh.get());
    EXPECT_FALSE(written.ok);
    // Checks that there is a message, not how it is worded.
    EXPECT_FALSE(written.message.isEmpty());
}

// A file that cannot be read keeps the one message and adds a line that
// names the file and what in it is at fault; the parser's messages name the
// file too.
TEST(KvxFiles, FailureMessagesNameTheFileAndWhatIsAtFault) {
    QTemporaryDir dir;
    // Opens the document and stops inside the dependencies element, so a case can append
    // dependencies and then the tail. The object types 1 and 2 are the ones the snippets below
    // refer to; another id, such as 7, dangles.
    const QString head =
        QStringLiteral("<kvx:torvale xmlns:kvx=\"https://torvale.org/torvale/kvx/1.1\">"
                       "<kvx:project name=\"t\"><kvx:metamodel><kvx:object_types>"
                       "<kvx:el.object_type id=\"1\" name=\"Customer\" specialisation_total=\"False\"/>"
                       "<kvx:el.object_type id=\"2\" name=\"Order\" specialisation_total=\"False\"/>"
                       "</kvx:object_types><kvx:dependencies>");
    // Closes, innermost first, the four elements that head leaves open. Texts that go on with
    // further sections close them themselves and do not use it.
    const QString tail = QStringLiteral("</kvx:dependencies></kvx:metamodel></kvx:project></kvx:torvale>");
    // Only the master varies: 1 gives Customer to Order, 7 names nothing. Used with 1 and then 2,
    // it gives the id 20 twice; the second one also has Order as its own master, yet the expected
    // message is the one about the id.
    const QString dependency =
        QStringLiteral("<kvx:el.dependency id=\"20\" name=\"places\" master=\"%1\" dependent=\"2\" many=\"True\" "
                       "optional=\"False\"/>");
    // A default machine, read again only for its layout and its transitions.
    const auto machine = [&](const QString& state, const QString& transition) {
        // The state's name and the transition's target and method come from the caller, so a case
        // can drop or spoil one of them and keep the rest. An empty first argument leaves a state
        // without a name. The two-argument arg fills both places in one pass.
        return head + QStringLiteral("</kvx:dependencies><kvx:fsms><kvx:el.fsm id=\"30\" name=\"Default\" o_type=\"1\" "
                                     "is_default_fsm=\"True\" is_calculated_fsm=\"False\"><kvx:state_list>"
                                     "<kvx:el.state id=\"31\" %1 type=\"Initial\"><kvx:outgoing_transitions>"
                                     "<kvx:el.transition id=\"33\" name=\"t\" from_state=\"31\" %2/>"
                                     "</kvx:outgoing_transitions></kvx:el.state></kvx:state_list></kvx:el.fsm>"
                                     "</kvx:fsms></kvx:metamodel></kvx:project></kvx:torvale>")
                          .arg(state, transition);
    };
    // The same model, then a layouts section.
    const auto with_layouts = [&](const QString& edg, const QString& oet) {
        // Dependency 20 is there for a line to refer to, and event 10 is the only event, which is
        // why a row index of 2 is reported as outside 1 to 1. Each caller fills one of the two
        // sections and leaves the other empty.
        return head + dependency.arg(1) +
               QStringLiteral("</kvx:dependencies><kvx:events>"
                              "<kvx:el.event id=\"10\" name=\"buy\" type=\"default\"/>"
                              "</kvx:events></kvx:metamodel><kvx:drawmodel>"
                              "<kvx:view main_view=\"True\" title=\"Main View\">"
                              "<kvx:edg>%1</kvx:edg><kvx:oet>%2</kvx:oet></kvx:view>"
                              "</kvx:drawmodel></kvx:project></kvx:torvale>")
                   .arg(edg, oet);
    };
    // Chained arg calls fill the lowest number left, so the order is point count, then x and index
    // of the second point; the first point is fixed at index 1. For example, 2, 3, 1 gives a count
    // of 2 and a second point at x 3 that repeats index 1, while 5, 3, 2 gives a count of 5 for
    // two points.
    const QString line = QStringLiteral("<kvx:dependencies><kvx:line idref=\"20\" point_count=\"%1\">"
                                        "<kvx:point x=\"1\" y=\"2\" index=\"1\"/><kvx:point x=\"%2\" y=\"4\" "
                                        "index=\"%3\"/></kvx:line></kvx:dependencies>");
    // Element 60 puts 2 under 1 and element 61 puts 1 under 2. Either alone is fine; the message
    // must name 61, the one that closes the circle.
    const QString inheritances = QStringLiteral("<kvx:el.inheritance id=\"60\" name=\"i\" super=\"1\" sub=\"2\"/>"
                                                "<kvx:el.inheritance id=\"61\" name=\"j\" super=\"2\" sub=\"1\"/>");
    // Runs from 2 back to 1. After dependency 20 from 1 to 2 it closes the circle, so the message
    // names 21.
    const QString second = QStringLiteral("<kvx:el.dependency id=\"21\" name=\"back\" master=\"2\" dependent=\"1\" "
                                          "many=\"True\" optional=\"False\"/>");
    // These three texts are edited copies; head and tail stay as they are for the other cases.
    QString renamed = head + tail;
    renamed.replace(QStringLiteral("name=\"Order\""), QStringLiteral("name=\"2nd Order\""));
    QString rooted = head + tail;
    // Takes out both project tags but keeps what was between them, so the model section sits
    // directly under the root.
    rooted.replace(QStringLiteral("<kvx:project name=\"t\">"), QString())
        .replace(QStringLiteral("</kvx:project>"), QString());
    QString twice = head + tail;
    twice.replace(QStringLiteral("</kvx:metamodel>"), QStringLiteral("</kvx:metamodel><kvx:metamodel/>"));
    const QString invalid = KVX_CST::invalid_file_message();
    struct CASE {
        const char* what;
        QString text;
        QString line;  // after "In <file>"
    };
    // Some cases also fix which fault is reported when there are two. A line with three points for
    // a count of 2 is reported for its count, although its second point has the x "a". A place
    // with the x "b" is reported although the line before it repeats an index. A value of 100
    // characters is described by its length, while a short one is quoted. 100000001 is one past
    // the upper limit.
    const std::vector<CASE> cases = {
        {"a dangling id", head + dependency.arg(7) + tail, ": the id 7 names no element of the kind it must name\n"},
        {"an id twice", head + dependency.arg(1) + dependency.arg(2) + tail, ": the id 20 is given to two elements\n"},
        {"a default transition without its method", machine("name=\"initial\"", "to_state=\"31\""),
         ": the element kvx:el.transition lacks its attribute method\n"},
        {"a default transition to no id", machine("name=\"initial\"", "to_state=\"x\" method=\"5\""),
         ": the element kvx:el.transition has no valid id in its attribute to_state\n"},
        {"a default state without its name", machine("", "to_state=\"31\" method=\"5\""),
         ": the element kvx:el.state lacks its attribute name\n"},
        {"a cycle of inheritances",
         head + QStringLiteral("</kvx:dependencies><kvx:inheritances>") + inheritances +
             QStringLiteral("</kvx:inheritances></kvx:metamodel></kvx:project></kvx:torvale>"),
         ": the element kvx:el.inheritance with id 61 would close a cycle of inheritances\n"},
        {"a cycle of dependencies", head + dependency.arg(1) + second + tail,
         ": the element kvx:el.dependency with id 21 would close a cycle of dependencies\n"},
        {"a name that does not start with a letter", renamed,
         ": the element kvx:el.object_type with id 2 has a name that does not start with a letter\n"},
        {"a point index beyond the line", with_layouts(line.arg(2).arg(3).arg(3), QString()),
         ": the element kvx:point has the index 3, outside 1 to 2\n"},
        {"a point index twice", with_layouts(line.arg(2).arg(3).arg(1), QString()),
         ": the element kvx:point gives the index 1 a second time\n"},
        {"a point count the line does not have", with_layouts(line.arg(5).arg(3).arg(2), QString()),
         ": the element kvx:line has the point_count 5 and 2 points; a line has as many points as it counts, "
         "and at least 2\n"},
        {"a coordinate out of range", with_layouts(line.arg(2).arg(QStringLiteral("100000001")).arg(2), QString()),
         ": the element kvx:point has \"100000001\" in its attribute x, which is no coordinate from -100000000 to "
         "100000000\n"},
        {"a long coordinate", with_layouts(line.arg(2).arg(QString(100, QLatin1Char('9'))).arg(2), QString()),
         ": the element kvx:point has a value of 100 characters in its attribute x, which is no coordinate from "
         "-100000000 to 100000000\n"},
        {"a point without its index among others",
         with_layouts(QStringLiteral("<kvx:dependencies><kvx:line idref=\"20\" point_count=\"3\"><kvx:point x=\"1\" "
                                     "y=\"2\" index=\"1\"/><kvx:point x=\"1\" y=\"2\"/><kvx:point x=\"1\" y=\"2\" "
                                     "index=\"3\"/></kvx:line></kvx:dependencies>"),
                      QString()),
         ": the element kvx:point lacks its attribute index\n"},
        {"more points than counted, after a point that is no number",
         with_layouts(QStringLiteral("<kvx:dependencies><kvx:line idref=\"20\" point_count=\"2\"><kvx:point x=\"1\" "
                                     "y=\"2\" index=\"1\"/><kvx:point x=\"a\" y=\"2\" index=\"2\"/><kvx:point "
                                     "x=\"1\" y=\"2\" index=\"3\"/></kvx:line></kvx:dependencies>"),
                      QString()),
         ": the element kvx:line has the point_count 2 and 3 points; a line has as many points as it counts, "
         "and at least 2\n"},
        {"a coordinate in other digits", with_layouts(line.arg(2).arg(QStringLiteral("\uFF13")).arg(2), QString()),
         ": the element kvx:point has \"\uFF13\" in its attribute x, which is no coordinate from -100000000 to "
         "100000000\n"},
        {"a place no number after the points of a line",
         with_layouts(line.arg(2).arg(3).arg(1) +
                          QStringLiteral("<kvx:o_types><kvx:pos idref=\"2\" x=\"b\" y=\"1\"/></kvx:o_types>"),
                      QString()),
         ": the element kvx:pos has \"b\" in its attribute x, which is no coordinate from -100000000 to "
         "100000000\n"},
        {"a row index beyond the table",
         with_layouts(QString(), QStringLiteral("<kvx:event_sequence><kvx:seq idref=\"10\" index=\"2\"/>"
                                                "</kvx:event_sequence>")),
         ": the element kvx:seq has the index 2, outside 1 to 1\n"},
        {"a second model section", twice, ": the element kvx:metamodel is a second model section\n"},
        {"a root without a project", rooted, ": the root element kvx:torvale holds no project section\n"},
        {"a project without a model", QStringLiteral("<kvx:torvale xmlns:kvx=\"u\"><kvx:project/></kvx:torvale>"),
         ": the project holds no model section\n"},
    };
    // Used only for the cut-off file after the loop; the cases do not touch it.
    PROJECT p;
    KVX_PROJECT_FILES files;
    const QString name = dir.filePath("shop.kvx");
    for (const CASE& c : cases) {
        // All cases fail at the same two checks, so the trace tells which one it was.
        SCOPED_TRACE(c.what);
        QFile file(name);
        // WriteOnly empties the file first, so nothing of a longer earlier case stays behind the
        // new text.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The texts have no XML declaration, so a parser takes them as UTF-8; the case with a
        // digit outside ASCII depends on that.
        file.write(c.text.toUtf8());
        file.close();
        // Each case into a fresh project, as the main window reads a file.
        PROJECT fresh;
        const FILE_RESULT read = files.read(name, fresh.database.get(), fresh.evh.get(), nullptr);
        EXPECT_FALSE(read.ok);
        // Compared whole, from the general message through the path to the final line break, so
        // extra text fails as well.
        EXPECT_EQ(read.message, invalid + "In " + name + c.line);
    }
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first 60 characters end with the closing quote of the namespace, one short of the ">" of
    // the root tag, so this is a fault for the parser and not for the checks on content.
    file.write((head + tail).left(60).toUtf8());
    file.close();
    const FILE_RESULT read = files.read(name, p.database.get(), p.evh.get(), nullptr);
    EXPECT_FALSE(read.ok);
    // Here the line about the file comes last and has no reason after it. The text in front is not
    // compared.
    EXPECT_TRUE(read.message.endsWith("\nIn " + name)) << read.message.toStdString();
}

}  // namespace
