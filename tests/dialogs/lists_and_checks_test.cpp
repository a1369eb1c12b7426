#include "dialogs/delete_w.h"
#include "dialogs/scroll_list_mm_element.h"
#include "dialogs/torvale_dialogs.h"
#include "editing/delete_evh.h"
#include "persistence/xml_io_reporter.h"
#include "reports/code_gen_d.h"
#include "reports/torvale_reports.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/modal_answers.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

// The installation folder of the source tree, set before anything asks.
const bool home_set = [] {
    if (!qEnvironmentVariableIsSet("TORVALE_HOME")) qputenv("TORVALE_HOME", TORVALE_TEST_HOME);
    return true;
}();

class RECORDING_REPORTER : public XML_IO_REPORTER {
public:
    QStringList errors;
    void show_error(const QString& message) override { errors << message; }
    void set_status_text(const QString&) override {}
    void set_progress_text(const QString&) override {}
    void clear_status_label() override {}
    void set_busy() override {}
    void set_idle() override {}
};

struct CHECKER {
    QTemporaryDir dir;
    RECORDING_REPORTER reporter;
    std::unique_ptr<CODE_GEN_D> checker = CODE_GEN_D::make_for_name_check(nullptr, &reporter);
    void words(const QByteArray& xml) {
        QFile out(dir.filePath("words.xml"));
        out.open(QIODevice::WriteOnly);
        out.write(xml);
        out.close();
        checker->load_reserved_words(out.fileName(), &reporter);
    }
    // The verdict and the explanation written for the name.
    std::pair<bool, QString> check(const QString& name) {
        checker->report_text->clear();
        const bool ok = checker->check_name(name);
        checker->put_text();
        return {ok, checker->explanation()};
    }
};

TEST(NamingRules, VerdictsAndExplanations) {
    ASSERT_TRUE(home_set);
    CHECKER c;
    c.words("<words><alpha/><order>text<deeper/></order><!-- no --><Order/><order/></words>");
    EXPECT_EQ(c.checker->reserved, QStringList({"alpha", "order", "Order", "order"}));
    const QString e_acute = QString(QChar(0xE9));
    struct ROW {
        QString name;
        bool ok;
        QString explanation;
    } rows[] = {
        {"", true, "checking  ... "},
        {"Customer_2", true, "checking Customer_2 ... "},
        {"ORDER", false, "checking ORDER ... \nIt is a reserved word\nIt is a reserved word"},
        {"my-name", false, "checking my-name ... \n'-' is an invalid character"},
        {"a b c", false, "checking a b c ... \n' ' is an invalid character\n' ' is an invalid character"},
        {"caf" + e_acute, true, "checking caf" + e_acute + " ... \nWarning: '" + e_acute + "' is an unknown character"},
        {"9lives", false, "checking 9lives ... \nIt may not start with a digit"},
        {"2nd Order", false, "checking 2nd Order ... \n' ' is an invalid character\nIt may not start with a digit"},
        {"_9", true, "checking _9 ... "},
        {"x9", true, "checking x9 ... "},
        {QString(QChar(0xA3)) + "5", false, "checking " + QString(QChar(0xA3)) + "5 ... \n'" + QString(QChar(0xA3)) + "' is an invalid character"},
    };
    for (const ROW& r : rows) {
        const auto [ok, text] = c.check(r.name);
        EXPECT_EQ(ok, r.ok) << r.name.toStdString();
        EXPECT_EQ(text, r.explanation) << r.name.toStdString();
    }
    EXPECT_EQ(CODE_GEN_D::invalid_characters().size(), 36);
    EXPECT_TRUE(c.reporter.errors.isEmpty());
}

TEST(NamingRules, WithoutReservedWordsTheOtherRulesStillApply) {
    CHECKER c;
    c.words("<words/>");
    EXPECT_TRUE(c.check("order").first);
    c.checker->load_reserved_words(c.dir.filePath("missing.xml"), &c.reporter);
    ASSERT_EQ(c.reporter.errors.size(), 1);
    EXPECT_TRUE(c.checker->reserved.isEmpty());
    EXPECT_FALSE(c.check("a-b").first);
    EXPECT_TRUE(c.check("class_name").first);
}

TEST(NamingRules, InstalledListIsReadForEveryCheckThroughTheDialogs) {
    // The installation's own list holds the keywords of the target languages.
    RECORDING_REPORTER reporter;
    auto checker = CODE_GEN_D::make_for_name_check(nullptr, &reporter);
    EXPECT_TRUE(reporter.errors.isEmpty()) << CODE_GEN_D::reserved_words_file().toStdString();
    for (const char* word : {"class", "new", "int", "public", "static", "void", "while"})
        EXPECT_TRUE(checker->reserved.contains(word)) << word;
    for (const QString& word : checker->reserved) EXPECT_EQ(word, word.toLower());

    TORVALE_REPORTS reports;
    DIALOG_REPORTS::install(&reports);
    TORVALE_DIALOGS dialogs;
    EXPECT_FALSE(dialogs.check_code_gen_name("Class"));
    EXPECT_FALSE(dialogs.check_code_gen_name("my name"));
    EXPECT_TRUE(dialogs.check_code_gen_name("Customer"));
    DIALOG_REPORTS::install(nullptr);
}

struct LISTED : DIALOG_FIXTURE {
    MM_OBJECT_TYPE* customer = o_type("Customer");
    MM_OBJECT_TYPE* order = o_type("Order");
    MM_DEPENDENCY* places = nullptr;
    MM_DEPENDENCY* unnamed = nullptr;
    LISTED() {
        evh->create_evh->create_dependency(0, customer, order, 2, "places");
        places = db->dependency_list.last();
        MM_OBJECT_TYPE* line = o_type("Line");
        evh->create_evh->create_dependency(0, order, line, 2, "");
        unnamed = db->dependency_list.last();
    }
    MM_METHOD* method(MM_OBJECT_TYPE* o, const QString& event) {
        for (MM_METHOD* m : o->method_list)
            if (m->event_name() == event) return m;
        return nullptr;
    }
};

TEST(ElementLists, PlainExtendedAndKindTexts) {
    LISTED f;
    MM_METHOD* created = f.method(f.customer, "cr_Customer");
    ASSERT_NE(created, nullptr);
    SCROLL_LIST_MM_ELEMENT list(f.evh.get());
    const std::vector<MM_ELEMENT*> elements{created, f.places, f.unnamed, f.customer};
    list.add_elements(elements);
    auto texts = [&] {
        QStringList out;
        for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
        return out;
    };
    EXPECT_EQ(texts(), QStringList({"cr_Customer: O/C", "Customer-Order:places", "Order-Line:", "Customer"}));
    list.show_extended_texts();
    EXPECT_EQ(texts(), QStringList({"O/C in Customer", "places: Order-->Customer", "Line-->Order", "Customer"}));
    EXPECT_EQ(list.elements(), elements);

    DELETE_LIST_MM_ELEMENT kinds(f.evh.get());
    kinds.add_elements(std::vector<MM_ELEMENT*>{f.customer, f.event("cr_Customer"), f.places});
    EXPECT_EQ(kinds.item(0)->text(), "OBJECT-TYPE [Customer]");
    EXPECT_EQ(kinds.item(1)->text(), "EVENT [cr_Customer]");
    EXPECT_EQ(kinds.item(2)->text(), "DEPENDENCY [Customer-Order:places]");
}

// What the toolkit delivers for a double click on the row.
void double_click(QListWidget& list, int row) {
    const QPoint p = list.visualItemRect(list.item(row)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, p);
}

TEST(ElementLists, SelectionIsRememberedAndADoubleClickOpensItsElement) {
    LISTED f;
    SCROLL_LIST_MM_ELEMENT list(f.evh.get());
    list.add_elements(std::vector<MM_ELEMENT*>{f.customer, f.places});
    list.show();
    double_click(list, 1);
    ASSERT_NE(list.last_selected_item, nullptr);
    EXPECT_EQ(list.selected_element<MM_DEPENDENCY>(), f.places);
    ASSERT_EQ(f.dialogs.element_windows.size(), 1u);
    EXPECT_EQ(f.dialogs.element_windows[0]->kind, ELEMENT_WINDOW_KIND::dependency_d);
    EXPECT_EQ(f.dialogs.element_windows[0]->element, f.places);

    list.wipe_out();
    EXPECT_EQ(list.last_selected_item, nullptr);
    EXPECT_EQ(list.count(), 0);
    list.on_double_click();
    EXPECT_EQ(f.dialogs.element_windows.size(), 1u) << "nothing remembered, nothing opened";

    // The deletion list opens nothing.
    DELETE_LIST_MM_ELEMENT kinds(f.evh.get());
    kinds.add_element(f.customer);
    kinds.show();
    double_click(kinds, 0);
    EXPECT_NE(kinds.last_selected_item, nullptr);
    EXPECT_EQ(f.dialogs.element_windows.size(), 1u);
}

TEST(DeleteConfirmation, ListsWhatGoesAndIsAnsweredEachWay) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        LISTED f;
        TORVALE_DIALOGS real;
        real.handler = f.evh.get();
        f.evh->dialogs = &real;
        QStringList listed, labels;
        QPoint position;
        int width = 0, list_height = 0;
        answer_next_modal<DELETE_W>([&](DELETE_W* d) {
            EXPECT_EQ(d->windowTitle(), "Delete meta-model item");
            for (int i = 0; i < d->delete_list->count(); ++i) listed << d->delete_list->item(i)->text();
            labels << d->label_1->text() << d->label_2->text() << d->ok_button->text() << d->cancel_button->text();
            position = d->pos();
            width = d->minimumWidth();
            list_height = d->delete_list->minimumHeight();
            QTest::mouseClick(yes ? d->ok_button : d->cancel_button, Qt::LeftButton);
        });
        const QString before = f.model();
        const int steps = f.steps();
        f.evh->delete_evh->delete_element(f.order, false, true);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(labels, QStringList({"This will delete the following meta-model items:", "Are you sure ?", "Yes", "No"}));
        EXPECT_EQ(position, QPoint(200, 200));
        EXPECT_GE(width, 250);
        EXPECT_GE(list_height, 100);
        // What goes with the order: its dependencies, and what they brought.
        EXPECT_TRUE(listed.contains("OBJECT-TYPE [Order]")) << listed.join(", ").toStdString();
        EXPECT_TRUE(listed.contains("DEPENDENCY [Customer-Order:places]"));
        EXPECT_TRUE(listed.contains("DEPENDENCY [Order-Line:]"));
        if (yes) {
            EXPECT_EQ(AS_SEARCH_O_TYPE_BY_NAME(f.db.get()).search("Order"), nullptr);
            f.expect_one_step(before, steps);
        } else {
            EXPECT_EQ(f.model(), before);
            EXPECT_EQ(f.steps(), steps);
        }
        f.evh->dialogs = &f.dialogs;
    }
}

}  // namespace
