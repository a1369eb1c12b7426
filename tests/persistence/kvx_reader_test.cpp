// The reader's compatibility cases and the files it refuses.
#include "diagrams/figures/measured_text.h"
#include "editing/delete_evh.h"
#include "persistence/kvx_hash.h"
#include "tests/persistence/kvx_test_support.h"

#include <gtest/gtest.h>

namespace {

using kvx_test::PROJECT;

// A small valid file; the cases below change one thing in it.
QString base_file() {
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<kvx:torvale xmlns:kvx="https://torvale.org/torvale/kvx/1.1">
 <kvx:project name="t">
  <kvx:metamodel>
   <kvx:object_types>
    <kvx:el.object_type id="1" name="Customer" specialisation_total="False"/>
    <kvx:el.object_type id="2" name="Order" specialisation_total="False"/>
    <kvx:el.object_type id="3" name="Line" specialisation_total="False"/>
   </kvx:object_types>
   <kvx:events>
    <kvx:el.event id="10" name="buy" type="default">
     <kvx:has_attributes><kvx:el.attribute id="50" name="amount" datatype="2"/></kvx:has_attributes>
    </kvx:el.event>
    <kvx:el.event id="11" name="pay" type="default"/>
    <kvx:el.event id="12" name="purchase" type="alias"><kvx:alias event="10"/>
     <kvx:has_attributes><kvx:el.attribute id="50" name="amount" datatype="2"/></kvx:has_attributes>
    </kvx:el.event>
   </kvx:events>
   <kvx:dependencies>
    <kvx:el.dependency id="20" name="places" master="1" dependent="2" many="True" optional="False"/>
   </kvx:dependencies>
   <kvx:methods>
    <kvx:el.method id="30" name="buy" type="O/C" for_event="10" in_o_type="2"/>
    <kvx:el.method id="31" name="pay" type="O/M" for_event="11" in_o_type="2"/>
   </kvx:methods>
   <kvx:fsms>
    <kvx:el.fsm id="40" name="life" o_type="2" is_default_fsm="False" is_calculated_fsm="False">
     <kvx:state_list>
      <kvx:el.state id="41" name="start" type="Initial">
       <kvx:outgoing_transitions>
        <kvx:el.transition id="45" name="buy" from_state="41" to_state="42" method="30"/>
       </kvx:outgoing_transitions>
      </kvx:el.state>
      <kvx:el.state id="42" name="open" type="Default"/>
     </kvx:state_list>
    </kvx:el.fsm>
   </kvx:fsms>
  </kvx:metamodel>
  <kvx:drawmodel>
   <kvx:view main_view="True" title="Main View">
    <kvx:edg>
     <kvx:o_types><kvx:pos idref="1" x="10" y="20" is_contract="True"/></kvx:o_types>
     <kvx:dependencies>
      <kvx:line idref="20" point_count="3">
       <kvx:point x="100" y="100" index="1"/><kvx:point x="150" y="40" index="2"/><kvx:point x="200" y="300" index="3"/>
      </kvx:line>
     </kvx:dependencies>
    </kvx:edg>
    <kvx:oet>
     <kvx:event_sequence><kvx:seq idref="11" index="1"/><kvx:seq idref="10" index="2"/></kvx:event_sequence>
    </kvx:oet>
    <kvx:fsm><kvx:states><kvx:role_fsm idref="40"><kvx:state idref="42" x="500" y="60"/></kvx:role_fsm></kvx:states></kvx:fsm>
   </kvx:view>
  </kvx:drawmodel>
 </kvx:project>
</kvx:torvale>
)");
}

QString changed(QString text, const QString& from, const QString& to) {
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

EDG_O_TYPE* box(const PROJECT& p, const QString& name) {
    for (EDG_O_TYPE* f : p.main_view->edg_db->o_type_list)
        if (f->mm_element->name() == name) return f;
    return nullptr;
}

QStringList row_names(const PROJECT& p) {
    QStringList out;
    for (const OET_EVENT* r : p.main_view->oet->event_header.events) out << r->mm_element->name();
    return out;
}

// The label of the machine "life"'s one transition as read, and where
// placing it anew beside the figures as they now stand puts it.
std::pair<QPoint, QPoint> label_and_new_place(const PROJECT& p) {
    const MM_ROLE_FSM* life = nullptr;
    for (const MM_ROLE_FSM* m : p.db().role_fsm_list)
        if (m->name() == "life") life = m;
    const MM_STATE* start = life->state_list.first();
    FSM_TRANSITION* figure =
        p.main_view->fsm_db->state_figure(start)->transition_by_mm_element(start->transition_list.first());
    const QPoint read = figure->fsm_name_box->coord;
    figure->place_name_box();
    return {read, figure->fsm_name_box->coord};
}

TEST(KvxReader, BaseFileReads) {
    PROJECT p;
    ASSERT_FALSE(p.open(base_file().toUtf8()));
    EXPECT_EQ(p.db().o_type_list.count(), 3);
    EXPECT_EQ(box(p, "Customer")->center(), QPoint(10, 20));
    EXPECT_TRUE(box(p, "Customer")->is_contract);
    const EDG_DEPENDENCY* line = *p.main_view->edg_db->dependency_list.begin();
    EXPECT_EQ(line->master_polyline().points(), (QVector<QPoint>{{100, 100}, {150, 40}, {200, 300}}));
    EXPECT_EQ(row_names(p), (QStringList{"pay", "buy", "purchase"}));
    // The alias shares its event's one attribute; the copy under it is not
    // made a second time.
    MM_EVENT* buy = p.db().event_list.first();
    EXPECT_EQ(buy->l_attributes.count(), 1);
    EXPECT_EQ(p.db().attribute_list.count(), 1);
    // An acquired method goes to the master with the dependency's propagation.
    EXPECT_FALSE(p.history().modified);
    EXPECT_EQ(p.history().count(), 0);
}

// The reading drops its own commands as it goes; what is done after it
// (here a cascade of deletions, which uses the engine's shared steps and
// its commands' helpers) is undone and redone exactly.
TEST(KvxReader, EditsAfterTheReadingAreUndoneAndRedoneExactly) {
    PROJECT p;
    ASSERT_FALSE(p.open(base_file().toUtf8()));
    const QString opened = kvx_test::model_text(p.db());
    p.evh->delete_evh->delete_element(p.db().o_type_list.first_named("Customer"), true, true);
    ASSERT_EQ(p.history().count(), 1);
    const QString deleted = kvx_test::model_text(p.db());
    const QString deleted_views = kvx_test::views_text(p);
    ASSERT_NE(deleted, opened);
    QString undone_views;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(p.history().undo());
        EXPECT_EQ(kvx_test::model_text(p.db()), opened);
        if (round == 0)
            undone_views = kvx_test::views_text(p);
        else
            EXPECT_EQ(kvx_test::views_text(p), undone_views);
        ASSERT_TRUE(p.history().redo());
        EXPECT_EQ(kvx_test::model_text(p.db()), deleted);
        EXPECT_EQ(kvx_test::views_text(p), deleted_views);
    }
    EXPECT_FALSE(p.history().redo());
}

TEST(KvxReader, CompatibleForms) {
    struct CASE {
        const char* what;
        QString file;
        std::function<void(const PROJECT&)> check;
    };
    const QString base = base_file();
    const std::vector<CASE> cases = {
        {"older element names",
         changed(changed(changed(base, "kvx:object_types>", "kvx:o_types>"), "kvx:el.object_type id=\"2\"",
                         "kvx:el.o_type id=\"2\""),
                 "<kvx:o_types><kvx:pos", "<kvx:object_types><kvx:pos")
             .replace("</kvx:o_types>\n     <kvx:dependencies>", "</kvx:object_types>\n     <kvx:dependencies>"),
         [](const PROJECT& p) {
             EXPECT_EQ(p.db().o_type_list.count(), 3);
             EXPECT_EQ(box(p, "Customer")->center(), QPoint(10, 20));
         }},
        {"ids far apart, and one id given to elements of two kinds",
         changed(changed(changed(changed(changed(base, "el.dependency id=\"20\"", "el.dependency id=\"2000000000\""),
                                         "idref=\"20\"", "idref=\"2000000000\""),
                                 "el.event id=\"11\"", "el.event id=\"2\""),
                         "for_event=\"11\"", "for_event=\"2\""),
                 "seq idref=\"11\"", "seq idref=\"2\""),
         [](const PROJECT& p) {
             ASSERT_EQ(p.db().dependency_list.count(), 1);
             const EDG_DEPENDENCY* line = *p.main_view->edg_db->dependency_list.begin();
             EXPECT_EQ(line->master_polyline().points(), (QVector<QPoint>{{100, 100}, {150, 40}, {200, 300}}));
             EXPECT_EQ(row_names(p), (QStringList{"pay", "buy", "purchase"}));
             QStringList methods;
             for (MM_METHOD* m : p.db().method_list) methods << m->name() + QLatin1Char('/') + m->for_event()->name();
             EXPECT_EQ(methods, (QStringList{"buy/buy", "pay/pay"}));
         }},
        {"coordinates with fractions round half away from zero",
         changed(base, "x=\"10\" y=\"20\"", "x=\"10.5\" y=\"-10.5\""),
         [](const PROJECT& p) { EXPECT_EQ(box(p, "Customer")->center(), QPoint(11, -11)); }},
        {"points in any order by their index",
         changed(base,
                 "<kvx:point x=\"100\" y=\"100\" index=\"1\"/><kvx:point x=\"150\" y=\"40\" index=\"2\"/><kvx:point "
                 "x=\"200\" y=\"300\" index=\"3\"/>",
                 "<kvx:p x=\"200\" y=\"300\" index=\"3\"/><kvx:point x=\"100\" y=\"100\" index=\"1\"/><kvx:q "
                 "x=\"150\" y=\"40\" index=\"2\"/>"),
         [](const PROJECT& p) {
             EXPECT_EQ((*p.main_view->edg_db->dependency_list.begin())->master_polyline().points(),
                       (QVector<QPoint>{{100, 100}, {150, 40}, {200, 300}}));
         }},
        {"points written at length, with references or holding more",
         changed(base,
                 "<kvx:point x=\"100\" y=\"100\" index=\"1\"/><kvx:point x=\"150\" y=\"40\" index=\"2\"/><kvx:point "
                 "x=\"200\" y=\"300\" index=\"3\"/>",
                 "<kvx:point x=\"100.000000000000000000000000000000000000000\" y=\"100\" index=\"1\"/><kvx:point "
                 "x=\"150\" y=\"40\" index=\"2\">a<!--b--><kvx:point x=\"9\" y=\"9\" index=\"9\"/></kvx:point>"
                 "<kvx:point x=\"&#50;00\" y=\"300\" index=\"3\"/>"),
         [](const PROJECT& p) {
             EXPECT_EQ((*p.main_view->edg_db->dependency_list.begin())->master_polyline().points(),
                       (QVector<QPoint>{{100, 100}, {150, 40}, {200, 300}}));
         }},
        {"point numbers with leading zeros and fractions",
         changed(base,
                 "<kvx:point x=\"100\" y=\"100\" index=\"1\"/><kvx:point x=\"150\" y=\"40\" index=\"2\"/><kvx:point "
                 "x=\"200\" y=\"300\" index=\"3\"/>",
                 "<kvx:point x=\"0100\" y=\"0000000100\" index=\"01\"/><kvx:point x=\"149.5\" y=\"40\" "
                 "index=\"2\"/><kvx:point x=\"200\" y=\"300\" index=\"0000000003\"/>"),
         [](const PROJECT& p) {
             EXPECT_EQ((*p.main_view->edg_db->dependency_list.begin())->master_polyline().points(),
                       (QVector<QPoint>{{100, 100}, {150, 40}, {200, 300}}));
         }},
        {"sequence entries exchange places in file order",
         changed(base, "<kvx:seq idref=\"11\" index=\"1\"/><kvx:seq idref=\"10\" index=\"2\"/>",
                 "<kvx:seq idref=\"12\" index=\"1\"/><kvx:seq idref=\"10\" index=\"2\"/><kvx:seq idref=\"11\" "
                 "index=\"3\"/>"),
         [](const PROJECT& p) {
             EXPECT_EQ(row_names(p), (QStringList{"purchase", "buy", "pay"}));
         }},
        {"a view flagged \"false\" is the main view",
         changed(base, "main_view=\"True\" title=\"Main View\"", "main_view=\"false\" title=\"Other\""),
         [](const PROJECT& p) {
             EXPECT_TRUE(p.database->sub_views.empty());
             EXPECT_EQ(box(p, "Customer")->center(), QPoint(10, 20));
         }},
        {"a label the layouts do not give is placed beside its curve as the layouts lay it", base,
         [](const PROJECT& p) {
             const auto [read, placed] = label_and_new_place(p);
             EXPECT_EQ(read, placed);
         }},
        {"a label the layouts give stands where they put it",
         changed(base, "<kvx:state idref=\"42\" x=\"500\" y=\"60\"/>",
                 "<kvx:state idref=\"41\" x=\"60\" y=\"300\"><kvx:outgoing_transitions><kvx:transition "
                 "idref=\"45\"><kvx:label x=\"7\" y=\"8\"/></kvx:transition></kvx:outgoing_transitions>"
                 "</kvx:state><kvx:state idref=\"42\" x=\"500\" y=\"60\"/>"),
         [](const PROJECT& p) { EXPECT_EQ(label_and_new_place(p).first, QPoint(7, 8)); }},
        {"a position without a contract mark is not contracted", changed(base, " is_contract=\"True\"", ""),
         [](const PROJECT& p) { EXPECT_FALSE(box(p, "Customer")->is_contract); }},
        {"a sub-view is made from its add list",
         changed(base, "  </kvx:drawmodel>",
                 "   <kvx:view main_view=\"False\" title=\"Orders\"><kvx:add_list><kvx:o_type idref=\"2\"/>"
                 "</kvx:add_list><kvx:edg><kvx:o_types><kvx:pos idref=\"2\" x=\"7\" y=\"8\"/></kvx:o_types>"
                 "</kvx:edg></kvx:view>\n  </kvx:drawmodel>"),
         [](const PROJECT& p) {
             ASSERT_EQ(p.database->sub_views.size(), 1u);
             const SUB_VIEW_MODEL* v = p.database->sub_views.front();
             EXPECT_EQ(v->title, "Orders");
             ASSERT_EQ(v->edg_db->o_type_list.count(), 1);
             EXPECT_EQ((*v->edg_db->o_type_list.begin())->center(), QPoint(7, 8));
         }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        PROJECT p;
        const std::optional<QString> failure = p.open(c.file.toUtf8());
        ASSERT_FALSE(failure) << failure->toStdString();
        c.check(p);
    }
}

// Every file that does not describe a project is refused with one message;
// the engine's own refusals meanwhile reach no observer.
TEST(KvxReader, BrokenFiles) {
    const QString base = base_file();
    const QString invalid = KVX_CST::invalid_file_message();
    struct CASE {
        const char* what;
        QString file;
    };
    const std::vector<CASE> cases = {
        {"an attribute the reader needs is missing", changed(base, " name=\"Order\"", "")},
        {"an id is missing", changed(base, "id=\"3\" name=\"Line\"", "name=\"Line\"")},
        {"two elements of a kind share an id", changed(base, "id=\"3\" name=\"Line\"", "id=\"2\" name=\"Line\"")},
        {"two elements of a kind share an id far beyond the others",
         changed(base, "<kvx:el.object_type id=\"3\" name=\"Line\" specialisation_total=\"False\"/>",
                 "<kvx:el.object_type id=\"2000000000\" name=\"Line\" specialisation_total=\"False\"/>"
                 "<kvx:el.object_type id=\"2000000000\" name=\"Item\" specialisation_total=\"False\"/>")},
        {"an id is not decimal", changed(base, "id=\"3\" name=\"Line\"", "id=\"0x3\" name=\"Line\"")},
        {"an id is negative", changed(base, "id=\"3\" name=\"Line\"", "id=\"-3\" name=\"Line\"")},
        {"an id is too large", changed(base, "id=\"3\" name=\"Line\"", "id=\"99999999999\" name=\"Line\"")},
        {"a reference names nothing", changed(base, "master=\"1\"", "master=\"7\"")},
        {"a reference names an element of another kind", changed(base, "for_event=\"10\"", "for_event=\"20\"")},
        {"an alias of itself", changed(base, "<kvx:alias event=\"10\"/>", "<kvx:alias event=\"12\"/>")},
        {"the engine refuses a creation", changed(base, "name=\"Line\"", "name=\"Order\"")},
        {"an unknown method code", changed(base, "type=\"O/M\"", "type=\"X/M\"")},
        {"a method without its kind element",
         changed(base, "type=\"O/M\" for_event=\"11\"", "type=\"A/M\" for_event=\"11\"")},
        {"a transition between two machines' states",
         changed(
             base, "  </kvx:fsms>",
             "  <kvx:el.fsm id=\"60\" name=\"other\" o_type=\"2\" is_default_fsm=\"False\" "
             "is_calculated_fsm=\"False\"><kvx:state_list><kvx:el.state id=\"61\" name=\"s\" type=\"Initial\">"
             "<kvx:outgoing_transitions><kvx:el.transition id=\"65\" name=\"t\" from_state=\"61\" to_state=\"42\" "
             "method=\"30\"/></kvx:outgoing_transitions></kvx:el.state></kvx:state_list></kvx:el.fsm>\n  </kvx:fsms>")},
        {"a point count larger than the points", changed(base, "point_count=\"3\"", "point_count=\"1000000000\"")},
        {"a point count smaller than the points", changed(base, "point_count=\"3\"", "point_count=\"2\"")},
        {"a point index twice", changed(base, "index=\"3\"/>\n      </kvx:line>", "index=\"1\"/>\n      </kvx:line>")},
        {"a point index out of range",
         changed(base, "index=\"3\"/>\n      </kvx:line>", "index=\"4\"/>\n      </kvx:line>")},
        {"a table index out of range", changed(base, "idref=\"10\" index=\"2\"", "idref=\"10\" index=\"9\"")},
        {"a table position twice", changed(base, "idref=\"10\" index=\"2\"", "idref=\"10\" index=\"1\"")},
        {"a position of an unknown object type", changed(base, "<kvx:pos idref=\"1\"", "<kvx:pos idref=\"5\"")},
        {"a coordinate that is no number", changed(base, "x=\"10\" y=\"20\"", "x=\"1e9\" y=\"20\"")},
        {"a coordinate far outside any diagram", changed(base, "x=\"10\" y=\"20\"", "x=\"4000000000\" y=\"20\"")},
        {"a point a unit outside the diagrams", changed(base, "x=\"150\" y=\"40\"", "x=\"150\" y=\"100000001\"")},
        {"a state layout of an unknown state", changed(base, "<kvx:state idref=\"42\"", "<kvx:state idref=\"43\"")},
        {"a sub-view without its add list",
         changed(base, "  </kvx:drawmodel>", "<kvx:view main_view=\"False\" title=\"x\"/></kvx:drawmodel>")},
        {"two model sections", changed(base, "  <kvx:drawmodel>", "  <kvx:metamodel/>\n  <kvx:drawmodel>")},
        {"no project", QStringLiteral("<kvx:torvale xmlns:kvx=\"u\"><kvx:other/></kvx:torvale>")},
        {"layouts before the model",
         QStringLiteral("<kvx:torvale xmlns:kvx=\"u\"><kvx:project><kvx:drawmodel><kvx:view "
                        "main_view=\"True\" title=\"Main View\"/></kvx:drawmodel>"
                        "<kvx:metamodel/></kvx:project></kvx:torvale>")},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        PROJECT p;
        RECORDING_OBSERVER observer;
        p.evh->add_observer(&observer);
        test::RECORDING_REPORTER reporter;
        const std::optional<QString> failure = p.open(c.file.toUtf8(), &reporter);
        ASSERT_TRUE(failure);
        EXPECT_EQ(*failure, invalid);
        EXPECT_TRUE(reporter.errors.isEmpty());
        EXPECT_TRUE(p.dialogs.errors.empty());
        EXPECT_EQ(std::count(observer.log.begin(), observer.log.end(), QStringLiteral("add:ERROR")), 0);
        p.evh->remove_observer(&observer);
    }
    // Not well-formed: the parser's own message, with its place.
    PROJECT p;
    const std::optional<QString> failure = p.open(changed(base, "</kvx:events>", "</kvx:event>").toUtf8());
    ASSERT_TRUE(failure);
    EXPECT_NE(*failure, invalid);
    EXPECT_FALSE(failure->isEmpty());
}

// Files far larger than any model needs, each one read at once; their
// figures stay inside the coordinates a file holds, so they save and read
// back.
TEST(KvxReader, LargeFiles) {
    const QString base = base_file();
    const QString long_name = QStringLiteral("n") + QString(8 << 20, QLatin1Char('x'));
    QString many_dependencies;
    for (int i = 0; i < 100; ++i)
        many_dependencies += QStringLiteral("<kvx:el.dependency id=\"%1\" name=\"d%1\" master=\"1\" dependent=\"3\" "
                                            "many=\"True\" optional=\"False\"/>")
                                 .arg(1000 + i);
    const auto named = [&](const char* from) {
        return changed(base, QString::fromLatin1(from), "name=\"" + long_name + "\"");
    };
    struct CASE {
        const char* what;
        QString file;
    };
    const std::vector<CASE> cases = {
        {"an 8 MB object type name with many dependencies",
         changed(changed(base, "name=\"Customer\"", "name=\"N" + long_name + "\""), "  </kvx:dependencies>",
                 many_dependencies + "  </kvx:dependencies>")},
        {"an 8 MB dependency name", named("name=\"places\"")},
        {"an 8 MB event name", named("name=\"purchase\"")},
        {"an 8 MB state name", named("name=\"open\"")},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        PROJECT p;
        const std::optional<QString> failure = p.open(c.file.toUtf8());
        ASSERT_FALSE(failure) << qPrintable(failure->left(200));
        for (const EDG_O_TYPE* f : p.main_view->edg_db->o_type_list)
            EXPECT_TRUE(f->width() > 0 && f->width() <= max_text_width + 40) << f->width();
        PROJECT again;
        const std::optional<QString> read_back = again.open(p.save());
        EXPECT_FALSE(read_back) << qPrintable(read_back.value_or(QString()));
    }
}

// Constraint paths are found along the prefixes of their key text, so a
// ladder of dependency diamonds (2^n paths below its top) reads at once.
TEST(KvxReader, ConstraintOverDiamondLadder) {
    PROJECT original;
    CREATE_EVH& c = original.create();
    original.window.options->set_option_auto_propagation(false);
    std::vector<MM_OBJECT_TYPE*> level;
    auto o_type = [&](const QString& name) {
        c.add_o_type(0, name);
        return mm_as<MM_OBJECT_TYPE>(c.take_last_object());
    };
    MM_OBJECT_TYPE* top = o_type("top");
    MM_OBJECT_TYPE* above = top;
    for (int i = 0; i < 24; ++i) {
        MM_OBJECT_TYPE* a = o_type(QStringLiteral("a%1").arg(i));
        MM_OBJECT_TYPE* b = o_type(QStringLiteral("b%1").arg(i));
        MM_OBJECT_TYPE* j = o_type(QStringLiteral("j%1").arg(i));
        c.create_dependency(0, above, a, 3, "x");
        c.create_dependency(0, above, b, 3, "x");
        c.create_dependency(0, a, j, 3, "y");
        c.create_dependency(0, b, j, 3, "y");
        above = j;
    }
    ASSERT_TRUE(original.evh->error->no_error());
    PATH found;
    QString key;
    for (int i = 0; i < 24; ++i) key += QStringLiteral("xy");
    ASSERT_TRUE(KVX_HASH::find_path(top, key, found));
    EXPECT_EQ(found.count(), 48);
    EXPECT_EQ(found.key_text(), key);
    // The last of the equal paths in a depth-first walk: every step through b.
    EXPECT_EQ(found.first()->dependent->name(), "b0");
    EXPECT_FALSE(KVX_HASH::find_path(top, key + "z", found));
}

}  // namespace
