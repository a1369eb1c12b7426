// The document frame, the model section's elements and the time stamp.
#include "persistence/kvx_exporter.h"
#include "persistence/xml_write.h"
#include "tests/persistence/kvx_test_support.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using kvx_test::PROJECT;

// Compares the complete text for a project with nothing in it. Sections without content are still
// written, as empty elements and in a fixed order, so a section that is dropped, moved or indented
// differently fails here.
TEST(KvxFormat, EmptyProjectFrame) {
    PROJECT p;
    // A fixed moment is handed to the exporter, so the time stamp in the expected text does not
    // depend on when the test runs.
    const QDateTime moment(QDate(2007, 6, 7), QTime(9, 5, 3), Qt::UTC);
    const QString text = QString::fromUtf8(xml_to_bytes(KVX_EXPORTER(*p.database, p.main_view.get(), "Shop", moment)));
    const QString expected = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<?xml-stylesheet type=\"text/xsl\" href=\"xml2html.xsl\" ?>\n"
        "<kvx:torvale xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"https://torvale.org/torvale/kvx/1.1 kvxSchema.xsd\" "
        "xmlns:kvx=\"https://torvale.org/torvale/kvx/1.1\" kvx.version=\"1.1\" "
        "timestamp=\"THU JUN 07 9:05:03 GMT 2007\">\n"
        "  <kvx:project name=\"Shop\" torvale.version=\"2.7\" torvale.subversion=\"15\" torvale.build=\"040607\">\n"
        "    <kvx:metamodel>\n"
        "      <kvx:object_types/>\n"
        "      <kvx:comments/>\n"
        "      <kvx:events/>\n"
        "      <kvx:dependencies/>\n"
        "      <kvx:inheritances/>\n"
        "      <kvx:datatypes/>\n"
        "      <kvx:methods/>\n"
        "      <kvx:fsms/>\n"
        "    </kvx:metamodel>\n"
        "    <kvx:drawmodel>\n"
        "      <kvx:view main_view=\"True\" title=\"Main View\">\n"
        "        <kvx:edg>\n"
        "          <kvx:o_types/>\n"
        "          <kvx:dependencies/>\n"
        "          <kvx:inheritances/>\n"
        "          <kvx:comments/>\n"
        "        </kvx:edg>\n"
        "        <kvx:oet>\n"
        "          <kvx:event_sequence/>\n"
        "          <kvx:class_sequence/>\n"
        "        </kvx:oet>\n"
        "        <kvx:fsm>\n"
        "          <kvx:states/>\n"
        "        </kvx:fsm>\n"
        "      </kvx:view>\n"
        "    </kvx:drawmodel>\n"
        "  </kvx:project>\n"
        "</kvx:torvale>\n");
    EXPECT_EQ(text, expected);
}

// Each writer carries its own namespace base: one given another base does not
// change what a writer made after it writes, and a base without its "/" gets
// one.
TEST(KvxFormat, NamespaceBaseIsTheWritersOwn) {
    PROJECT p;
    const QDateTime moment(QDate(2007, 6, 7), QTime(9, 5, 3), Qt::UTC);
    // This writer has to run before the usual one: if the base were kept in shared state, the text
    // made next would show example.org.
    const QString other = QString::fromUtf8(
        xml_to_bytes(KVX_EXPORTER(*p.database, p.main_view.get(), "Shop", moment, "http://example.org")));
    const QString usual = QString::fromUtf8(xml_to_bytes(KVX_EXPORTER(*p.database, p.main_view.get(), "Shop", moment)));
    // The base goes into both the schema location and the namespace, and one search covers the
    // two, so they have to agree. The slash after example.org was not in the argument.
    EXPECT_TRUE(other.contains("xsi:schemaLocation=\"http://example.org/torvale/kvx/1.1 kvxSchema.xsd\" "
                               "xmlns:kvx=\"http://example.org/torvale/kvx/1.1\""))
        << qPrintable(other);
    EXPECT_TRUE(usual.contains("xsi:schemaLocation=\"https://torvale.org/torvale/kvx/1.1 kvxSchema.xsd\" "
                               "xmlns:kvx=\"https://torvale.org/torvale/kvx/1.1\""))
        << qPrintable(usual);
}

// Day and month names are in capitals, and the day, minutes and seconds have two digits. The hour
// runs from 0 to 23 and is not padded: 9:05:03 in the morning, 0:00:09 just after midnight.
TEST(KvxFormat, TimestampForm) {
    struct CASE {
        QDateTime moment;
        const char* text;
    };
    // The last case lies 7200 seconds, or two hours, ahead of UTC: 11:05:03 there becomes 9:05:03,
    // the same text as the first case.
    const CASE cases[] = {
        {QDateTime(QDate(2007, 6, 7), QTime(9, 5, 3), Qt::UTC), "THU JUN 07 9:05:03 GMT 2007"},
        {QDateTime(QDate(2024, 12, 29), QTime(23, 59, 0), Qt::UTC), "SUN DEC 29 23:59:00 GMT 2024"},
        {QDateTime(QDate(2001, 1, 1), QTime(0, 0, 9), Qt::UTC), "MON JAN 01 0:00:09 GMT 2001"},
        // Another zone is written as the same moment in UTC.
        {QDateTime(QDate(2007, 6, 7), QTime(11, 5, 3), Qt::OffsetFromUTC, 7200), "THU JUN 07 9:05:03 GMT 2007"},
    };
    for (const CASE& c : cases) EXPECT_EQ(KVX_CST::timestamp_text(c.moment), QString::fromLatin1(c.text));
}

// The elements of a small model with every kind, as the file shows them.
TEST(KvxFormat, ModelSectionElements) {
    PROJECT p;
    CREATE_EVH& c = p.create();
    c.add_primitive_datatype(0, "String");
    // Each new element is taken right after the call that made it; once another is added, the last
    // object is a different one.
    auto* text = mm_as<MM_DATATYPE>(c.take_last_object());
    c.add_o_type(0, "Customer");
    auto* customer = mm_as<MM_OBJECT_TYPE>(c.take_last_object());
    c.add_o_type(0, "Order");
    auto* order = mm_as<MM_OBJECT_TYPE>(c.take_last_object());
    c.create_dependency(0, customer, order, 2, "places");
    auto* places = mm_as<MM_DEPENDENCY>(c.take_last_object());
    MM_EVENT* buy = c.add_event(0, "buy", true);
    // The type comes before the owner: "amount" has the type String and belongs to the event,
    // while "code" below has the type Customer and belongs to Order.
    c.add_attribute(0, "amount", text, buy);
    c.add_alias(0, "purchase", buy);
    MM_OWNED_METHOD* m = c.create_owned_method(0, 'C', buy, order);
    // The text holds a "<" so that the check below can see it escaped in the file.
    m->set_precondition("a < b");
    c.add_attribute(0, "code", customer, order);
    // The calls above report failure through the error object, so it is checked once here; with an
    // element missing, the searches below would fail without telling why.
    ASSERT_TRUE(p.evh->error->no_error());

    const QString file = QString::fromUtf8(p.save());
    // Ids are given out as elements are made, so the expected texts are built from them instead of
    // fixed numbers.
    auto id = [](const MM_ELEMENT* e) { return QString::number(e->internal_id); };
    EXPECT_TRUE(file.contains("<kvx:el.datatype id=\"" + id(text) + "\" name=\"String\"/>"));
    EXPECT_TRUE(file.contains("<kvx:el.dependency id=\"" + id(places) + "\" name=\"places\" master=\"" + id(customer) +
                              "\" dependent=\"" + id(order) + "\" many=\"True\" optional=\"True\"/>"));
    // The text fixes the order of the attributes too. The method has no name of its own here: it
    // is written with that of its event, "buy". It ends in an open tag because its conditions
    // follow inside.
    EXPECT_TRUE(
        file.contains("<kvx:el.method id=\"" + id(m) +
                      "\" name=\"buy\" computed=\"False\" is_disabled=\"False\" disabled=\"False\" for_event=\"" +
                      id(buy) + "\" in_o_type=\"" + id(order) + "\" type=\"O/C\">"));
    EXPECT_TRUE(file.contains("<kvx:precondition>a &lt; b</kvx:precondition>"));
    // No postcondition was set; it is written as an empty element and not left out.
    EXPECT_TRUE(file.contains("<kvx:postcondition/>"));
    // The object type's attribute is typed by an object type and has its
    // implementation text; the event's attribute is written once, under the
    // event and not under its alias.
    EXPECT_TRUE(file.contains("name=\"code\" datatype=\"" + id(customer) + "\">"));
    EXPECT_EQ(file.count("name=\"amount\""), 1);
    // The pattern allows white space between the tags, since each stands on its own indented line.
    // The empty has_attributes shows that the alias does not repeat the event's attribute.
    EXPECT_TRUE(file.contains(QRegularExpression("name=\"purchase\" type=\"alias\">\\s*<kvx:alias event=\"" + id(buy) +
                                                 "\"/>\\s*<kvx:description/>\\s*<kvx:has_attributes/>")));
    // Each object type's default machine is written in full.
    EXPECT_EQ(file.count("is_default_fsm=\"True\""), 2);
    // No state was added above, so this one comes from the machine that an object type gets by
    // default.
    EXPECT_TRUE(file.contains("name=\"initial\" type=\"Initial\""));
}

}  // namespace
