/*
 * Serialises an in-memory XML tree to a device as indented text. write_xml goes through the
 * top-level nodes and hands an element to write_element, which walks the subtree with its own
 * stack, and any other node to write_leaf. Text, comments, instruction data and attribute values
 * pass through xml_safe_text on the way out. A NAMESPACE_SCOPE lives for one write_element call
 * and must be opened and closed in step with the elements, since it decides which prefixes still
 * need a declaration.
 */
#include "persistence/xml_write.h"

#include <QBuffer>
#include <QIODevice>
#include <QXmlStreamWriter>

#include <vector>


namespace {

constexpr int indent_width = 2;

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether the unit at i starts a character XML 1.0 can carry; a valid
// surrogate pair counts as one (its second unit is then accepted too).
bool is_allowed_at(const char16_t* data, qsizetype size, qsizetype i) {
    const char16_t c = data[i];
    if (c >= 0x20 && c < 0xD800) return true;
    if (c == 0x9 || c == 0xA || c == 0xD) return true;
    if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) return false;
    // Both halves of a pair look at each other, so they are kept or dropped together. In D83D DE00
    // the first unit sees a low surrogate after it and the second a high one before it. A D83D at
    // the very end fails the bounds test and is dropped.
    if (is_high_surrogate(c)) return i + 1 < size && is_low_surrogate(data[i + 1]);
    if (is_low_surrogate(c)) return i > 0 && is_high_surrogate(data[i - 1]);
    return true;
}

// A comment may not hold "--" nor end in "-".
QString safe_comment(const QString& text) {
    // Filtering comes first because dropping a character can bring two hyphens together. The
    // replacement then repeats, since one pass can leave a new pair: "---" becomes "- --", then "-
    // - -", and the last hyphen gets a space after it.
    QString result = xml_safe_text(text);
    while (result.contains(QStringLiteral("--"))) result.replace(QStringLiteral("--"), QStringLiteral("- -"));
    if (result.endsWith(QLatin1Char('-'))) result += QLatin1Char(' ');
    return result;
}

QString safe_instruction_data(const QString& data) {
    QString result = xml_safe_text(data);
    // One pass is enough here, as the inserted space cannot form a new "?>".
    result.replace(QStringLiteral("?>"), QStringLiteral("? >"));
    return result;
}

// The namespace bindings in scope while writing, innermost last.
class NAMESPACE_SCOPE {
public:
    // The mark is the number of bindings before the element adds its own; close cuts the list back
    // to it, which forgets just that element's declarations. Each open needs one close.
    void open() { marks_.push_back(bindings_.size()); }
    void close() {
        bindings_.resize(marks_.back());
        marks_.pop_back();
    }

    // Declares the binding on the element being started unless it is in scope.
    void ensure(QXmlStreamWriter& writer, const QString& prefix, const QString& uri) {
        const QString* bound = lookup(prefix);
        // An unbound prefix counts as bound to no namespace, so an empty uri then needs nothing.
        // An empty uri under an inherited default namespace does differ, and is declared to cancel
        // it.
        if (bound != nullptr ? *bound == uri : uri.isEmpty()) return;
        declare(writer, prefix, uri);
    }

    void declare(QXmlStreamWriter& writer, const QString& prefix, const QString& uri) {
        // These two are bound by XML itself and never declared.
        if (prefix == QLatin1String("xml") || prefix == QLatin1String("xmlns")) return;
        if (prefix.isEmpty())
            writer.writeDefaultNamespace(uri);
        else
            writer.writeNamespace(uri, prefix);
        bindings_.push_back(XML_NAMESPACE_DECLARATION{prefix, uri});
    }

private:
    // Searches from the back so that an inner binding hides an outer one. The pointer goes into
    // bindings_ and is good only until the next declare.
    const QString* lookup(const QString& prefix) const {
        for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
            if (it->prefix == prefix) return &it->namespace_uri;
        }
        return nullptr;
    }

    std::vector<XML_NAMESPACE_DECLARATION> bindings_;
    std::vector<std::size_t> marks_;
};

void write_leaf(QXmlStreamWriter& writer, const XML_NODE& node) {
    switch (node.kind()) {
        case XML_NODE::KIND::text:
            writer.writeCharacters(xml_safe_text(static_cast<const XML_TEXT&>(node).text()));
            break;
        case XML_NODE::KIND::comment:
            writer.writeComment(safe_comment(static_cast<const XML_COMMENT&>(node).text()));
            break;
        case XML_NODE::KIND::processing_instruction: {
            const auto& instruction = static_cast<const XML_PROCESSING_INSTRUCTION&>(node);
            writer.writeProcessingInstruction(instruction.target(), safe_instruction_data(instruction.data()));
            break;
        }
        case XML_NODE::KIND::element: break;
    }
}

// The order matters: the scope opens before anything is declared, and the element's own
// declarations go first so that ensure finds them and does not declare a prefix twice.
void start_element(QXmlStreamWriter& writer, NAMESPACE_SCOPE& scope, const XML_ELEMENT& element) {
    writer.writeStartElement(element.qualified_name());
    scope.open();
    for (const XML_NAMESPACE_DECLARATION& each : element.namespace_declarations())
        scope.declare(writer, each.prefix, each.namespace_uri);
    scope.ensure(writer, element.prefix(), element.namespace_uri());
    for (const XML_ATTRIBUTE& each : element.attributes()) {
        // An attribute without a prefix is in no namespace, whatever the default is, so it needs
        // no binding.
        if (!each.name->prefix.isEmpty()) scope.ensure(writer, each.name->prefix, each.namespace_uri());
    }
    for (const XML_ATTRIBUTE& each : element.attributes())
        writer.writeAttribute(each.qualified_name(), xml_safe_text(each.value));
}

// Writes the element and everything below it without recursion.
void write_element(QXmlStreamWriter& writer, const XML_ELEMENT& root) {
    struct FRAME {
        const XML_ELEMENT* element;
        std::size_t next_child;
    };
    NAMESPACE_SCOPE scope;
    std::vector<FRAME> stack;
    start_element(writer, scope, root);
    stack.push_back(FRAME{&root, 0});
    while (!stack.empty()) {
        // This reference dies when push_back below moves the stack's storage, so next_child is
        // advanced before a child is pushed and top is not used afterwards.
        FRAME& top = stack.back();
        const auto& children = top.element->children();
        if (top.next_child == children.size()) {
            writer.writeEndElement();
            scope.close();
            stack.pop_back();
            continue;
        }
        const XML_NODE* slot = children[top.next_child++].get();
        if (slot == nullptr) continue;  // a child a reader released
        const XML_NODE& child = *slot;
        if (child.is_element()) {
            const auto& element = static_cast<const XML_ELEMENT&>(child);
            start_element(writer, scope, element);
            stack.push_back(FRAME{&element, 0});
        } else {
            write_leaf(writer, child);
        }
    }
}

}  // namespace

QString xml_safe_text(const QString& text) {
    const auto* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype first_bad = -1;
    for (qsizetype i = 0; i < size; ++i) {
        if (!is_allowed_at(data, size, i)) {
            first_bad = i;
            break;
        }
    }
    if (first_bad < 0) return text;
    QString result;
    result.reserve(size);
    result.append(text.constData(), first_bad);
    for (qsizetype i = first_bad; i < size; ++i) {
        // Neighbours are judged in the original text, not in the result, so a high and a low
        // surrogate parted by a dropped character are both dropped and never joined into a new
        // character.
        if (is_allowed_at(data, size, i)) result.append(text.at(i));
    }
    return result;
}

bool write_xml(const XML_DOCUMENT& document, QIODevice& output) {
    QXmlStreamWriter writer(&output);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(indent_width);
    if (document.has_xml_declaration()) writer.writeStartDocument();
    for (const auto& node : document.nodes()) {
        if (node->is_element())
            write_element(writer, static_cast<const XML_ELEMENT&>(*node));
        else
            write_leaf(writer, *node);
    }
    writer.writeEndDocument();
    // The writer remembers a failed write, so one test at the end covers the whole document.
    return !writer.hasError();
}

QByteArray xml_to_bytes(const XML_DOCUMENT& document) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write_xml(document, buffer);
    return bytes;
}
