// Seeded random projects made through the engine, saved and opened again:
// the model and every view come back, and saving again gives the same file
// apart from the time stamp and the numbering of the ids.
#include "tests/persistence/kvx_test_support.h"

#include "persistence/kvx_parser.h"
#include "persistence/xml_parse.h"
#include "persistence/xml_write.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using kvx_test::PROJECT;

class RANDOM_PROJECT {
public:
    RANDOM_PROJECT(PROJECT& p, unsigned seed) : p_(p), rng_(seed) {}

    void build(int o_type_count) {
        CREATE_EVH& c = p_.create();
        OPTIONS& options = *p_.window.options;
        options.set_option_default_cr_e_events(true);
        options.set_option_default_cr_e_methods(true);
        c.add_primitive_datatype(0, "String");
        c.add_primitive_datatype(0, "Integer");
        for (int i = 0; i < o_type_count; ++i) {
            const QString name = QStringLiteral("T%1").arg(i);
            c.create_o_type(0, name, "cr_" + name, "end_" + name);
            if (auto* o = mm_as<MM_OBJECT_TYPE>(c.take_last_object())) {
                o_types_.push_back(o);
                o->set_description(chance(2) ? QStringLiteral("about <%1> & more").arg(i) : QString());
                o->set_specialisation_total(chance(4));
            }
        }
        for (std::size_t i = 1; i < o_types_.size(); ++i)
            if (chance(2)) {
                const int code = 1 + pick(4);
                c.create_dependency(0, o_types_[pick(int(i))], o_types_[i], code,
                                    chance(2) ? QStringLiteral("r%1").arg(i) : QString());
            }
        for (std::size_t i = 1; i < o_types_.size(); ++i)
            if (chance(5)) c.create_inheritance(0, o_types_[pick(int(i))], o_types_[i], QStringLiteral("is%1").arg(i));
        for (int k = 0; k < o_type_count; ++k) {
            MM_EVENT* e = c.add_event(0, QStringLiteral("ev%1").arg(k), true);
            if (e) {
                // One draw after the other: never two in one call's arguments.
                MM_OBJECT_TYPE* owner = o_types_[pick(int(o_types_.size()))];
                c.create_owned_method(0, "CME"[pick(3)], e, owner);
            }
        }
        aliases();
        attributes();
        for (int k = 0; k < 3; ++k)
            c.create_comment(0, QStringLiteral("note %1: a comment that runs on for a while").arg(k));
        machines();
        diamond_constraint();
        for (int k = 0; k < 2; ++k) {
            std::vector<MM_OBJECT_TYPE*> shown;
            for (MM_OBJECT_TYPE* o : o_types_)
                if (chance(3)) shown.push_back(o);
            c.create_sub_view(QStringLiteral("view %1").arg(k), shown);
        }
        arrange(*p_.main_view);
        for (SUB_VIEW_MODEL* v : p_.database->sub_views) arrange(*v);
    }

private:
    bool chance(int one_in) { return pick(one_in) == 0; }
    int pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    QPoint somewhere() {
        const int y = pick(1500) - 200;
        const int x = pick(2000) - 300;
        return QPoint(x, y);
    }

    // The constraint that a master reached from a dependent along two paths
    // is the same one.
    void diamond_constraint() {
        CREATE_EVH& c = p_.create();
        auto make = [&](const QString& n) {
            c.create_o_type(0, n, "cr_" + n, "end_" + n);
            auto* o = mm_as<MM_OBJECT_TYPE>(c.take_last_object());
            o_types_.push_back(o);
            return o;
        };
        MM_OBJECT_TYPE* top = make("Top");
        MM_OBJECT_TYPE* left = make("Left");
        MM_OBJECT_TYPE* right = make("Right");
        MM_OBJECT_TYPE* bottom = make("Bottom");
        c.create_dependency(0, top, left, 3, "l");
        c.create_dependency(0, top, right, 3, "r");
        c.create_dependency(0, left, bottom, 4, "");
        c.create_dependency(0, right, bottom, 4, "");
        MM_EVENT* e = c.add_event(0, "deliver", true);
        c.create_owned_method(0, 'M', e, bottom);
        const std::vector<MM_ACQUIRED_METHOD*> at_top = kvx_test::acquired_methods(top, e);
        if (at_top.size() == 2) c.add_constraint(0, PATH(at_top[0]), PATH(at_top[1]), bottom);
    }

    void aliases() {
        CREATE_EVH& c = p_.create();
        std::vector<MM_ACQUIRED_METHOD*> acquired;
        for (MM_METHOD* m : p_.db().method_list)
            if (auto* a = mm_as<MM_ACQUIRED_METHOD>(m)) acquired.push_back(a);
        for (int k = 0; k < 3 && !acquired.empty(); ++k) {
            MM_ACQUIRED_METHOD* a = acquired[std::size_t(pick(int(acquired.size())))];
            if (a->aliased_method || !a->for_event()) continue;
            c.add_alias(0, QStringLiteral("al%1").arg(k), a->for_event());
            if (auto* alias = mm_as<MM_ALIAS>(c.take_last_object())) c.create_aliased_method(0, alias, a);
        }
        for (MM_ACQUIRED_METHOD* a : acquired)
            if (chance(6) && !a->aliased_method) a->set_alias_name(QStringLiteral("named_") + a->event_name());
    }

    void attributes() {
        CREATE_EVH& c = p_.create();
        MM_DATATYPE* text = p_.db().datatype_list.first();
        for (MM_OBJECT_TYPE* o : o_types_)
            if (chance(2)) {
                MM_DATATYPE* type = chance(3) ? static_cast<MM_DATATYPE*>(o_types_.front()) : text;
                if (auto* a = c.add_attribute(0, "a_" + o->name(), type, o)) {
                    a->set_description("d");
                    a->set_validation_rule(chance(2) ? "x > 0" : "");
                    if (auto* oa = mm_as<MM_OBJECT_TYPE_ATTRIBUTE>(a)) oa->set_implementation("int");
                }
            }
        for (MM_EVENT* e : p_.db().event_list)
            if (chance(4) && !mm_as<MM_ALIAS>(e)) c.add_attribute(0, "p_" + e->name(), text, e);
        for (MM_METHOD* m : p_.db().method_list)
            if (chance(5)) {
                c.add_attribute(0, "q", text, m);
                m->set_precondition("pre " + m->name());
                m->set_implementation(chance(2) ? "impl" : "");
            }
    }

    void machines() {
        CREATE_EVH& c = p_.create();
        int k = 0;
        for (MM_OBJECT_TYPE* o : o_types_) {
            if (!chance(3) || o->method_list.is_empty()) continue;
            c.create_role_fsm(0, o, QStringLiteral("life%1").arg(k++), false);
            auto* f = mm_as<MM_ROLE_FSM>(c.take_last_object());
            if (!f) continue;
            f->set_not_used_events(chance(2) ? "\nunused" : "");
            c.add_initial_state(0, f, "start");
            c.add_state(0, f, "busy");
            c.add_state(0, f, "idle");
            c.add_final_state(0, f, "done");
            std::vector<MM_STATE*> states(f->state_list.begin(), f->state_list.end());
            std::vector<MM_METHOD*> methods(o->method_list.begin(), o->method_list.end());
            for (int t = 0; t < 5; ++t) {
                // One draw after the other: never two in one call's arguments.
                MM_METHOD* method = methods[std::size_t(pick(int(methods.size())))];
                MM_STATE* to = states[std::size_t(1 + pick(3))];
                c.add_transition(0, states[std::size_t(pick(3))], to, method);
            }
        }
    }

    // Boxes moved and contracted, lines bent, the table reordered, states,
    // curves and labels moved, as the pen tools do.
    void arrange(SUB_VIEW_MODEL& view) {
        EDG_DB& edg = *view.edg_db;
        for (EDG_O_TYPE* f : edg.o_type_list) {
            f->set_center(somewhere());
            f->set_is_contract(chance(4));
        }
        for (EDG_COMMENT* f : edg.comment_list) f->set_center(somewhere());
        for (EDG_DEPENDENCY* f : edg.dependency_list)
            if (chance(2)) kvx_test::bend(f->master_polyline(), somewhere());
        // A sub-view's line to a shown ancestor stands for no inheritance of
        // the model and keeps no layout in the file.
        for (EDG_INHERITANCE* f : edg.inheritance_list)
            if (chance(2) && p_.db().inheritance_list.has(f->mm_element))
                kvx_test::bend(f->super_polyline(), somewhere());
        edg.layout();
        if (OET* oet = view.oet) {
            auto& rows = oet->event_header.events;
            for (std::size_t i = 1; i < rows.size(); ++i)
                if (chance(2) && !rows[i]->is_nested() && !rows[i - 1]->is_nested())
                    oet->swap_rows(rows[i - 1], rows[i]);
            auto& columns = oet->o_type_header.o_types;
            for (std::size_t i = 1; i < columns.size(); ++i)
                if (chance(2)) oet->swap_columns(columns[i - 1], columns[i]);
        }
        if (FSM_DB* fsm = view.fsm_db) {
            for (FSM_ROLE* role : fsm->fsm_role_list) {
                for (FSM_STATE* s : role->state_list) {
                    if (chance(2)) s->set_center(somewhere());
                    for (FSM_TRANSITION* t : s->transition_list)
                        if (t->from_state == s && chance(2)) {
                            t->polyline->set_point(2, somewhere());
                            t->polyline->set_point(3, somewhere());
                            const int y = pick(900);
                            t->fsm_name_box->set_position(pick(900), y);
                        }
                }
                FSM_DB::layout_role(role);
            }
        }
    }

    PROJECT& p_;
    std::mt19937 rng_;
    std::vector<MM_OBJECT_TYPE*> o_types_;
};

TEST(KvxRoundTrip, SeededRandomProjects) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        PROJECT original;
        RANDOM_PROJECT(original, seed).build(6 + int(seed));
        const QByteArray file = original.save();

        PROJECT opened;
        const std::optional<QString> failure = opened.open(file);
        ASSERT_FALSE(failure) << failure->toStdString();
        EXPECT_EQ(kvx_test::model_text(opened.db()).toStdString(), kvx_test::model_text(original.db()).toStdString());
        EXPECT_EQ(kvx_test::views_text(opened).toStdString(), kvx_test::views_text(original).toStdString());
        EXPECT_EQ(kvx_test::renumbered(opened.save()).toStdString(), kvx_test::renumbered(file).toStdString());
        // Freshly opened: unmodified, nothing to undo.
        EXPECT_FALSE(opened.history().modified);
        EXPECT_EQ(opened.history().count(), 0);
        EXPECT_FALSE(opened.window.modified);
    }
}

// The reader may empty the parts of its tree it has made the model from;
// the project it reads is the same either way, and without the release the
// tree is left exactly as it was parsed.
TEST(KvxRoundTrip, ReleasingTheReadPartsOfTheTreeReadsTheSameProject) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        PROJECT original;
        RANDOM_PROJECT(original, seed).build(8 + int(seed));
        const QByteArray file = original.save();

        QString texts[2];
        QByteArray saved[2];
        for (const bool release : {false, true}) {
            XML_TREE_BUILDER builder;
            ASSERT_TRUE(parse_xml(file, builder, builder).isEmpty());
            const QByteArray tree_before = xml_to_bytes(builder.document());
            PROJECT opened;
            test::RECORDING_REPORTER reporter;
            KVX_PARSER parser(builder.document().root_element(), opened.evh.get(), opened.database.get(),
                              opened.main_view.get(), reporter);
            parser.set_release_read_parts(release);
            ASSERT_TRUE(parser.process()) << parser.failure_detail().toStdString();
            texts[release] = kvx_test::model_text(opened.db()) + kvx_test::views_text(opened);
            saved[release] = opened.save();
            const QByteArray tree_after = xml_to_bytes(builder.document());
            if (release)
                EXPECT_LT(tree_after.size(), tree_before.size());
            else
                EXPECT_EQ(tree_after, tree_before);
        }
        EXPECT_EQ(texts[1].toStdString(), texts[0].toStdString());
        EXPECT_EQ(kvx_test::renumbered(saved[1]).toStdString(), kvx_test::renumbered(saved[0]).toStdString());
        EXPECT_EQ(kvx_test::renumbered(saved[1]).toStdString(), kvx_test::renumbered(file).toStdString());
    }
}

// Opening reads the layouts section once the model is made, part by part
// as the parser gives it. The project is the one the whole tree gives, also
// where a view's parts come in another order (a sub-view's list of object
// types last: that view is read whole at its end); a fault in that section
// still ends the opening with the parser's message or the invalid-file one.
TEST(KvxRoundTrip, TheLayoutsReadPartByPartGiveWhatTheWholeTreeGives) {
    // Each view's parts of the given names moved, in turn, to its end.
    const auto moved_last = [](const QByteArray& file, std::initializer_list<const char*> names) {
        QByteArray text = file;
        for (const char* name : names) {
            const QByteArray open = QByteArray("<kvx:") + name;
            const QByteArray close = QByteArray("</kvx:") + name + ">";
            for (qsizetype view = text.indexOf("<kvx:view "); view >= 0; view = text.indexOf("<kvx:view ", view + 1)) {
                const qsizetype end = text.indexOf("</kvx:view>", view);
                qsizetype at = text.indexOf(open, view);
                while (at >= 0 && at < end && text.at(at + open.size()) != '>' && text.at(at + open.size()) != '/')
                    at = text.indexOf(open, at + 1);
                if (at < 0 || at > end) continue;
                const qsizetype stop =
                    text.at(at + open.size()) == '/' ? at + open.size() + 2 : text.indexOf(close, at) + close.size();
                const QByteArray part = text.mid(at, stop - at);
                text.remove(at, part.size());
                text.insert(text.indexOf("</kvx:view>", at), part);
            }
        }
        return text;
    };
    const auto whole_reading = [](const QByteArray& file, QString& text, QByteArray& saved) {
        XML_TREE_BUILDER builder;
        ASSERT_TRUE(parse_xml(file, builder, builder).isEmpty());
        PROJECT opened;
        test::RECORDING_REPORTER reporter;
        KVX_PARSER parser(builder.document().root_element(), opened.evh.get(), opened.database.get(),
                          opened.main_view.get(), reporter);
        ASSERT_TRUE(parser.process()) << parser.failure_detail().toStdString();
        text = kvx_test::model_text(opened.db()) + kvx_test::views_text(opened);
        saved = opened.save();
    };
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        PROJECT original;
        RANDOM_PROJECT(original, seed).build(8 + int(seed));
        const QByteArray file = original.save();
        const QByteArray reordered = moved_last(file, {"add_list", "edg", "oet"});
        ASSERT_NE(reordered, file);
        for (const QByteArray& variant : {file, reordered}) {
            QString text;
            QByteArray saved;
            whole_reading(variant, text, saved);
            PROJECT opened;
            const std::optional<QString> failure = opened.open(variant);
            ASSERT_FALSE(failure) << failure->toStdString();
            EXPECT_EQ((kvx_test::model_text(opened.db()) + kvx_test::views_text(opened)).toStdString(),
                      text.toStdString());
            EXPECT_EQ(kvx_test::renumbered(opened.save()).toStdString(), kvx_test::renumbered(saved).toStdString());
        }
        // Faults in the layouts section.
        const qsizetype layouts = file.indexOf("<kvx:drawmodel>");
        ASSERT_GT(layouts, 0);
        QByteArray broken = file;
        broken.insert(file.indexOf("</kvx:view>", layouts), "<kvx:open>");
        XML_TREE_BUILDER refusing;
        const QString parser_message = parse_xml(broken, refusing, refusing);
        ASSERT_FALSE(parser_message.isEmpty());
        PROJECT first;
        EXPECT_EQ(first.open(broken), std::optional<QString>(parser_message));
        QByteArray invalid = file;
        invalid.insert(file.indexOf("</kvx:view>", layouts), "<kvx:edg><kvx:object_types><kvx:pos idref=\"x\"/>"
                                                             "</kvx:object_types></kvx:edg>");
        PROJECT second;
        EXPECT_EQ(second.open(invalid), std::optional<QString>(KVX_CST::invalid_file_message()));
    }
}

}  // namespace
