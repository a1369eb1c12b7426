#include "persistence/xml_tree.h"

#include "persistence/block_pool.h"

#include <QHash>

#include <algorithm>
#include <vector>


void* XML_TEXT::operator new(std::size_t size) { return pooled_new<XML_TEXT>(size); }

void XML_TEXT::operator delete(void* node, std::size_t size) { pooled_delete<XML_TEXT>(node, size); }

void* XML_ELEMENT::operator new(std::size_t size) { return pooled_new<XML_ELEMENT>(size); }

void XML_ELEMENT::operator delete(void* node, std::size_t size) { pooled_delete<XML_ELEMENT>(node, size); }


namespace {

// Whether two strings are the same; strings of one source share their
// characters, which settles most comparisons at once.
bool xml_name_part_is(const QString& held, const QString& asked) {
    return (held.constData() == asked.constData() && held.size() == asked.size()) || held == asked;
}

}  // namespace

XML_NAME_REF XML_NAME::of(const QString& local_name, const QString& namespace_uri, const QString& prefix) {
    // Direct-mapped by where the characters are (names of one source share
    // them); a name missed here is made anew, which costs only memory.
    constexpr std::size_t name_cache_slots = 512;
    thread_local std::vector<XML_NAME_REF> cache(name_cache_slots);
    const auto place = [](const QString& part) {
        return std::size_t(reinterpret_cast<quintptr>(part.constData()) >> 3) ^ std::size_t(part.size());
    };
    const std::size_t at = (place(local_name) * 31u + place(namespace_uri) * 7u + place(prefix)) % name_cache_slots;
    XML_NAME_REF& slot = cache[at];
    if (slot && xml_name_part_is(slot->local_name, local_name) &&
        xml_name_part_is(slot->namespace_uri, namespace_uri) && xml_name_part_is(slot->prefix, prefix))
        return slot;
    auto* made = new XML_NAME;
    made->local_name = local_name;
    made->namespace_uri = namespace_uri;
    made->prefix = prefix;
    made->qualified_name = prefix.isEmpty() ? local_name : prefix + QLatin1Char(':') + local_name;
    slot = XML_NAME_REF(made);
    return slot;
}

XML_NAME_REF XML_NAME::of_qualified(const QString& qualified_name, const QString& namespace_uri) {
    const qsizetype colon = qualified_name.indexOf(QLatin1Char(':'));
    if (colon < 0) return of(qualified_name, namespace_uri, QString());
    // Prefixed names are cut in two, which makes new strings: these are
    // found by the whole name instead.
    constexpr std::size_t prefixed_cache_slots = 64;
    thread_local std::vector<XML_NAME_REF> cache(prefixed_cache_slots);
    const std::size_t at = qHash(qualified_name) % prefixed_cache_slots;
    XML_NAME_REF& slot = cache[at];
    if (slot && slot->qualified_name == qualified_name && slot->namespace_uri == namespace_uri) return slot;
    auto* made = new XML_NAME;
    made->local_name = qualified_name.mid(colon + 1);
    made->namespace_uri = namespace_uri;
    made->prefix = qualified_name.left(colon);
    made->qualified_name = qualified_name;
    slot = XML_NAME_REF(made);
    return slot;
}

XML_ATTRIBUTE::XML_ATTRIBUTE(const QString& qualified_name, const QString& namespace_uri, QString value)
    : name(XML_NAME::of_qualified(qualified_name, namespace_uri)), value(std::move(value)) {}

XML_ELEMENT::XML_ELEMENT(QString local_name, QString namespace_uri, QString prefix)
    : XML_ELEMENT(XML_NAME::of(local_name, namespace_uri, prefix)) {}

XML_ELEMENT::XML_ELEMENT(XML_NAME_REF name) : XML_NODE(KIND::element), name_(std::move(name)) {}

const std::vector<XML_NAMESPACE_DECLARATION>& XML_ELEMENT::namespace_declarations() const {
    static const std::vector<XML_NAMESPACE_DECLARATION> none;
    return namespace_declarations_ ? *namespace_declarations_ : none;
}

const QString* XML_ELEMENT::attribute(QStringView local_name) const {
    for (const XML_ATTRIBUTE& each : attributes_) {
        if (each.local_name() == local_name) return &each.value;
    }
    return nullptr;
}

void XML_ELEMENT::set_attribute(const QString& name, const QString& value) { set_attribute(name, QString(), value); }

void XML_ELEMENT::set_attribute(const QString& qualified_name, const QString& namespace_uri, const QString& value) {
    for (XML_ATTRIBUTE& each : attributes_) {
        if (each.qualified_name() == qualified_name) {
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
        if (each.prefix == prefix) {
            each.namespace_uri = namespace_uri;
            return;
        }
    }
    namespace_declarations_->push_back(XML_NAMESPACE_DECLARATION{prefix, namespace_uri});
}

XML_NODE& XML_ELEMENT::append(std::unique_ptr<XML_NODE> child) {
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
        if (child && child->is_element()) result.push_back(static_cast<const XML_ELEMENT*>(child.get()));
    }
    return result;
}

const XML_ELEMENT* XML_ELEMENT::first_child_element(QStringView local_name) const {
    for (const auto& child : children_) {
        if (child && child->is_element()) {
            const auto* element = static_cast<const XML_ELEMENT*>(child.get());
            if (element->name() == local_name) return element;
        }
    }
    return nullptr;
}

void XML_ELEMENT::keep_only_attributes(std::initializer_list<QStringView> local_names) {
    ATTRIBUTES kept;
    for (XML_ATTRIBUTE& each : attributes_)
        if (std::find(local_names.begin(), local_names.end(), QStringView(each.local_name())) != local_names.end())
            kept.push_back(std::move(each));
    kept.shrink_to_fit();
    attributes_.swap(kept);
}

void XML_ELEMENT::release_contents() {
    ATTRIBUTES().swap(attributes_);
    namespace_declarations_.reset();
    children_.clear();
}

QString XML_ELEMENT::text() const {
    QString result;
    for (const auto& child : children_) {
        if (child && child->kind() == KIND::text) result += static_cast<const XML_TEXT&>(*child).text();
    }
    return result;
}

bool XML_DOCUMENT::append(std::unique_ptr<XML_NODE> node) {
    if (node->is_element()) {
        if (root_ != nullptr) return false;
        root_ = static_cast<XML_ELEMENT*>(node.get());
    }
    nodes_.push_back(std::move(node));
    return true;
}

XML_ELEMENT& XML_DOCUMENT::make_root(QString local_name, QString namespace_uri, QString prefix) {
    if (root_ == nullptr)
        append(std::make_unique<XML_ELEMENT>(std::move(local_name), std::move(namespace_uri), std::move(prefix)));
    return *root_;
}
