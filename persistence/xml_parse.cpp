#include "persistence/xml_parse.h"

#include <QHashFunctions>
#include <QIODevice>
#include <QStringConverter>
#include <QStringDecoder>

#include <optional>


namespace {

constexpr std::size_t name_cache_size = 512;
constexpr std::size_t value_cache_size = 4096;
// Longer values are seldom repeated and are copied each time.
constexpr qsizetype shared_value_length = 8;

QString with_position(const QString& message, const QXmlStreamReader& reader)
{
    return QStringLiteral("%1 (line %2, column %3)")
        .arg(message)
        .arg(reader.lineNumber())
        .arg(reader.columnNumber());
}

// One pass over the text, in code units (bytes of an ASCII-compatible
// encoding or UTF-16 units): counts the attributes of each start tag by its
// '=' signs outside quoted values, skipping comments, character data,
// processing instructions and declarations. Returns the line of the first
// start tag with more than xml_max_attributes attributes.
template <class UNIT>
std::optional<qsizetype> first_crowded_tag(const UNIT* text, qsizetype size)
{
    qsizetype line = 1;
    qsizetype i = 0;
    const auto starts = [&](qsizetype at, const char* word) {
        for (qsizetype k = 0; word[k] != 0; ++k)
            if (at + k >= size || text[at + k] != static_cast<UNIT>(word[k]))
                return false;
        return true;
    };
    // Moves past the next occurrence of end, counting lines.
    const auto skip_past = [&](const char* end) {
        while (i < size && !starts(i, end)) {
            if (text[i] == '\n')
                ++line;
            ++i;
        }
        for (qsizetype k = 0; end[k] != 0 && i < size; ++k)
            ++i;
    };
    while (i < size) {
        const UNIT c = text[i];
        if (c == '\n')
            ++line;
        if (c != '<') {
            ++i;
            continue;
        }
        if (starts(i, "<!--")) {
            i += 4;
            skip_past("-->");
        } else if (starts(i, "<![CDATA[")) {
            i += 9;
            skip_past("]]>");
        } else if (starts(i, "<?")) {
            i += 2;
            skip_past("?>");
        } else if (starts(i, "<!") || starts(i, "</")) {
            // A declaration (its internal subset in brackets) or an end tag.
            int brackets = 0;
            UNIT quote = 0;
            for (++i; i < size; ++i) {
                const UNIT d = text[i];
                if (d == '\n')
                    ++line;
                if (quote != 0) {
                    if (d == quote)
                        quote = 0;
                } else if (d == '"' || d == '\'') {
                    quote = d;
                } else if (d == '[') {
                    ++brackets;
                } else if (d == ']') {
                    --brackets;
                } else if (d == '>' && brackets <= 0) {
                    ++i;
                    break;
                }
            }
        } else {
            const qsizetype tag_line = line;
            int attributes = 0;
            UNIT quote = 0;
            for (++i; i < size; ++i) {
                const UNIT d = text[i];
                if (d == '\n')
                    ++line;
                if (quote != 0) {
                    if (d == quote)
                        quote = 0;
                } else if (d == '"' || d == '\'') {
                    quote = d;
                } else if (d == '=') {
                    if (++attributes > xml_max_attributes)
                        return tag_line;
                } else if (d == '>' || d == '<') {
                    break;
                }
            }
        }
    }
    return std::nullopt;
}

// The refusal of a document with a start tag that carries too many
// attributes, or an empty string.
QString crowded_tag_message(const QByteArray& input)
{
    std::optional<qsizetype> line;
    const std::optional<QStringConverter::Encoding> encoding =
        QStringConverter::encodingForData(input, u'<');
    if (encoding && (*encoding == QStringConverter::Utf16 || *encoding == QStringConverter::Utf16LE
                     || *encoding == QStringConverter::Utf16BE || *encoding == QStringConverter::Utf32
                     || *encoding == QStringConverter::Utf32LE || *encoding == QStringConverter::Utf32BE)) {
        QStringDecoder decode(*encoding);
        const QString text = decode(input);
        line = first_crowded_tag(text.utf16(), text.size());
    } else {
        line = first_crowded_tag(input.constData(), input.size());
    }
    if (!line)
        return QString();
    return QStringLiteral("An element has more than %1 attributes (line %2)").arg(xml_max_attributes).arg(*line);
}

QString run_parse(QXmlStreamReader& reader, XML_PARSE_STAGE& first, const XML_TREE_BUILDER& builder)
{
    reader.setNamespaceProcessing(true);
    reader.setEntityExpansionLimit(xml_entity_expansion_limit);
    // No entity resolver is set: external entities are never fetched.
    reader.setEntityResolver(nullptr);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            break;
        if (!first.on_token(reader))
            return builder.error_message();
    }
    if (reader.hasError())
        return with_position(reader.errorString(), reader);
    return QString();
}

} // namespace

XML_TREE_BUILDER::XML_TREE_BUILDER() : names_(name_cache_size)
{
    open_.reserve(64);
}

QString XML_TREE_BUILDER::intern(QStringView text)
{
    if (text.isEmpty())
        return QString();
    QString& slot = names_[qHash(text) % name_cache_size];
    if (slot != text)
        slot = text.toString();
    return slot;
}

QString XML_TREE_BUILDER::intern_value(QStringView text)
{
    if (text.isEmpty() || text.size() > shared_value_length)
        return text.toString();
    if (values_.empty())
        values_.resize(value_cache_size);
    QString& slot = values_[qHash(text) % value_cache_size];
    if (slot != text)
        slot = text.toString();
    return slot;
}

bool XML_TREE_BUILDER::fail(const QString& message)
{
    if (error_message_.isEmpty())
        error_message_ = message;
    return false;
}

bool XML_TREE_BUILDER::on_token(const QXmlStreamReader& reader)
{
    XML_ELEMENT* parent = open_.empty() ? nullptr : open_.back();
    switch (reader.tokenType()) {
    case QXmlStreamReader::StartDocument:
        document_.set_xml_declaration(!reader.documentVersion().isEmpty());
        break;
    case QXmlStreamReader::DTD:
        for (const QXmlStreamEntityDeclaration& each : reader.entityDeclarations()) {
            if (!each.systemId().isEmpty() || !each.publicId().isEmpty())
                return fail(with_position(
                    QStringLiteral("The document declares the external entity '%1'; "
                                   "external entities are not read")
                        .arg(each.name()),
                    reader));
        }
        break;
    case QXmlStreamReader::StartElement: {
        if (open_.size() >= static_cast<std::size_t>(max_depth))
            return fail(with_position(
                QStringLiteral("Elements are nested deeper than %1 levels").arg(max_depth), reader));
        auto element = std::make_unique<XML_ELEMENT>(
            intern(reader.name()), intern(reader.namespaceUri()), intern(reader.prefix()));
        for (const QXmlStreamNamespaceDeclaration& each : reader.namespaceDeclarations())
            element->declare_namespace(each.prefix().toString(), each.namespaceUri().toString());
        const QXmlStreamAttributes attributes = reader.attributes();
        element->reserve_attributes(static_cast<std::size_t>(attributes.size()));
        for (const QXmlStreamAttribute& each : attributes)
            element->append_attribute(XML_ATTRIBUTE{intern(each.qualifiedName()),
                                                    intern(each.namespaceUri()),
                                                    intern_value(each.value())});
        XML_ELEMENT* made = element.get();
        if (parent != nullptr)
            parent->append(std::move(element));
        else if (!document_.append(std::move(element)))
            return fail(with_position(QStringLiteral("The document has a second root element"), reader));
        open_.push_back(made);
        break;
    }
    case QXmlStreamReader::EndElement:
        if (!open_.empty())
            open_.pop_back();
        break;
    case QXmlStreamReader::Characters: {
        // Whitespace between tags is layout; the writer indents anew.
        if (parent == nullptr || (reader.isWhitespace() && !reader.isCDATA()))
            break;
        const auto& children = parent->children();
        if (!children.empty() && children.back()->kind() == XML_NODE::KIND::text) {
            auto& last = static_cast<XML_TEXT&>(*children.back());
            QString joined = last.text();
            joined.append(reader.text());
            last.set_text(std::move(joined));
        } else {
            parent->append_text(reader.text().toString());
        }
        break;
    }
    case QXmlStreamReader::Comment: {
        auto comment = std::make_unique<XML_COMMENT>(reader.text().toString());
        if (parent != nullptr)
            parent->append(std::move(comment));
        else
            document_.append(std::move(comment));
        break;
    }
    case QXmlStreamReader::ProcessingInstruction: {
        auto instruction = std::make_unique<XML_PROCESSING_INSTRUCTION>(
            reader.processingInstructionTarget().toString(),
            reader.processingInstructionData().toString());
        if (parent != nullptr)
            parent->append(std::move(instruction));
        else
            document_.append(std::move(instruction));
        break;
    }
    case QXmlStreamReader::EntityReference:
        return fail(with_position(
            QStringLiteral("The entity '%1' cannot be expanded").arg(reader.name()), reader));
    default:
        break;
    }
    return true;
}

QString parse_xml(QIODevice& input, XML_PARSE_STAGE& first, const XML_TREE_BUILDER& builder)
{
    return parse_xml(input.readAll(), first, builder);
}

QString parse_xml(const QByteArray& input, XML_PARSE_STAGE& first, const XML_TREE_BUILDER& builder)
{
    if (QString refusal = crowded_tag_message(input); !refusal.isEmpty())
        return refusal;
    QXmlStreamReader reader(input);
    return run_parse(reader, first, builder);
}
