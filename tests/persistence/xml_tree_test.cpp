#include "persistence/xml_parse.h"
#include "persistence/xml_putter.h"
#include "persistence/xml_tree.h"
#include "persistence/xml_write.h"

#include "tests/persistence/xml_io_fakes.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

struct PARSED {
    XML_DOCUMENT document;
    QString error;
};

PARSED parse(const QByteArray& bytes) {
    XML_TREE_BUILDER builder;
    PARSED result;
    result.error = parse_xml(bytes, builder, builder);
    result.document = builder.take_document();
    return result;
}

// The input read through a stage that needs the tokens, so always by
// QXmlStreamReader.
PARSED parse_by_tokens(const QByteArray& bytes) {
    XML_TREE_BUILDER builder;
    XML_PARSE_STAGE pass_on(&builder);
    PARSED result;
    result.error = parse_xml(bytes, pass_on, builder);
    result.document = builder.take_document();
    return result;
}

// Everything of a tree, node by node, as one text to compare.
void dump_node(const XML_NODE& node, QString& out) {
    switch (node.kind()) {
        case XML_NODE::KIND::text: out += "T[" + static_cast<const XML_TEXT&>(node).text() + "]"; break;
        case XML_NODE::KIND::comment: out += "C[" + static_cast<const XML_COMMENT&>(node).text() + "]"; break;
        case XML_NODE::KIND::processing_instruction: {
            const auto& pi = static_cast<const XML_PROCESSING_INSTRUCTION&>(node);
            out += "P[" + pi.target() + "|" + pi.data() + "]";
            break;
        }
        case XML_NODE::KIND::element: {
            const auto& e = static_cast<const XML_ELEMENT&>(node);
            out += "E[" + e.prefix() + "|" + e.name() + "|" + e.namespace_uri();
            for (const XML_NAMESPACE_DECLARATION& d : e.namespace_declarations())
                out += " ns(" + d.prefix + "=" + d.namespace_uri + ")";
            for (const XML_ATTRIBUTE& a : e.attributes())
                out += " @(" + a.qualified_name() + "|" + a.namespace_uri() + "=" + a.value + ")";
            for (const auto& child : e.children()) dump_node(*child, out);
            out += "]";
            break;
        }
    }
}

QString dump(const XML_DOCUMENT& document) {
    QString out = document.has_xml_declaration() ? "D" : "-";
    for (const auto& node : document.nodes()) dump_node(*node, out);
    return out;
}

const QByteArray sample =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<?xml-stylesheet type=\"text/xsl\" href=\"xml2html.xsl\"?>\n"
    "<!-- made by hand -->\n"
    "<kvx:project xmlns:kvx=\"http://example.org/torvale/kvx/1.1\" kvx:name=\"shop\" version=\"1.1\">\n"
    "  <kvx:o_type id=\"1\">Caf\xc3\xa9 &amp; &lt;bar&gt; \xf0\x9f\x98\x80</kvx:o_type>\n"
    "  <plain a=\"x&quot;y\"><![CDATA[<raw>]]></plain>\n"
    "  <empty/>\n"
    "  <?inner data?>\n"
    "</kvx:project>\n";

TEST(XmlTree, ParsedDocumentKeepsItsStructureAndWritesBackToTheSameTree) {
    PARSED first = parse(sample);
    ASSERT_TRUE(first.error.isEmpty()) << qPrintable(first.error);
    const XML_DOCUMENT& document = first.document;
    EXPECT_TRUE(document.has_xml_declaration());
    ASSERT_EQ(document.nodes().size(), 3u);  // stylesheet instruction, comment, root
    const XML_ELEMENT* root = document.root_element();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "project");
    EXPECT_EQ(root->prefix(), "kvx");
    EXPECT_EQ(root->namespace_uri(), "http://example.org/torvale/kvx/1.1");
    ASSERT_NE(root->attribute(u"name"), nullptr);
    EXPECT_EQ(*root->attribute(u"name"), "shop");
    EXPECT_EQ(root->attribute(u"missing"), nullptr);
    ASSERT_EQ(root->child_elements().size(), 3u);
    const XML_ELEMENT* o_type = root->first_child_element(u"o_type");
    ASSERT_NE(o_type, nullptr);
    EXPECT_EQ(o_type->namespace_uri(), root->namespace_uri());
    EXPECT_EQ(o_type->text(), QString::fromUtf8("Caf\xc3\xa9 & <bar> \xf0\x9f\x98\x80"));
    EXPECT_EQ(root->first_child_element(u"plain")->text(), "<raw>");
    EXPECT_EQ(*root->first_child_element(u"plain")->attribute(u"a"), "x\"y");

    const QByteArray written = xml_to_bytes(document);
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<?xml-stylesheet type=\"text/xsl\" href=\"xml2html.xsl\"?>"))
        << written.constData();
    EXPECT_TRUE(written.contains("\n  <kvx:o_type")) << "indented: " << written.constData();
    PARSED second = parse(written);
    ASSERT_TRUE(second.error.isEmpty()) << qPrintable(second.error);
    EXPECT_EQ(xml_to_bytes(second.document), written);
}

TEST(XmlTree, BuiltTreeDeclaresTheNamespacesItUses) {
    XML_DOCUMENT document;
    XML_ELEMENT& root = document.make_root(QStringLiteral("project"), QStringLiteral("urn:kvx"), QStringLiteral("kvx"));
    XML_ELEMENT& child =
        root.append_element(QStringLiteral("o_type"), QStringLiteral("urn:kvx"), QStringLiteral("kvx"));
    child.set_attribute(QStringLiteral("kvx:id"), QStringLiteral("urn:kvx"), QStringLiteral("7"));
    root.append_element(QStringLiteral("other"), QStringLiteral("urn:other"));

    const QByteArray written = xml_to_bytes(document);
    EXPECT_EQ(written.count("xmlns:kvx="), 1) << written.constData();
    PARSED back = parse(written);
    ASSERT_TRUE(back.error.isEmpty()) << qPrintable(back.error) << written.constData();
    const auto children = back.document.root_element()->child_elements();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->namespace_uri(), "urn:kvx");
    EXPECT_EQ(children[0]->attributes().at(0).namespace_uri(), "urn:kvx");
    EXPECT_EQ(children[1]->namespace_uri(), "urn:other");
}

// Elements and attributes of one name share it; a name stays whole while an
// element holds it, after the cache that handed it out has let it go, and
// after the elements and tree that shared it have gone.
TEST(XmlTree, NamesAreSharedAndLiveAsLongAsTheirHolders) {
    XML_ELEMENT kept(QStringLiteral("kept"), QStringLiteral("urn:k"), QStringLiteral("k"));
    {
        PARSED parsed = parse("<k:r xmlns:k='urn:k'><k:kept a='1'/><k:kept a='2'/></k:r>");
        ASSERT_TRUE(parsed.error.isEmpty());
        const auto children = parsed.document.root_element()->child_elements();
        ASSERT_EQ(children.size(), 2u);
        EXPECT_EQ(&children[0]->qualified_name(), &children[1]->qualified_name());
        EXPECT_EQ(&children[0]->attributes()[0].local_name(), &children[1]->attributes()[0].local_name());
        XML_ELEMENT made(QStringLiteral("kept"), QStringLiteral("urn:k"), QStringLiteral("k"));
        XML_ELEMENT again(QStringLiteral("kept"), QStringLiteral("urn:k"), QStringLiteral("k"));
        EXPECT_EQ(made.qualified_name(), "k:kept");
        again.set_attribute(QStringLiteral("k:a"), QStringLiteral("urn:k"), QStringLiteral("3"));
        EXPECT_EQ(again.attributes()[0].local_name(), "a");
    }
    // Enough other names to push the first ones out of every cache slot.
    std::vector<std::unique_ptr<XML_ELEMENT>> others;
    for (int i = 0; i < 5000; ++i) {
        others.push_back(std::make_unique<XML_ELEMENT>(QStringLiteral("n%1").arg(i)));
        others.back()->set_attribute(QStringLiteral("p%1:a").arg(i), QStringLiteral("urn:p"), QStringLiteral("v"));
    }
    others.clear();
    EXPECT_EQ(kept.qualified_name(), "k:kept");
    EXPECT_EQ(kept.namespace_uri(), "urn:k");
    XML_ELEMENT copy_of_name(QStringLiteral("kept"), QStringLiteral("urn:k"), QStringLiteral("k"));
    EXPECT_EQ(copy_of_name.qualified_name(), kept.qualified_name());
}

TEST(XmlTree, CharactersXmlCannotCarryAreLeftOutSoTheFileReadsBack) {
    XML_DOCUMENT document;
    XML_ELEMENT& root = document.make_root(QStringLiteral("r"));
    QString text = QStringLiteral("a");
    text += QChar(0x01);
    text += QChar(0xD800);  // a lone surrogate
    text += QStringLiteral("b\t\n");
    text += QChar(0xFFFF);
    root.set_attribute(QStringLiteral("name"), QStringLiteral("x") + QChar(0x1B) + QStringLiteral("y"));
    root.append_text(text);
    root.append(std::make_unique<XML_COMMENT>(QStringLiteral("a--b-")));

    PARSED back = parse(xml_to_bytes(document));
    ASSERT_TRUE(back.error.isEmpty()) << qPrintable(back.error);
    EXPECT_EQ(back.document.root_element()->text(), "ab\t\n");
    EXPECT_EQ(*back.document.root_element()->attribute(u"name"), "xy");
    EXPECT_EQ(xml_safe_text(QStringLiteral("plain")), "plain");
    EXPECT_EQ(xml_safe_text(QString::fromUtf8("\xf0\x9f\x98\x80")), QString::fromUtf8("\xf0\x9f\x98\x80"));
}

TEST(XmlTree, UnsafeOrBrokenInputIsRefusedWithAMessage) {
    QByteArray laughs = "<!DOCTYPE a [<!ENTITY l0 \"lollollollollollollollollollol\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" + ("&l" + QByteArray::number(i - 1) + ";").repeated(10) +
                  "\">";
    }
    laughs += "]><a>&l9;</a>";
    const QByteArray deep = QByteArray("<a>").repeated(XML_TREE_BUILDER::max_depth + 1);

    const struct {
        const char* label;
        QByteArray input;
        const char* message_part;
    } cases[] = {
        {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>", "external entit"},
        {"entity expansion", laughs, "expansion limit"},
        {"undeclared entity", "<a>&x;</a>", "not declared"},
        {"nested too deep", deep, "nested deeper"},
        {"empty", "", "Premature end"},
        {"cut off", "<a><b>text</b", "line 1"},
        {"mismatched tag", "<a></b>", "line 1"},
    };
    for (const auto& each : cases) {
        const PARSED result = parse(each.input);
        EXPECT_TRUE(result.error.contains(QLatin1String(each.message_part)))
            << each.label << ": " << qPrintable(result.error);
    }
}

// Large input the format never needs is refused before the parser spends
// its time on it; as many attributes as an element may carry still read.
TEST(XmlTree, CrowdedStartTagsAreRefusedBeforeTheParse) {
    const auto attributes = [](int count) {
        QByteArray out;
        for (int i = 0; i < count; ++i) out += " a" + QByteArray::number(i) + "=\"1\"";
        return out;
    };
    const QByteArray crowded = "<?xml version=\"1.0\"?>\n<a>\n<b" + attributes(100000) + "/></a>";
    QByteArray utf16 = "\xff\xfe";
    for (const char c : crowded) utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    const QByteArray full = "<a" + attributes(xml_max_attributes) + "/>";
    const QByteArray quoted = "<a v=\"" + QByteArray("=").repeated(100000) + "\"/>";
    const QByteArray hidden = "<a><!--<b" + attributes(1000) + "/>--><![CDATA[<c" + attributes(1000) + ">]]></a>";
    // The root, "v" and elements named e1 .. e<count - 2>, each written in
    // two ways: count different names.
    const auto named = [](int count) {
        QByteArray out = "<?xml version=\"1.0\"?>\n<r>";
        for (int i = 1; i <= count - 2; ++i) {
            const QByteArray e = "e" + QByteArray::number(i);
            out += "<" + e + " v='1'/><" + e + "\t v = \"2\" ></" + e + ">";
        }
        return out + "</r>";
    };
    // The root, "e" and attributes named a0 .. a<count - 3>.
    const auto attribute_named = [](int count) {
        QByteArray out = "<r>\n";
        for (int i = 0; i <= count - 3; ++i) out += "<e a" + QByteArray::number(i) + "='1'/>";
        return out + "</r>";
    };
    // The same names, each met a second time after all the others.
    const auto named_again = [](int count) {
        QByteArray out = "<?xml version=\"1.0\"?>\n<r>";
        for (int round = 0; round < 2; ++round)
            for (int i = 1; i <= count - 2; ++i) out += "<e" + QByteArray::number(i) + " v='1'/>";
        return out + "</r>";
    };
    QByteArray named_utf16 = "\xff\xfe";
    for (const char c : named(xml_max_names + 1)) named_utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    // Line breaks inside a value, a comment and character data count too.
    const QByteArray later = "<a x='\n\n'>\n<!--\n-->\n<![CDATA[\n]]>\n<b" + attributes(300) + "/></a>";

    const struct {
        const char* label;
        QByteArray input;
        const char* message;  // nullptr: read whole
    } cases[] = {
        {"100,000 attributes on one element", crowded, "more than 256 attributes (line 3)"},
        {"the same in UTF-16", utf16, "more than 256 attributes (line 3)"},
        {"after lines in a value, a comment and character data", later, "more than 256 attributes (line 8)"},
        {"as many as an element may carry", full, nullptr},
        {"equals signs inside a value", quoted, nullptr},
        {"tags inside a comment and character data", hidden, nullptr},
        {"as many different names as a document may use", named(xml_max_names), nullptr},
        {"a different element name more", named(xml_max_names + 1),
         "The document has more than 10000 different names of elements and attributes (line 2)"},
        {"the same in UTF-16", named_utf16, "more than 10000 different names of elements and attributes (line 2)"},
        {"as many names, each met again after all the others", named_again(xml_max_names), nullptr},
        {"a different attribute name more", attribute_named(xml_max_names + 1),
         "more than 10000 different names of elements and attributes (line 2)"},
    };
    ASSERT_GT(crowded.size(), 1000000);
    for (const auto& each : cases) {
        const PARSED result = parse(each.input);
        if (each.message == nullptr) {
            EXPECT_TRUE(result.error.isEmpty()) << each.label << ": " << qPrintable(result.error);
            EXPECT_NE(result.document.root_element(), nullptr) << each.label;
        } else {
            EXPECT_TRUE(result.error.contains(QLatin1String(each.message)))
                << each.label << ": " << qPrintable(result.error);
            EXPECT_EQ(result.document.root_element(), nullptr) << each.label;
        }
    }
}

// The entities of a document, its default attributes and the declarations
// of its internal subset cost the parser no more than a few times the
// document itself: what would cost more is refused before the parse (or,
// for default attributes, as soon as their copies pass the limit), with
// the entity message.
TEST(XmlTree, TheExpansionOfAWholeDocumentIsBounded) {
    const QByteArray e4000 = QByteArray("x").repeated(4000);
    const auto entity = [](const QByteArray& name, const QByteArray& value) {
        return "<!ENTITY " + name + " \"" + value + "\">";
    };
    const auto in_name = [&](int uses) {
        return "<!DOCTYPE a [" + entity("e", e4000) + "]><a name=\"" + QByteArray("&e;").repeated(uses) + "\"/>";
    };
    const auto in_text = [&](int uses) {
        return "<!DOCTYPE a [" + entity("e", e4000) + "]><a>" + QByteArray("&e;").repeated(uses) + "</a>";
    };
    // 1,000 characters, four times in an entity of 4,000, which is used 300 times.
    const QByteArray nested = "<!DOCTYPE a [" + entity("e", QByteArray("y").repeated(1000)) +
                              entity("f", "&e;&e;&e;&e;") + "]><a>" + QByteArray("&f;").repeated(300) + "</a>";
    // A reference written as character references becomes one in the entity's text.
    const QByteArray disguised = "<!DOCTYPE a [" + entity("e", e4000) + entity("f", "&#38;e;") + "]><a>" +
                                 QByteArray("&f;").repeated(300) + "</a>";
    const QByteArray in_default =
        "<!DOCTYPE a [" + entity("e", e4000) + "<!ATTLIST a v CDATA \"" + QByteArray("&e;").repeated(300) + "\">]><a/>";
    const QByteArray defaults = "<!DOCTYPE a [<!ATTLIST b v CDATA \"" + QByteArray("z").repeated(4000) + "\">]><a>" +
                                QByteArray("<b/>").repeated(300) + "</a>";
    const QByteArray looped = "<!DOCTYPE a [" + entity("e", "&f;") + entity("f", "&e;") + "]><a>&e;</a>";
    QByteArray declared = "<!DOCTYPE a [<!ATTLIST b";
    for (int i = 0; i < 300; ++i) declared += " a" + QByteArray::number(i) + " CDATA #IMPLIED";
    declared += ">]><a/>";
    // A quote in a comment of the subset does not hide what follows it.
    QByteArray crowded = "<!DOCTYPE a [<!-- it's -->]>\n<a";
    for (int i = 0; i < 1000; ++i) crowded += " b" + QByteArray::number(i) + "=\"1\"";
    crowded += " c='d'/>";
    QByteArray utf16 = "\xff\xfe";
    for (const char c : in_name(12800)) utf16 += QByteArray(1, c) + QByteArray(1, '\0');

    const struct {
        const char* label;
        QByteArray input;
        const char* message;  // nullptr: read whole
    } cases[] = {
        {"an entity of 4,000 characters 12,800 times in a name", in_name(12800), "expansion limit. (line 1)"},
        {"the same ten times larger", in_name(128000), "expansion limit. (line 1)"},
        {"the same in the text", in_text(12800), "expansion limit. (line 1)"},
        {"the same in UTF-16", utf16, "expansion limit. (line 1)"},
        {"entities in entities", nested, "expansion limit. (line 1)"},
        {"a reference made by character references", disguised, "expansion limit. (line 1)"},
        {"references in a default value", in_default, "expansion limit. (line 1)"},
        {"a default value copied into many elements", defaults, "Default attributes expand"},
        {"entities that refer to each other", looped, "expansion limit. (line 1)"},
        {"300 attributes declared", declared, "declares more than 256 attributes (line 1)"},
        {"a parameter entity", "<!DOCTYPE a [<!ENTITY % p \"<!ENTITY e 'x'>\"> %p;]><a>&e;</a>",
         "refers to a parameter entity"},
        {"a crowded tag after a quote in a comment", crowded, "more than 256 attributes (line 2)"},
        {"an entity of 4,000 characters 200 times", in_name(200), nullptr},
        {"an entity inside an entity", "<!DOCTYPE a [<!ENTITY e 'x'><!ENTITY f '&e;&e;'>]><a v='&f;'>&f;</a>", nullptr},
        {"defaults in a few elements", "<!DOCTYPE a [<!ATTLIST b v CDATA 'w'>]><a><b/><b/></a>", nullptr},
    };
    ASSERT_LT(in_name(12800).size(), 50000);
    for (const auto& each : cases) {
        const PARSED result = parse(each.input);
        if (each.message == nullptr) {
            EXPECT_TRUE(result.error.isEmpty()) << each.label << ": " << qPrintable(result.error);
            EXPECT_NE(result.document.root_element(), nullptr) << each.label;
        } else {
            EXPECT_TRUE(result.error.contains(QLatin1String(each.message)))
                << each.label << ": " << qPrintable(result.error);
        }
    }
    // What is read is what the entities say.
    const PARSED small = parse(in_name(200));
    ASSERT_NE(small.document.root_element(), nullptr);
    EXPECT_EQ(small.document.root_element()->attribute(u"name")->size(), 800000);
    const PARSED inner = parse("<!DOCTYPE a [<!ENTITY e 'x'><!ENTITY f '&e;&#38;e;'>]><a v='&f;'/>");
    ASSERT_NE(inner.document.root_element(), nullptr) << qPrintable(inner.error);
    EXPECT_EQ(*inner.document.root_element()->attribute(u"v"), "xx");
}

// A document is read in the encodings files are written in (UTF-8, UTF-16,
// UTF-32, ISO-8859-1, US-ASCII); any other encoding, in which the markup
// need not be written in ASCII, is refused before the parse, and so is a
// declaration of an encoding the document is not written in.
TEST(XmlTree, EncodingsOtherThanThoseOfFilesAreRefused) {
    const auto wide = [](const QByteArray& text, int width, bool big_endian, bool bom) {
        QByteArray out;
        const auto put = [&](char32_t c) {
            for (int k = 0; k < width; ++k) {
                const int shift = 8 * (big_endian ? width - 1 - k : k);
                out += char((c >> shift) & 0xFF);
            }
        };
        if (bom) put(0xFEFF);
        for (const char c : text) put(char32_t(static_cast<unsigned char>(c)));
        return out;
    };
    QByteArray disguised = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<a";
    for (int i = 0; i < 100000; ++i) disguised += " a" + QByteArray::number(i) + "+AD0-'1'";
    disguised += "/>";
    // Declared in UTF-16 in the byte order of its mark, written on in the other.
    QByteArray switched = wide("<?xml version='1.0' encoding='UTF-16'?>", 2, true, true);
    QByteArray tag = "<a";
    for (int i = 0; i < 1000; ++i) tag += " b" + QByteArray::number(i) + "='1'";
    switched += wide(tag + "/>", 2, false, false);

    const struct {
        const char* label;
        QByteArray input;
        const char* message;  // nullptr: read whole
    } cases[] = {
        {"100,000 attributes in UTF-7", disguised, "The encoding UTF-7 is not read"},
        {"Shift_JIS", "<?xml version='1.0' encoding='Shift_JIS'?><a/>", "The encoding Shift_JIS is not read"},
        {"an unknown encoding", "<?xml version='1.0' encoding='bogus'?><a/>", "The encoding bogus is not read"},
        {"UTF-8 declared UTF-16", "<?xml version='1.0' encoding='UTF-16'?><a/>", "in which it is not written"},
        {"UTF-16 declared UTF-8", wide("<?xml version='1.0' encoding='UTF-8'?><a/>", 2, false, true),
         "in which it is not written"},
        {"UTF-32 declared UTF-16", wide("<?xml version='1.0' encoding='UTF-16'?><a/>", 4, false, true),
         "in which it is not written"},
        {"a declaration that cannot be read", "<?xml version='1.0' encoding=UTF-7?><a/>", "cannot be read"},
        {"UTF-16 read in the order of its mark", switched, "line 1"},
        {"UTF-8", "<?xml version='1.0' encoding='utf-8'?><a v='\xc3\xa9'/>", nullptr},
        {"UTF-8 without a declaration", "\xEF\xBB\xBF<a v='\xc3\xa9'/>", nullptr},
        {"US-ASCII", "<?xml version='1.0' encoding='US-ASCII'?><a v='e'/>", nullptr},
        {"ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?><a v='\xe9'/>", nullptr},
        {"UTF-16 little-endian", wide("<?xml version='1.0' encoding='UTF-16'?><a v='e'/>", 2, false, true), nullptr},
        {"UTF-16 big-endian", wide("<?xml version='1.0' encoding='UTF-16BE'?><a v='e'/>", 2, true, true), nullptr},
        {"UTF-16 without a mark", wide("<a v='e'/>", 2, false, false), nullptr},
        {"UTF-32", wide("<?xml version='1.0' encoding='UTF-32'?><a v='e'/>", 4, false, true), nullptr},
    };
    for (const auto& each : cases) {
        const PARSED result = parse(each.input);
        if (each.message == nullptr) {
            EXPECT_TRUE(result.error.isEmpty()) << each.label << ": " << qPrintable(result.error);
            ASSERT_NE(result.document.root_element(), nullptr) << each.label;
            const QString* v = result.document.root_element()->attribute(u"v");
            ASSERT_NE(v, nullptr) << each.label;
            EXPECT_TRUE(*v == "e" || *v == QString::fromUtf8("\xc3\xa9")) << each.label << ": " << qPrintable(*v);
        } else {
            EXPECT_TRUE(result.error.contains(QLatin1String(each.message)))
                << each.label << ": " << qPrintable(result.error);
            EXPECT_EQ(result.document.root_element(), nullptr) << each.label;
        }
    }
}

// The faster parser takes documents without a document type definition;
// what it reads is the tree the token reader makes, and what it does not
// take whole the token reader reads, with its own message.
TEST(XmlTree, BothParsersMakeTheSameTreeAndTheSameRefusal) {
    const QByteArray cases[] = {
        sample,
        "<a>x &amp; </a>",
        "<a>&#32;</a>",
        "<a> &lt; </a>",
        "<a>  &#10;  <b/>  </a>",
        "<a>a<![CDATA[b]]>  <![CDATA[  ]]>c</a>",
        "<a>\r\n b\r<!--c-->\r\n</a>",
        "<a x='1&#10;&amp;\n2\t3' xmlns:k='urn:k' k:y='&#x20AC;' xml:lang='en'/>",
        "<k:a xmlns:k='urn:k' xmlns='urn:d'><b k:c='1'/><k:d xmlns:k='urn:other'/></k:a>",
        "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='yes'?><a/>",
        "<?xml version=\"1.0\"?>\n<!--first--><?pi  data  ?><a><?pi2?></a>\n<!--last-->\n",
        "<a>" + QByteArray("text with spaces  ").repeated(2000) + "</a>",
        "<a v=\"" + QByteArray("x").repeated(300000) + "\"/>",
        // refused, or left to the token reader
        "<a><b></a>",
        "<a>&x;</a>",
        "<a/><b/>",
        "<k:a/>",
        "<a x='1' x='2'/>",
        "<a>\x01</a>",
        "<a>\xC3\x28</a>",
        "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>",
        "<!DOCTYPE a [<!ENTITY e 'v'>]><a>&e;</a>",
        "<?xml version='1.0'?><!--c--><?pi?>\n<!DOCTYPE a [<!ENTITY e 'v'>]><a>&e;</a>",
        "<!--<!DOCTYPE a>--><a><![CDATA[<!DOCTYPE b>]]></a>",
        "<a>]]></a>",
        QByteArray("<a/>\n\0<b>after a zero byte</b>", 30),
        QByteArray("<a>\0</a>", 8),
        // U+FEFF starting a text, a value, a comment, an instruction, a name.
        "<a v='\xEF\xBB\xBF"
        "v'>\xEF\xBB\xBF"
        "t<!--\xEF\xBB\xBF"
        "c--><?p \xEF\xBB\xBF\xEF\xBB\xBF"
        "d?>"
        "<\xEF\xBB\xBF"
        "b/><![CDATA[\xEF\xBB\xBF]]></a>",
        "",
        QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300),
        QByteArray("<a>").repeated(XML_TREE_BUILDER::max_depth + 1),
    };
    for (const QByteArray& input : cases) {
        SCOPED_TRACE(input.left(80).toStdString());
        const PARSED fast = parse(input);
        const PARSED tokens = parse_by_tokens(input);
        EXPECT_EQ(fast.error, tokens.error);
        EXPECT_EQ(dump(fast.document), dump(tokens.document));
    }
    // A saved project, read both ways.
    QFile project(QStringLiteral(TORVALE_SOURCE_DIR "/tests/persistence/fuzz/corpus/project_1.kvx"));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    const QByteArray bytes = project.readAll();
    const PARSED fast = parse(bytes);
    ASSERT_TRUE(fast.error.isEmpty());
    EXPECT_EQ(dump(fast.document), dump(parse_by_tokens(bytes).document));
}

// Records each element of a deferred part as it closes; may drop it, or
// throw at a given element.
struct CLOSE_RECORDER final : XML_CLOSE_WATCHER {
    QStringList closes;
    bool drop = false;
    QString throw_at;
    void on_close(XML_ELEMENT& element, int depth) override {
        closes << element.name() + "@" + QString::number(depth);
        if (element.name() == throw_at) throw std::runtime_error("stop");
        XML_ELEMENT* parent = element.parent();
        if (drop && depth > 0 && parent != nullptr) parent->release_child_at(parent->children().size() - 1);
    }
};

TEST(XmlTree, DeferredPartsReadLaterGiveTheTreeOfTheWholeReading) {
    struct CASE {
        QByteArray input;
        std::size_t parts;
    };
    const CASE cases[] = {
        {"<r xmlns='urn:d' xmlns:k='urn:k'><k:part a='1' xmlns:m='urn:m'>x &amp; y<m:b k:c='2'/><!--c-->"
         "<![CDATA[<z>]]><?pi d?><part><k:part/></part>  &#32; </k:part><after/></r>",
         1},
        {"<r><part/><part>t</part><other><part>deeper</part></other><part >x<y/></part ></r>", 2},
        {"\xEF\xBB\xBF<?xml version='1.0'?>\n<r>\n <part>\xc3\xa9 \xf0\x9f\x98\x80 &lt;<q/></part>\n</r>\n", 1},
        {"<r><part>" + QByteArray("<e v='some value'>text</e>\n").repeated(60000) + "</part></r>", 1},
        {"<r><part><e v='" + QByteArray("v").repeated(3 << 20) + "'/>" + QByteArray("t").repeated(3 << 20) +
             "<e/></part></r>",
         1},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.input.left(80).toStdString());
        const QString whole = dump(parse(c.input).document);
        for (const bool own_bytes : {false, true}) {
            XML_TREE_BUILDER builder;
            builder.defer_contents_of(QStringLiteral("part"), 1);
            ASSERT_TRUE(parse_xml(c.input, builder, builder).isEmpty());
            ASSERT_EQ(builder.deferred_parts().size(), c.parts);
            if (own_bytes) builder.copy_deferred_bytes(c.input);
            for (XML_DEFERRED_PART& part : builder.deferred_parts()) {
                EXPECT_TRUE(part.element->children().empty());
                CLOSE_RECORDER recorder;
                ASSERT_TRUE(read_deferred_part(part, own_bytes ? QByteArray() : c.input, recorder));
                ASSERT_FALSE(recorder.closes.isEmpty());
                EXPECT_EQ(recorder.closes.last(), "part@0");
            }
            EXPECT_EQ(dump(builder.document()), whole);
        }
    }
    // A watcher may drop what it has used, and stop the reading by throwing.
    const QByteArray input = cases[0].input;
    XML_TREE_BUILDER builder;
    builder.defer_contents_of(QStringLiteral("part"), 1);
    ASSERT_TRUE(parse_xml(input, builder, builder).isEmpty());
    CLOSE_RECORDER dropping;
    dropping.drop = true;
    XML_DEFERRED_PART part = builder.deferred_parts().front();
    ASSERT_TRUE(read_deferred_part(part, input, dropping));
    EXPECT_EQ(dropping.closes.join(" "), "b@1 part@2 part@1 part@0");
    EXPECT_TRUE(part.element->child_elements().empty());
    CLOSE_RECORDER stopping;
    stopping.throw_at = QStringLiteral("b");
    XML_DEFERRED_PART again = builder.deferred_parts().front();
    EXPECT_THROW(read_deferred_part(again, input, stopping), std::runtime_error);
    // A broken document is refused as without deferring, and defers nothing.
    const QByteArray broken = "<r><part><a></part></r>";
    XML_TREE_BUILDER refusing;
    refusing.defer_contents_of(QStringLiteral("part"), 1);
    EXPECT_EQ(parse_xml(broken, refusing, refusing), parse(broken).error);
    EXPECT_TRUE(refusing.deferred_parts().empty());
}

// Takes the elements of a local name at their start tags, recording each
// with its depth and its attribute "a"; may throw instead.
struct START_TAKER final : XML_CLOSE_WATCHER {
    QString name = QStringLiteral("t");
    QStringList taken;
    bool throws = false;
    void on_close(XML_ELEMENT&, int) override {}
    bool take_start(XML_ELEMENT& parent, int depth, const XML_START_TAG& tag) override {
        if (tag.local_name() != name) return false;
        if (throws) throw std::runtime_error("stop");
        QByteArrayView value;
        taken << parent.name() + ">" + tag.qualified_name() + "@" + QString::number(depth) + "=" +
                     (tag.attribute(QStringLiteral("a"), value) ? QString::fromUtf8(value) : QStringLiteral("-"));
        return true;
    }
};

TEST(XmlTree, ElementsTakenAtTheirStartTagsAreLeftOutOfTheTreeWithAllTheyHold) {
    const auto read = [](const QByteArray& input, START_TAKER& taker, QString* tree = nullptr) {
        XML_TREE_BUILDER builder;
        builder.defer_contents_of(QStringLiteral("part"), 1);
        if (!parse_xml(input, builder, builder).isEmpty() || builder.deferred_parts().size() != 1) return false;
        const bool whole = read_deferred_part(builder.deferred_parts().front(), input, taker);
        if (tree != nullptr) *tree = dump(builder.document());
        return whole;
    };
    START_TAKER taker;
    QString tree;
    ASSERT_TRUE(read("<r><part>x<t a='1' b='2'>in<u><t a='9'/></u><!--c--><?p i?></t>y<w><k:t xmlns:k='urn:k' "
                     "b='0' a='&#51;&amp;'/><t/></w></part></r>",
                     taker, &tree));
    EXPECT_EQ(taker.taken.join(" "), "part>t@1=1 w>k:t@2=3& w>t@2=-");
    EXPECT_EQ(tree, dump(parse("<r><part>xy<w/></part></r>").document));
    START_TAKER throwing;
    throwing.throws = true;
    EXPECT_THROW(read("<r><part><t/></part></r>", throwing), std::runtime_error);
}

TEST(XmlTree, ProgressStageReportsTagsAndEmptiesTheStatusAtTheEnd) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("doc.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // (Names of one length and the same ends, in turn and again.)
    file.write("<a><b/><kvx:c xmlns:kvx=\"urn:k\"/><bxb/><byb/><byb/><bxb/></a>");
    file.close();

    test::RECORDING_REPORTER reporter;
    XML_INPUTTER input = XML_INPUTTER::make_with_progress(path, reporter);
    ASSERT_FALSE(input.error());
    EXPECT_EQ(reporter.log, QStringList({"status:Building tree nodes", "progress:start tag: a", "progress:start tag: b",
                                         "progress:start tag: c", "progress:start tag: bxb", "progress:start tag: byb",
                                         "progress:start tag: byb", "progress:start tag: bxb", "clear"}));

    test::RECORDING_REPORTER quiet;
    XML_INPUTTER plain(path, quiet);
    EXPECT_FALSE(plain.error());
    EXPECT_TRUE(quiet.log.isEmpty()) << qPrintable(quiet.log.join(QLatin1Char(0x7c)));
}

}  // namespace
