/*
 * Implements the element tree: nodes own their children, and names are small counted objects
 * shared between elements and attributes. A document makes its nodes by asking XML_NAMES for a
 * name and XML_NODE_POOL for a block, while nodes made directly by an element come from the heap.
 * Both kinds mix in one tree, because each node carries a flag telling its operator delete where
 * the memory goes back.
 */
#include "persistence/xml_tree.h"

#include "persistence/block_pool.h"

#include <QHash>

#include <algorithm>
#include <vector>


void XML_TEXT::operator delete(XML_TEXT* node, std::destroying_delete_t) {
    // The flag is part of the node, so it is read before the destructor ends the node's life. A
    // destroying delete gets the object still alive and has to call the destructor itself.
    const bool pooled = node->pooled_;
    node->~XML_TEXT();
    if (pooled)
        BLOCK_POOL<sizeof(XML_TEXT)>::release(node);
    else
        ::operator delete(node);
}

void XML_ELEMENT::operator delete(XML_ELEMENT* node, std::destroying_delete_t) {
    // Same order as for text nodes. The destructor also deletes the children, each through the
    // operator delete of its own class.
    const bool pooled = node->pooled_;
    node->~XML_ELEMENT();
    if (pooled)
        BLOCK_POOL<sizeof(XML_ELEMENT)>::release(node);
    else
        ::operator delete(node);
}

std::unique_ptr<XML_ELEMENT> XML_NODE_POOL::element(XML_NAME_REF name) {
    static_assert(alignof(XML_ELEMENT) <= BLOCK_POOL<sizeof(XML_ELEMENT)>::block_alignment);
    XML_ELEMENT* made = ::new (elements_.allocate()) XML_ELEMENT(std::move(name));
    // Set before the unique_ptr takes over: with the flag still false, deletion would hand a pool
    // block to the heap.
    made->pooled_ = true;
    return std::unique_ptr<XML_ELEMENT>(made);
}

std::unique_ptr<XML_TEXT> XML_NODE_POOL::text(QString text) {
    static_assert(alignof(XML_TEXT) <= BLOCK_POOL<sizeof(XML_TEXT)>::block_alignment);
    XML_TEXT* made = ::new (texts_.allocate()) XML_TEXT(std::move(text));
    made->pooled_ = true;
    return std::unique_ptr<XML_TEXT>(made);
}


namespace {

// Whether two strings are the same; strings of one source share their
// characters, which settles most comparisons at once.
bool xml_name_part_is(const QString& held, const QString& asked) {
    // The size is compared along with the address because strings of different lengths can start
    // at the same characters. Equal text stored elsewhere is still found by the full comparison.
    return (held.constData() == asked.constData() && held.size() == asked.size()) || held == asked;
}

XML_NAME_REF xml_new_name(const QString& local_name, const QString& namespace_uri, const QString& prefix,
                          const QString& qualified_name) {
    auto* made = new XML_NAME;
    made->local_name = local_name;
    made->namespace_uri = namespace_uri;
    made->prefix = prefix;
    made->qualified_name = qualified_name;
    return XML_NAME_REF(made);
}

}  // namespace

XML_NAME_REF XML_NAME::of(const QString& local_name, const QString& namespace_uri, const QString& prefix) {
    // "kvx" and "id" give "kvx:id"; without a prefix the qualified name is the local name itself.
    return xml_new_name(local_name, namespace_uri, prefix,
                        prefix.isEmpty() ? local_name : prefix + QLatin1Char(':') + local_name);
}

XML_NAME_REF XML_NAME::of_qualified(const QString& qualified_name, const QString& namespace_uri) {
    const qsizetype colon = qualified_name.indexOf(QLatin1Char(':'));
    if (colon < 0) return of(qualified_name, namespace_uri, QString());
    // For "kvx:id" the colon is at 3, so the prefix is left(3), "kvx", and the local name is
    // mid(4), "id".
    return xml_new_name(qualified_name.mid(colon + 1), namespace_uri, qualified_name.left(colon), qualified_name);
}

XML_NAME_REF XML_NAMES::of(const QString& local_name, const QString& namespace_uri, const QString& prefix) {
    constexpr std::size_t slot_count = 512;
    if (plain_.empty()) plain_.resize(slot_count);
    const auto place = [](const QString& part) {
        // Hashes the address of the characters, not the characters. Equal names stored at two
        // addresses can get two XML_NAME objects, so names have to be compared by their text and
        // not by pointer.
        return std::size_t(reinterpret_cast<quintptr>(part.constData()) >> 3) ^ std::size_t(part.size());
    };
    const std::size_t at = (place(local_name) * 31u + place(namespace_uri) * 7u + place(prefix)) % slot_count;
    XML_NAME_REF& slot = plain_[at];
    if (slot && xml_name_part_is(slot->local_name, local_name) &&
        xml_name_part_is(slot->namespace_uri, namespace_uri) && xml_name_part_is(slot->prefix, prefix))
        return slot;
    // Replacing a slot gives up only the cache's own hold; elements using the former name keep it
    // alive.
    slot = XML_NAME::of(local_name, namespace_uri, prefix);
    return slot;
}

XML_NAME_REF XML_NAMES::of_qualified(const QString& qualified_name, const QString& namespace_uri) {
    const qsizetype colon = qualified_name.indexOf(QLatin1Char(':'));
    if (colon < 0) return of(qualified_name, namespace_uri, QString());
    constexpr std::size_t slot_count = 64;
    if (prefixed_.empty()) prefixed_.resize(slot_count);
    // Chosen by the text of the qualified name alone, so one prefixed name used with two
    // namespaces competes for a single slot. The namespace check below keeps the two apart.
    XML_NAME_REF& slot = prefixed_[qHash(qualified_name) % slot_count];
    if (slot && slot->qualified_name == qualified_name && slot->namespace_uri == namespace_uri) return slot;
    slot = XML_NAME::of_qualified(qualified_name, namespace_uri);
    return slot;
}

XML_ATTRIBUTE::XML_ATTRIBUTE(const QString& qualified_name, const QString& namespace_uri, QString value)
    : name(XML_NAME::of_qualified(qualified_name, namespace_uri)), value(std::move(value)) {}

XML_ELEMENT::XML_ELEMENT(QString local_name, QString namespace_uri, QString prefix)
    : XML_ELEMENT(XML_NAME::of(local_name, namespace_uri, prefix)) {}

XML_ELEMENT::XML_ELEMENT(XML_NAME_REF name) : XML_NODE(KIND::element), name_(std::move(name)) {}

const std::vector<XML_NAMESPACE_DECLARATION>& XML_ELEMENT::namespace_declarations() const {
    // One empty list serves every element without declarations, so the returned reference is valid
    // in that case too.
    static const std::vector<XML_NAMESPACE_DECLARATION> none;
    return namespace_declarations_ ? *namespace_declarations_ : none;
}

const QString* XML_ELEMENT::attribute(QStringView local_name) const {
    // Prefixes are ignored: with "a:id" before "b:id", asking for "id" gives the value of "a:id".
    // The pointer leads into attributes_ and does not outlast a change to that list.
    for (const XML_ATTRIBUTE& each : attributes_) {
        // (Most names differ in their lengths.)
        if (each.local_name().size() == local_name.size() && each.local_name() == local_name) return &each.value;
    }
    return nullptr;
}

void XML_ELEMENT::set_attribute(const QString& name, const QString& value) { set_attribute(name, QString(), value); }

void XML_ELEMENT::set_attribute(const QString& qualified_name, const QString& namespace_uri, const QString& value) {
    for (XML_ATTRIBUTE& each : attributes_) {
        // The whole qualified name is compared, so "id" and "kvx:id" are separate attributes.
        if (each.qualified_name() == qualified_name) {
            // The name may be shared with other attributes, so a new one is put in its place
            // rather than the namespace being edited.
            if (each.namespace_uri() != namespace_uri)
                each.name = XML_NAME::of_qualified(qualified_name, namespace_uri);
            each.value = value;
            return;
        }
    }
    attributes_.push_back(XML_ATTRIBUTE(qualified_name, namespace_uri, value));
}

void XML_ELEMENT::declare_namespace(const QString& prefix, const QString& namespace_uri) {
    if (!namespace_declarations_) namespace_declarations_ = std::make_unique<std::vector<XML_NAMESPACE_DECLARATION>>();
    for (XML_NAMESPACE_DECLARATION& each : *namespace_declarations_) {
        // Declaring a prefix again changes its namespace in place, which keeps one entry per
        // prefix.
        if (each.prefix == prefix) {
            each.namespace_uri = namespace_uri;
            return;
        }
    }
    namespace_declarations_->push_back(XML_NAMESPACE_DECLARATION{prefix, namespace_uri});
}

XML_NODE& XML_ELEMENT::append(std::unique_ptr<XML_NODE> child) {
    // The child must not be null. The returned reference is to the node itself, which stays put
    // when the child list grows.
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

XML_ELEMENT& XML_ELEMENT::append_element(QString local_name, QString namespace_uri, QString prefix) {
    return static_cast<XML_ELEMENT&>(
        append(std::make_unique<XML_ELEMENT>(std::move(local_name), std::move(namespace_uri), std::move(prefix))));
}

XML_TEXT& XML_ELEMENT::append_text(QString text) {
    return static_cast<XML_TEXT&>(append(std::make_unique<XML_TEXT>(std::move(text))));
}

std::vector<const XML_ELEMENT*> XML_ELEMENT::child_elements() const {
    std::vector<const XML_ELEMENT*> result;
    for (const auto& child : children_) {
        // Released slots are skipped, so positions in the result can differ from indexes in
        // children().
        if (child && child->is_element()) result.push_back(static_cast<const XML_ELEMENT*>(child.get()));
    }
    return result;
}

const XML_ELEMENT* XML_ELEMENT::first_child_element(QStringView local_name) const {
    for (const auto& child : children_) {
        if (child && child->is_element()) {
            const auto* element = static_cast<const XML_ELEMENT*>(child.get());
            // Only the local name is compared; an element of any namespace or prefix can match.
            if (element->name() == local_name) return element;
        }
    }
    return nullptr;
}

void XML_ELEMENT::keep_only_attributes(std::initializer_list<QStringView> local_names) {
    // Survivors keep their order and move to a new list cut to size; the old storage is freed when
    // kept goes out of scope after the swap.
    ATTRIBUTES kept;
    for (XML_ATTRIBUTE& each : attributes_)
        if (std::find(local_names.begin(), local_names.end(), QStringView(each.local_name())) != local_names.end())
            kept.push_back(std::move(each));
    kept.shrink_to_fit();
    attributes_.swap(kept);
}

void XML_ELEMENT::release_contents() {
    // Swapping with a temporary frees the storage, whereas clear() would keep the vector's
    // capacity.
    ATTRIBUTES().swap(attributes_);
    namespace_declarations_.reset();
    children_.clear();
}

QString XML_ELEMENT::text() const {
    QString result;
    for (const auto& child : children_) {
        // Text inside child elements and comments is left out: "a<b>x</b>c" gives "ac".
        if (child && child->kind() == KIND::text) result += static_cast<const XML_TEXT&>(*child).text();
    }
    return result;
}

bool XML_DOCUMENT::append(std::unique_ptr<XML_NODE> node) {
    if (node->is_element()) {
        if (root_ != nullptr) return false;
        // root_ only points at the node; nodes_ owns it from the push below. A refused second root
        // is deleted with the parameter on return.
        root_ = static_cast<XML_ELEMENT*>(node.get());
    }
    nodes_.push_back(std::move(node));
    return true;
}

XML_ELEMENT& XML_DOCUMENT::make_root(const QString& local_name, const QString& namespace_uri, const QString& prefix) {
    // With a root already present the arguments are ignored, so the returned element may have
    // another name.
    if (root_ == nullptr) append(node_pool_.element(names_.of(local_name, namespace_uri, prefix)));
    return *root_;
}

XML_ELEMENT& XML_DOCUMENT::append_element(XML_ELEMENT& parent, const QString& local_name, const QString& namespace_uri,
                                          const QString& prefix) {
    // The parent is not checked against this document; only the name and the block come from here,
    // while ownership goes to the parent.
    return static_cast<XML_ELEMENT&>(parent.append(node_pool_.element(names_.of(local_name, namespace_uri, prefix))));
}

XML_TEXT& XML_DOCUMENT::append_text(XML_ELEMENT& parent, QString text) {
    return static_cast<XML_TEXT&>(parent.append(node_pool_.text(std::move(text))));
}
