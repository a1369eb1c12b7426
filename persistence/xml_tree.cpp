#include "persistence/xml_tree.h"


QStringView XML_ATTRIBUTE::local_name() const
{
    const qsizetype colon = qualified_name.indexOf(QLatin1Char(':'));
    return colon < 0 ? QStringView(qualified_name) : QStringView(qualified_name).mid(colon + 1);
}

XML_ELEMENT::XML_ELEMENT(QString local_name, QString namespace_uri, QString prefix)
    : XML_NODE(KIND::element),
      local_name_(std::move(local_name)),
      namespace_uri_(std::move(namespace_uri)),
      prefix_(std::move(prefix))
{
}

QString XML_ELEMENT::qualified_name() const
{
    if (prefix_.isEmpty())
        return local_name_;
    return prefix_ + QLatin1Char(':') + local_name_;
}

const QString* XML_ELEMENT::attribute(QStringView local_name) const
{
    for (const XML_ATTRIBUTE& each : attributes_) {
        if (each.local_name() == local_name)
            return &each.value;
    }
    return nullptr;
}

void XML_ELEMENT::set_attribute(const QString& name, const QString& value)
{
    set_attribute(name, QString(), value);
}

void XML_ELEMENT::set_attribute(const QString& qualified_name, const QString& namespace_uri,
                                const QString& value)
{
    for (XML_ATTRIBUTE& each : attributes_) {
        if (each.qualified_name == qualified_name) {
            each.namespace_uri = namespace_uri;
            each.value = value;
            return;
        }
    }
    attributes_.push_back(XML_ATTRIBUTE{qualified_name, namespace_uri, value});
}

void XML_ELEMENT::declare_namespace(const QString& prefix, const QString& namespace_uri)
{
    for (XML_NAMESPACE_DECLARATION& each : namespace_declarations_) {
        if (each.prefix == prefix) {
            each.namespace_uri = namespace_uri;
            return;
        }
    }
    namespace_declarations_.push_back(XML_NAMESPACE_DECLARATION{prefix, namespace_uri});
}

XML_NODE& XML_ELEMENT::append(std::unique_ptr<XML_NODE> child)
{
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

XML_ELEMENT& XML_ELEMENT::append_element(QString local_name, QString namespace_uri, QString prefix)
{
    return static_cast<XML_ELEMENT&>(append(std::make_unique<XML_ELEMENT>(
        std::move(local_name), std::move(namespace_uri), std::move(prefix))));
}

XML_TEXT& XML_ELEMENT::append_text(QString text)
{
    return static_cast<XML_TEXT&>(append(std::make_unique<XML_TEXT>(std::move(text))));
}

std::vector<const XML_ELEMENT*> XML_ELEMENT::child_elements() const
{
    std::vector<const XML_ELEMENT*> result;
    for (const auto& child : children_) {
        if (child->is_element())
            result.push_back(static_cast<const XML_ELEMENT*>(child.get()));
    }
    return result;
}

const XML_ELEMENT* XML_ELEMENT::first_child_element(QStringView local_name) const
{
    for (const auto& child : children_) {
        if (child->is_element()) {
            const auto* element = static_cast<const XML_ELEMENT*>(child.get());
            if (element->name() == local_name)
                return element;
        }
    }
    return nullptr;
}

QString XML_ELEMENT::text() const
{
    QString result;
    for (const auto& child : children_) {
        if (child->kind() == KIND::text)
            result += static_cast<const XML_TEXT&>(*child).text();
    }
    return result;
}

bool XML_DOCUMENT::append(std::unique_ptr<XML_NODE> node)
{
    if (node->is_element()) {
        if (root_ != nullptr)
            return false;
        root_ = static_cast<XML_ELEMENT*>(node.get());
    }
    nodes_.push_back(std::move(node));
    return true;
}

XML_ELEMENT& XML_DOCUMENT::make_root(QString local_name, QString namespace_uri, QString prefix)
{
    if (root_ == nullptr)
        append(std::make_unique<XML_ELEMENT>(std::move(local_name), std::move(namespace_uri),
                                             std::move(prefix)));
    return *root_;
}
