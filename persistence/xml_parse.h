#pragma once

#include "persistence/xml_tree.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

class QIODevice;


// One stage of the chain that carries the parser's events to the tree
// builder. Each event is the reader's current token; a stage may look at it,
// must pass it on to the next stage, and may stop the parse by returning
// false after setting a message.
class XML_PARSE_STAGE {
public:
    explicit XML_PARSE_STAGE(XML_PARSE_STAGE* next = nullptr) : next_(next) {}
    virtual ~XML_PARSE_STAGE() = default;
    XML_PARSE_STAGE(const XML_PARSE_STAGE&) = delete;
    XML_PARSE_STAGE& operator=(const XML_PARSE_STAGE&) = delete;

    XML_PARSE_STAGE* next() const { return next_; }
    void set_next(XML_PARSE_STAGE* next) { next_ = next; }

    // Passes the event on; false stops the parse.
    virtual bool on_token(const QXmlStreamReader& reader) { return next_ == nullptr || next_->on_token(reader); }

    // Whether the stage looks at the reader's tokens. A chain whose stages
    // need no more than each start tag's local name and the end of the
    // document (on_start_tag, on_end_document) lets a document without a
    // document type definition be read by the faster parser, which has no
    // QXmlStreamReader to show.
    virtual bool needs_tokens() const { return true; }
    virtual bool on_start_tag(QStringView local_name) { return next_ == nullptr || next_->on_start_tag(local_name); }
    virtual void on_end_document() {
        if (next_ != nullptr) next_->on_end_document();
    }

private:
    XML_PARSE_STAGE* next_;
};

// The contents of a deferred part as the first reading parsed them, kept in
// a compact form (names shared, values and texts as the parser's bytes),
// from which read_deferred_part builds them without parsing them again.
class XML_PART_EVENTS;

// A part of a document the tree builder left out on a first reading: its
// element stands in the tree without its contents, which are the input's
// bytes from begin to end (end: just past the element's end tag), to be
// read on their own later (read_deferred_part) with the namespaces declared
// around the element.
struct XML_DEFERRED_PART {
    XML_ELEMENT* element = nullptr;
    // The contents as the first reading met them; when there are these, the
    // bytes are neither kept nor parsed again.
    std::shared_ptr<const XML_PART_EVENTS> events;
    qsizetype begin = 0;
    qsizetype end = 0;
    // The namespaces in scope in the element, those it declares among them.
    std::vector<XML_NAMESPACE_DECLARATION> namespaces;
    // The part's own hold of its bytes, when the input is not kept: a copy
    // of them, or the whole input (shared, not copied) when they are most of
    // it, the part's bytes then starting at bytes_at; empty: the bytes are
    // read from the input.
    QByteArray bytes;
    qsizetype bytes_at = 0;
};

// A start tag as the parser reads it, before its element is made: its name
// and its attributes' values as the input's UTF-8 bytes.
class XML_START_TAG {
public:
    virtual const QString& local_name() const = 0;
    virtual const QString& qualified_name() const = 0;
    // The attributes in the tag's order: the local name and the value of each.
    virtual int attribute_count() const = 0;
    virtual QByteArrayView attribute_local_name(int i) const = 0;
    virtual QByteArrayView attribute_value(int i) const = 0;

    // The value of the first attribute whose local name is the given one,
    // as XML_ELEMENT::attribute finds it; false when there is none.
    bool attribute(QStringView local_name, QByteArrayView& value) const;
    // Whether the UTF-8 name is the given one.
    static bool is_name(QByteArrayView utf8, QStringView name);

protected:
    ~XML_START_TAG() = default;
};

// Told of each element of a deferred part as it is read whole, at its end
// tag, with its depth below the part's element (0: the part's element,
// last). It may use the element and then drop it (release_contents, or the
// parent's release_child_at of its last child): what is read after it does
// not need it.
//
// It may also take an element at its start tag (take_start), below the
// open element that would hold it, at the depth it would have: the element
// is then not made, and what it holds is read (and checked) but passed over.
class XML_CLOSE_WATCHER {
public:
    virtual ~XML_CLOSE_WATCHER() = default;
    virtual void on_close(XML_ELEMENT& element, int depth) = 0;
    virtual bool take_start(XML_ELEMENT& parent, int depth, const XML_START_TAG& tag) {
        (void)parent;
        (void)depth;
        (void)tag;
        return false;
    }
};

// The last stage: builds the element tree. Stops at the first fault of its
// own (an element nested deeper than max_depth, an external entity, a second
// root) and remembers its message.
class XML_TREE_BUILDER final : public XML_PARSE_STAGE {
public:
    static constexpr int max_depth = 1024;

    XML_TREE_BUILDER();

    bool on_token(const QXmlStreamReader& reader) override;
    bool needs_tokens() const override { return false; }

    const QString& error_message() const { return error_message_; }
    XML_DOCUMENT& document() { return document_; }
    const XML_DOCUMENT& document() const { return document_; }
    XML_DOCUMENT take_document() { return std::move(document_); }
    // Back to an empty document, for a second reading of the same input.
    void start_again();

    // Elements of the local name at the depth (0: the root) are left without
    // their contents, which are kept as deferred parts, when the document is
    // read by the faster parser. The other parser reads them whole.
    void defer_contents_of(QString local_name, int depth) {
        deferred_name_ = std::move(local_name);
        deferred_depth_ = depth;
    }
    std::vector<XML_DEFERRED_PART>& deferred_parts() { return deferred_; }
    // Gives each deferred part that has not kept its contents (events) its
    // own hold of its bytes of the input.
    void copy_deferred_bytes(const QByteArray& input);

private:
    friend class XML_FAST_TREE_READER;

    bool fail(const QString& message);
    // Adds character data to the element: to its last child when that is
    // text, else as a new text child.
    void append_characters(XML_ELEMENT& parent, QStringView text);

    // Element and attribute names repeat: one shared copy of each.
    QString intern(QStringView text);
    // Short attribute values repeat too (flags, small numbers, references):
    // a shared copy of those found in the cache, a new string for the others.
    QString intern_value(QStringView text);

    XML_DOCUMENT document_;
    std::vector<XML_ELEMENT*> open_;
    QString error_message_;
    std::vector<QString> names_;
    std::vector<QString> values_;
    QString deferred_name_;
    int deferred_depth_ = -1;
    std::vector<XML_DEFERRED_PART> deferred_;
    // The characters of the default attributes put into elements so far.
    qint64 defaulted_ = 0;
};

// The largest expansion of a single entity the parser accepts, in characters.
inline constexpr int xml_entity_expansion_limit = 4096;

// The most characters the entity references of one document may expand
// into, all together, and the most characters of default attributes its
// elements may be given. A file the program writes has neither; a hand-made
// one that uses entities for repeated texts stays far below.
inline constexpr qint64 xml_expansion_limit = qint64(1) << 20;

// The most attributes (namespace declarations included) a start tag may
// carry. Our elements carry a handful; a document with more is refused
// before the parser, whose check for repeated attributes compares each with
// all the others, spends its time on it.
inline constexpr int xml_max_attributes = 256;

// The most different names of elements and attributes (prefixes included,
// as written) a document may use. A project uses a few dozen, and so does
// every other document read here; the parser looks each name up in a table
// of its own, which a document of as many different names as elements makes
// it spend minutes on.
inline constexpr int xml_max_names = 10000;

// The most characters, as written, of one attribute value (the names of a
// project are attribute values), one run of character data between markup
// (its descriptions), one CDATA section, comment or processing instruction,
// or one quoted value of the document type definition. Far longer than any
// name or text a user writes; a document with a longer one is refused before
// the parse, which would cost the parser and every window that shows the
// text more than a moment.
inline constexpr qint64 xml_max_text_length = 10000000;

// Parses the whole input and feeds every event into the chain that starts at
// first (which should end in a XML_TREE_BUILDER). Returns the message of the
// first fault, the parser's own with its line and column or that of a stage;
// an empty string when the document was read whole. External entities are
// never loaded; the expansion of each entity and of the whole document is
// bounded; before the parse, a start tag with more than xml_max_attributes
// attributes is refused, and so is an internal subset that declares more
// attributes than that or refers to a parameter entity, a value or text
// longer than xml_max_text_length, and a document with more than
// xml_max_names different names of elements and attributes.
//
// A document is read in UTF-8, US-ASCII, ISO-8859-1, UTF-16 or UTF-32; one
// that declares another encoding, or an encoding it is not written in, is
// refused.
//
// A UTF-8 document without a document type definition, read through a chain
// that needs no tokens, is read by libxml2's streaming parser straight into
// the tree (the same tree); anything that parser does not take whole, and
// every other document, goes through QXmlStreamReader, whose messages are
// the ones shown.
QString parse_xml(QIODevice& input, XML_PARSE_STAGE& first, const XML_TREE_BUILDER& builder);
QString parse_xml(const QByteArray& input, XML_PARSE_STAGE& first, const XML_TREE_BUILDER& builder);

// Reads the contents of a deferred part into its element, from its kept
// contents, or else from the input the builder read (not looked at when the
// part has its own bytes), telling the
// watcher of each element as it is read whole. What the watcher throws ends
// the reading and comes out of here. False when the bytes are not the
// well-formed contents they were in the whole document.
bool read_deferred_part(XML_DEFERRED_PART& part, const QByteArray& input, XML_CLOSE_WATCHER& watcher);
