// The project file's vocabulary against what the writer writes and what the
// reader reads, over a project with every kind of element and layout: the
// file holds exactly the words of the vocabulary; each word said to be read
// changes the reading when it is spelled otherwise, each word said to be
// written for other programs does not; each older spelling reads as the word
// it stands for.
#include "tests/persistence/kvx_test_support.h"

#include "editing/update_evh.h"
#include "persistence/kvx_cst.h"
#include "persistence/kvx_vocabulary.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using kvx_test::PROJECT;

// A project with every kind of model element, a sub-view, and every layout
// away from where the views put it of themselves: object types with an
// attribute, texts and a constraint over two paths; an event with an alias
// and a specialisation; owned, acquired, aliased, inherited and specialised
// methods, one switched off; a state machine with states of each type and
// transitions; moved boxes, bent lines, reordered tables, moved states,
// curves and labels.
struct EVERY_KIND {
    PROJECT p;

    EVERY_KIND() {
        CREATE_EVH& c = p.create();
        p.window.options->set_option_default_cr_e_events(true);
        p.window.options->set_option_default_cr_e_methods(true);
        c.add_primitive_datatype(0, "String");
        auto* text = mm_as<MM_DATATYPE>(c.take_last_object());
        MM_OBJECT_TYPE* top = o_type("Top");
        MM_OBJECT_TYPE* left = o_type("Left");
        MM_OBJECT_TYPE* right = o_type("Right");
        MM_OBJECT_TYPE* bottom = o_type("Bottom");
        MM_OBJECT_TYPE* account = o_type("Account");
        MM_OBJECT_TYPE* savings = o_type("Savings");
        top->set_description("the top of the diamond");
        top->set_constraints("one path");
        c.create_dependency(0, top, left, 3, "l");
        c.create_dependency(0, top, right, 2, "r");
        c.create_dependency(0, left, bottom, 4, "");
        c.create_dependency(0, right, bottom, 1, "");
        account->set_specialisation_total(true);
        c.create_inheritance(0, account, savings, "isa");
        auto* isa = mm_as<MM_INHERITANCE>(c.last_object);

        // Acquired along both sides of the diamond, and constrained.
        MM_EVENT* deliver = c.add_event(0, "deliver", true);
        c.create_owned_method(0, 'M', deliver, bottom);
        const std::vector<MM_ACQUIRED_METHOD*> at_top = kvx_test::acquired_methods(top, deliver);
        EXPECT_EQ(at_top.size(), 2u);
        if (at_top.size() == 2) c.add_constraint(0, PATH(at_top[0]), PATH(at_top[1]), bottom);
        c.add_alias(0, "relay", deliver);
        auto* relay = mm_as<MM_ALIAS>(c.take_last_object());
        const std::vector<MM_ACQUIRED_METHOD*> in_left = kvx_test::acquired_methods(left, deliver);
        EXPECT_EQ(in_left.size(), 1u);
        if (relay != nullptr && !in_left.empty()) c.create_aliased_method(0, relay, in_left.back());

        // Inherited and specialised.
        MM_EVENT* change = c.add_event(0, "change", true);
        MM_EVENT* open = c.add_event(0, "open", true);
        MM_OWNED_METHOD* changing = c.create_owned_method(0, 'M', change, account);
        MM_OWNED_METHOD* opening = c.create_owned_method(0, 'M', open, account);
        MM_OWNED_METHOD* closing = c.create_owned_method(0, 'M', c.add_event(0, "close", true), account);
        MM_INHERITED_METHOD* change_in_savings = changing->inherited_methods.first();
        MM_SPECIALISATION* change_savings = c.add_specialisation(0, "change_savings", change, isa, true);
        c.create_specialised_method(0, change_savings, change_in_savings);

        // Texts and attributes of every owner.
        if (MM_ATTRIBUTE* a = c.add_attribute(0, "number", text, account)) {
            a->set_description("the account's number");
            a->set_validation_rule("number > 0");
            if (auto* oa = mm_as<MM_OBJECT_TYPE_ATTRIBUTE>(a)) oa->set_implementation("int");
        }
        c.add_attribute(0, "amount", text, change);
        c.add_attribute(0, "reason", text, changing);
        changing->set_precondition("open");
        changing->set_postcondition("changed");
        changing->set_implementation("apply");
        p.evh->update_evh->set_method_disabled(closing, true);
        c.create_comment(0, "a note on the model");

        // A machine with one state of each type.
        c.create_role_fsm(0, account, "life", false);
        auto* life = mm_as<MM_ROLE_FSM>(c.take_last_object());
        EXPECT_NE(life, nullptr);
        if (life != nullptr) {
            life->set_not_used_events("\nunused");
            c.add_initial_state(0, life, "start");
            c.add_state(0, life, "busy");
            c.add_final_state(0, life, "done");
            std::vector<MM_STATE*> states(life->state_list.begin(), life->state_list.end());
            c.add_transition(0, states[0], states[1], opening);
            c.add_transition(0, states[1], states[1], changing);
            c.add_transition(0, states[1], states[2], closing);
        }
        c.create_sub_view("diamond", {top, left, right, bottom});
        EXPECT_TRUE(p.evh->error->no_error());

        arrange(*p.main_view, 0);
        for (SUB_VIEW_MODEL* v : p.database->sub_views) arrange(*v, 1);
    }

    // With its creating and ending events and methods.
    MM_OBJECT_TYPE* o_type(const QString& name) {
        p.create().create_o_type(0, name, "cr_" + name, "end_" + name);
        return mm_as<MM_OBJECT_TYPE>(p.create().take_last_object());
    }

    // Every box moved and the first one a contract, every line bent, the
    // table's first rows and columns swapped, every state, curve and label
    // moved; each view its own way.
    void arrange(SUB_VIEW_MODEL& view, int shift) const {
        int k = 1 + shift;
        const auto next = [&k] {
            ++k;
            return QPoint(37 * k % 700 + 20, 53 * k % 500 + 20);
        };
        EDG_DB& edg = *view.edg_db;
        bool first = true;
        for (EDG_O_TYPE* f : edg.o_type_list) {
            f->set_center(next());
            f->set_is_contract(first);
            first = false;
        }
        for (EDG_COMMENT* f : edg.comment_list) f->set_center(next());
        for (EDG_DEPENDENCY* f : edg.dependency_list) kvx_test::bend(f->master_polyline(), next());
        for (EDG_INHERITANCE* f : edg.inheritance_list) kvx_test::bend(f->super_polyline(), next());
        edg.layout();
        if (OET* oet = view.oet) {
            auto& rows = oet->event_header.events;
            if (rows.size() >= 2 && !rows[0]->is_nested() && !rows[1]->is_nested()) oet->swap_rows(rows[0], rows[1]);
            auto& columns = oet->o_type_header.o_types;
            if (columns.size() >= 2) oet->swap_columns(columns[0], columns[1]);
        }
        if (FSM_DB* fsm = view.fsm_db)
            for (FSM_ROLE* role : fsm->fsm_role_list) {
                for (FSM_STATE* s : role->state_list) {
                    s->set_center(next());
                    for (FSM_TRANSITION* t : s->transition_list)
                        if (t->from_state == s) {
                            t->polyline->set_point(2, next());
                            t->polyline->set_point(3, next());
                            const QPoint label = next();
                            t->fsm_name_box->set_position(label.x(), label.y());
                        }
                }
                FSM_DB::layout_role(role);
            }
    }
};

// The words the file holds: the names of its elements (without their
// prefix), attributes and processing instructions, and its attribute values.
struct FILE_WORDS {
    QSet<QString> names;
    QSet<QString> values;
};

FILE_WORDS words_of(const QByteArray& file) {
    FILE_WORDS words;
    QXmlStreamReader reader(file);
    reader.setNamespaceProcessing(false);
    const QString prefix = KVX_CST::prefix() + QLatin1Char(':');
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isProcessingInstruction()) words.names << reader.processingInstructionTarget().toString();
        if (!reader.isStartElement()) continue;
        const QString element = reader.qualifiedName().toString();
        EXPECT_TRUE(element.startsWith(prefix)) << element.toStdString();
        words.names << element.mid(prefix.size());
        for (const QXmlStreamAttribute& a : reader.attributes()) {
            words.names << a.qualifiedName().toString();
            words.values << a.value().toString();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return words;
}

// The file with the word spelled otherwise wherever it stands as a word of
// its kind.
QByteArray respelled(const QByteArray& file, const KVX_WORD& word, const QString& spelling) {
    const QString w = QRegularExpression::escape(*word.text);
    QString text = QString::fromUtf8(file);
    if (word.kind == KVX_WORD::KIND::value) {
        text.replace(QRegularExpression(QStringLiteral("=\"") + w + QStringLiteral("\"")),
                     QStringLiteral("=\"") + spelling + QStringLiteral("\""));
    } else {
        const QString prefix = QRegularExpression::escape(KVX_CST::prefix());
        text.replace(QRegularExpression(QStringLiteral("(</?") + prefix + QStringLiteral(":)") + w +
                                        QStringLiteral("(?=[\\s/>])")),
                     QStringLiteral("\\1") + spelling);
        text.replace(QRegularExpression(QStringLiteral("(\\s)") + w + QStringLiteral("(?==\")")),
                     QStringLiteral("\\1") + spelling);
        text.replace(QRegularExpression(QStringLiteral("<\\?") + w + QStringLiteral("(?=\\s)")),
                     QStringLiteral("<?") + spelling);
    }
    return text.toUtf8();
}

// Whether the reading of the file gives the project the original one gives:
// it succeeds and saving it again writes the same file (the ids and the
// time stamp apart).
bool reads_as(const QByteArray& file, const QByteArray& original) {
    PROJECT opened;
    if (opened.open(file)) return false;
    return kvx_test::renumbered(opened.save()) == kvx_test::renumbered(original);
}

TEST(KvxVocabulary, TheFileHoldsExactlyTheWordsOfTheVocabulary) {
    const EVERY_KIND model;
    const QByteArray file = model.p.save();
    const FILE_WORDS found = words_of(file);
    QSet<QString> names;
    for (const KVX_WORD& word : kvx_vocabulary()) {
        SCOPED_TRACE(word.identifier);
        const bool held = (word.kind == KVX_WORD::KIND::name ? found.names : found.values).contains(*word.text);
        EXPECT_EQ(held, word.use != KVX_WORD::USE::older) << word.text->toStdString();
        if (word.kind == KVX_WORD::KIND::name) names << *word.text;
    }
    for (const QString& name : found.names)
        EXPECT_TRUE(names.contains(name)) << name.toStdString() << " is written but not in the vocabulary";
}

TEST(KvxVocabulary, EachWordIsReadOrPassedOverAsTheVocabularySays) {
    const EVERY_KIND model;
    const QByteArray file = model.p.save();
    ASSERT_TRUE(reads_as(file, file));
    for (const KVX_WORD& word : kvx_vocabulary()) {
        if (word.use == KVX_WORD::USE::older) continue;
        SCOPED_TRACE(word.identifier);
        const QByteArray changed = respelled(file, word, *word.text + QStringLiteral("_renamed"));
        ASSERT_NE(changed, file) << word.text->toStdString() << " is not in the file";
        EXPECT_EQ(reads_as(changed, file), word.use == KVX_WORD::USE::written)
            << word.text->toStdString()
            << (word.use == KVX_WORD::USE::written ? " changes the reading" : " is passed over by the reader");
    }
}

TEST(KvxVocabulary, OlderSpellingsReadAsTheWordsTheyStandFor) {
    struct CASE {
        const QString& older;
        const QString& written;
    };
    const CASE cases[] = {
        {KVX_NAME::el_o_type, KVX_NAME::el_object_type},
    };
    const EVERY_KIND model;
    const QByteArray file = model.p.save();
    QSet<QString> covered;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.older.toStdString());
        const auto word = std::find_if(kvx_vocabulary().begin(), kvx_vocabulary().end(),
                                       [&](const KVX_WORD& w) { return w.text == &c.written; });
        ASSERT_NE(word, kvx_vocabulary().end());
        const QByteArray changed = respelled(file, *word, c.older);
        ASSERT_NE(changed, file);
        EXPECT_TRUE(reads_as(changed, file));
        covered << c.older;
    }
    for (const KVX_WORD& word : kvx_vocabulary()) {
        if (word.use == KVX_WORD::USE::older) {
            EXPECT_TRUE(covered.contains(*word.text)) << word.identifier << " has no case here";
        }
    }
}

}  // namespace
