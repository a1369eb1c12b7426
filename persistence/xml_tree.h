#pragma once

#include "persistence/block_pool.h"
#include "persistence/small_vector.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>


class XML_ELEMENT;
class XML_NODE_POOL;

// One node of an XML element tree: an element, a run of text, a comment or
// a processing instruction. A node belongs to the element (or document)
// whose child list holds it.
class XML_NODE {
public:
    enum class KIND { element, text, comment, processing_instruction };

    virtual ~XML_NODE() = default;
    XML_NODE(const XML_NODE&) = delete;
    XML_NODE& operator=(const XML_NODE&) = delete;

    KIND kind() const { return kind_; }
    bool is_element() const { return kind_ == KIND::element; }
    // The element that holds this node; none for a node of the document.
    XML_ELEMENT* parent() const { return parent_; }

protected:
    explicit XML_NODE(KIND kind) : kind_(kind) {}

private:
    friend class XML_ELEMENT;
    friend class XML_TEXT;
    friend class XML_NODE_POOL;
    KIND kind_;
    // Made in a block of an XML_NODE_POOL rather than by the heap.
    bool pooled_ = false;
    XML_ELEMENT* parent_ = nullptr;
};

// Character data (CDATA sections are read as text too).
class XML_TEXT final : public XML_NODE {
public:
    explicit XML_TEXT(QString text) : XML_NODE(KIND::text), text_(std::move(text)) {}

    // Text nodes and elements come by the million: a tree's own are made in
    // the blocks of its XML_NODE_POOL, and given back there.
    static void operator delete(XML_TEXT* node, std::destroying_delete_t);

    const QString& text() const { return text_; }
    void set_text(QString text) { text_ = std::move(text); }

private:
    QString text_;
};

class XML_COMMENT final : public XML_NODE {
public:
    explicit XML_COMMENT(QString text) : XML_NODE(KIND::comment), text_(std::move(text)) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

class XML_PROCESSING_INSTRUCTION final : public XML_NODE {
public:
    XML_PROCESSING_INSTRUCTION(QString target, QString data)
        : XML_NODE(KIND::processing_instruction), target_(std::move(target)), data_(std::move(data)) {}
    const QString& target() const { return target_; }
    const QString& data() const { return data_; }

private:
    QString target_;
    QString data_;
};


// A namespace declaration carried by an element; an empty prefix declares
// the default namespace.
struct XML_NAMESPACE_DECLARATION {
    QString prefix;
    QString namespace_uri;
};

class XML_NAME_REF;

// The name of an element: local name, namespace and prefix. Elements come by
// the hundred thousand under a few dozen names, so elements of one name
// share one of these.
struct XML_NAME {
    QString local_name;
    QString namespace_uri;
    QString prefix;
    // "prefix:local_name", or the local name without a prefix.
    QString qualified_name;

    XML_NAME() = default;
    XML_NAME(const XML_NAME&) = delete;
    XML_NAME& operator=(const XML_NAME&) = delete;

    // A new name with these parts (an XML_NAMES shares the names it hands
    // out).
    static XML_NAME_REF of(const QString& local_name, const QString& namespace_uri, const QString& prefix);
    // The same from a qualified name, whose prefix ends at its first colon.
    static XML_NAME_REF of_qualified(const QString& qualified_name, const QString& namespace_uri);

private:
    friend class XML_NAME_REF;
    // The holders of the name. An element tree, and the names it shares,
    // belong to one thread at a time (as does the XML_NAMES that hands them
    // out), so the count needs no atomic steps: a large tree takes and gives
    // back millions of them.
    mutable std::size_t holders_ = 0;
};

// A shared hold on a name; the last holder deletes it.
class XML_NAME_REF {
public:
    XML_NAME_REF() = default;
    // Takes the first hold on a name just made.
    explicit XML_NAME_REF(XML_NAME* made) : name_(made) {
        if (name_ != nullptr) ++name_->holders_;
    }
    XML_NAME_REF(const XML_NAME_REF& other) : name_(other.name_) {
        if (name_ != nullptr) ++name_->holders_;
    }
    XML_NAME_REF(XML_NAME_REF&& other) noexcept : name_(std::exchange(other.name_, nullptr)) {}
    XML_NAME_REF& operator=(XML_NAME_REF other) noexcept {
        std::swap(name_, other.name_);
        return *this;
    }
    ~XML_NAME_REF() {
        if (name_ != nullptr && --name_->holders_ == 0) delete name_;
    }

    const XML_NAME* get() const { return name_; }
    const XML_NAME* operator->() const { return name_; }
    const XML_NAME& operator*() const { return *name_; }
    explicit operator bool() const { return name_ != nullptr; }

private:
    XML_NAME* name_ = nullptr;
};

// An attribute as written: its qualified name ("kvx:id" or "id"), the
// namespace its prefix stands for (empty without a prefix) and its value.
// Attributes of one name share their name, as elements do.
struct XML_ATTRIBUTE {
    XML_ATTRIBUTE(const QString& qualified_name, const QString& namespace_uri, QString value);
    XML_ATTRIBUTE(XML_NAME_REF name, QString value) : name(std::move(name)), value(std::move(value)) {}

    const QString& qualified_name() const { return name->qualified_name; }
    const QString& namespace_uri() const { return name->namespace_uri; }
    // The name without its prefix.
    const QString& local_name() const { return name->local_name; }

    XML_NAME_REF name;
    QString value;
};

class XML_ELEMENT final : public XML_NODE {
public:
    // An element named local_name in the namespace namespace_uri, written
    // with the given prefix (none: no prefix).
    explicit XML_ELEMENT(QString local_name, QString namespace_uri = {}, QString prefix = {});
    explicit XML_ELEMENT(XML_NAME_REF name);

    static void operator delete(XML_ELEMENT* node, std::destroying_delete_t);

    // The local name, without prefix: readers compare these.
    const QString& name() const { return name_->local_name; }
    const QString& namespace_uri() const { return name_->namespace_uri; }
    const QString& prefix() const { return name_->prefix; }
    const QString& qualified_name() const { return name_->qualified_name; }

    // --- attributes
    // Held outside the element, exactly as many as it has: elements come by
    // the hundred thousand and many have no attributes.
    using ATTRIBUTES = std::vector<XML_ATTRIBUTE>;
    // A slot is empty only where a reader released a child it was done with.
    using CHILDREN = SMALL_VECTOR<std::unique_ptr<XML_NODE>, 2>;

    const ATTRIBUTES& attributes() const { return attributes_; }
    // The value of the first attribute whose local name is the given one;
    // none when there is no such attribute.
    const QString* attribute(QStringView local_name) const;
    bool has_attribute(QStringView local_name) const { return attribute(local_name) != nullptr; }
    // Sets an attribute without namespace, replacing one of the same name.
    void set_attribute(const QString& name, const QString& value);
    // Sets an attribute with a namespace; the qualified name carries its
    // prefix. Replaces one of the same qualified name.
    void set_attribute(const QString& qualified_name, const QString& namespace_uri, const QString& value);
    // Appends without looking for an attribute of the same name (used by the
    // tree builder, whose input has unique names already).
    void append_attribute(XML_ATTRIBUTE attribute) { attributes_.push_back(std::move(attribute)); }
    void reserve_attributes(std::size_t count) { attributes_.reserve(count); }

    // --- namespace declarations written on this element
    const std::vector<XML_NAMESPACE_DECLARATION>& namespace_declarations() const;
    void declare_namespace(const QString& prefix, const QString& namespace_uri);

    // --- children
    const CHILDREN& children() const { return children_; }
    XML_NODE& append(std::unique_ptr<XML_NODE> child);
    XML_ELEMENT& append_element(QString local_name, QString namespace_uri = {}, QString prefix = {});
    XML_TEXT& append_text(QString text);
    void reserve_children(std::size_t count) { children_.reserve(count); }

    // The child elements, in document order.
    std::vector<const XML_ELEMENT*> child_elements() const;
    // The first child element with the given local name; none when there is none.
    const XML_ELEMENT* first_child_element(QStringView local_name) const;
    // The text directly inside this element: its text children joined.
    QString text() const;

    // Drops the attributes, namespace declarations and children, with all
    // they hold; the element stays where it is, empty. A reader that is done
    // with part of a large tree gives its memory back this way.
    void release_contents();
    // Drops every attribute whose local name is none of the given ones.
    void keep_only_attributes(std::initializer_list<QStringView> local_names);
    // Drops the child at the index of children(), with all it holds, and
    // leaves its slot empty (null): the other children keep their indexes.
    // The element's own searches pass over empty slots.
    void release_child_at(std::size_t index) { children_[index].reset(); }

private:
    XML_NAME_REF name_;
    ATTRIBUTES attributes_;
    // Few elements declare namespaces: none have a list.
    std::unique_ptr<std::vector<XML_NAMESPACE_DECLARATION>> namespace_declarations_;
    CHILDREN children_;
};

// The names of one tree's elements and attributes, shared: a name asked for
// again is handed out from a small cache. Direct-mapped by where the
// characters are (the names of one source share them); a name missed is
// made anew, which costs only memory.
class XML_NAMES {
public:
    XML_NAME_REF of(const QString& local_name, const QString& namespace_uri, const QString& prefix);
    XML_NAME_REF of_qualified(const QString& qualified_name, const QString& namespace_uri);

private:
    std::vector<XML_NAME_REF> plain_;
    // Prefixed names are cut in two, which makes new strings: these are
    // found by the whole name instead.
    std::vector<XML_NAME_REF> prefixed_;
};

// The blocks one tree's elements and text nodes are made in. A node made
// here may outlive the pool: its block goes back when the node goes.
class XML_NODE_POOL {
public:
    std::unique_ptr<XML_ELEMENT> element(XML_NAME_REF name);
    std::unique_ptr<XML_TEXT> text(QString text);

private:
    BLOCK_POOL<sizeof(XML_ELEMENT)> elements_;
    BLOCK_POOL<sizeof(XML_TEXT)> texts_;
};

// A whole document: an optional XML declaration, then its top-level nodes,
// exactly one of which is the root element once there is one.
class XML_DOCUMENT {
public:
    XML_DOCUMENT() = default;
    XML_DOCUMENT(const XML_DOCUMENT&) = delete;
    XML_DOCUMENT& operator=(const XML_DOCUMENT&) = delete;
    XML_DOCUMENT(XML_DOCUMENT&&) = default;
    XML_DOCUMENT& operator=(XML_DOCUMENT&&) = default;
    virtual ~XML_DOCUMENT() = default;

    // Whether "<?xml version="1.0" encoding="UTF-8"?>" starts the document
    // when it is written. Documents are always written in UTF-8.
    bool has_xml_declaration() const { return xml_declaration_; }
    void set_xml_declaration(bool value) { xml_declaration_ = value; }

    // The namespace of the root's unprefixed elements (none: no namespace).
    const QString& default_namespace() const { return default_namespace_; }
    void set_default_namespace(QString uri) { default_namespace_ = std::move(uri); }

    const std::vector<std::unique_ptr<XML_NODE>>& nodes() const { return nodes_; }
    // Appends a top-level node; a second root element is refused (returns
    // false and drops it).
    bool append(std::unique_ptr<XML_NODE> node);
    XML_ELEMENT* root_element() const { return root_; }
    // Makes a root element when there is none yet, and returns the root.
    XML_ELEMENT& make_root(const QString& local_name, const QString& namespace_uri = {}, const QString& prefix = {});

    // Elements and texts made for this document's tree: in the blocks of its
    // own pool, elements of one name sharing it.
    XML_ELEMENT& append_element(XML_ELEMENT& parent, const QString& local_name, const QString& namespace_uri = {},
                                const QString& prefix = {});
    XML_TEXT& append_text(XML_ELEMENT& parent, QString text);
    XML_NAMES& names() { return names_; }
    XML_NODE_POOL& node_pool() { return node_pool_; }

private:
    XML_NAMES names_;
    XML_NODE_POOL node_pool_;
    bool xml_declaration_ = false;
    QString default_namespace_;
    std::vector<std::unique_ptr<XML_NODE>> nodes_;
    XML_ELEMENT* root_ = nullptr;
};
