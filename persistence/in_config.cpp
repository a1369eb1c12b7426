/*
 * Turns settings into an XML tree and back. The writing side makes the root element and appends
 * the version, the sort filters and the path of the key file; the reading side walks the root's
 * children by name and applies each one as it meets it. Both sides use the same tag constants,
 * which keeps them in step. The reader also takes options and a notation, which the writer does
 * not produce, and it passes over elements with other names.
 */
#include "persistence/in_config.h"

#include <utility>


namespace {

const QString root_tag = QStringLiteral("TORVALE.config");
const QString version_tag = QStringLiteral("TORVALE.version");
const QString options_tag = QStringLiteral("options");
const QString notation_tag = QStringLiteral("edg_notation");
const QString filters_tag = QStringLiteral("filters");
const QString filter_tag = QStringLiteral("filter");
const QString update_key_tag = QStringLiteral("update_public_key");

using BOOLEAN_SETTER = void (OPTIONS::*)(bool);

// The boolean options by element name.
const std::pair<const char*, BOOLEAN_SETTER> boolean_options[] = {
    {"option_auto_propagation", &OPTIONS::set_option_auto_propagation},
    {"option_default_cr_e_events", &OPTIONS::set_option_default_cr_e_events},
    {"option_default_cr_e_methods", &OPTIONS::set_option_default_cr_e_methods},
    {"option_default_lifecycle", &OPTIONS::set_option_default_lifecycle},
    {"option_group_undo_redo", &OPTIONS::set_option_group_undo_redo},
    {"option_code_gen_compatibility", &OPTIONS::set_option_code_gen_compatibility},
    {"option_show_learning_dependency", &OPTIONS::set_option_show_learning_dependency},
    {"option_startscreen_startup", &OPTIONS::set_option_startscreen_startup},
    {"option_verbose_progress", &OPTIONS::set_option_verbose_progress},
    {"option_start_maximised", &OPTIONS::set_option_start_maximised},
};

}  // namespace

// --- CONFIG_DOCUMENT / EXPORT_CONFIG -------------------------------------------

CONFIG_DOCUMENT::CONFIG_DOCUMENT() {
    set_xml_declaration(true);
    make_root(root_tag);
}

EXPORT_CONFIG::EXPORT_CONFIG(CONFIG_DOCUMENT& document, const PREFERENCES_FILTERS& filters,
                             const UPDATE_SETTINGS* update) {
    // The whole export happens in this constructor; it relies on the root that CONFIG_DOCUMENT's
    // constructor has made.
    XML_ELEMENT& root = *document.root_element();
    root.append_element(version_tag).append_text(product_version());
    // An empty filter list still leaves an empty filters element.
    XML_ELEMENT& filters_element = root.append_element(filters_tag);
    for (const QString& each : filters.sort_filters()) filters_element.append_element(filter_tag).append_text(each);
    // No key element is written for an empty path, and process_node() ignores an empty one in
    // turn, so a path that is already set survives.
    if (update != nullptr && !update->public_key_file.isEmpty())
        root.append_element(update_key_tag).append_text(update->public_key_file);
}

// --- IN_CONFIG -------------------------------------------------------------------

IN_CONFIG::IN_CONFIG(const XML_ELEMENT* root, XML_IO_REPORTER& reporter, OPTIONS& options,
                     PREFERENCES_FILTERS& preferences_filters, UPDATE_SETTINGS* update)
    : IN_XML(root, reporter, QStringLiteral("Processing settings")), options_(options),
      preferences_filters_(preferences_filters), update_(update) {}

QString IN_CONFIG::older_version_message() {
    return config_file_name() + QStringLiteral(" was generated with an older version of TORVALE.\nPlease delete it.");
}

void IN_CONFIG::process_node() {
    // Children are taken in document order, and a repeated element is handled again: a second key
    // path replaces the first, while a second filters element adds to the list.
    for (const XML_ELEMENT* child : node()->child_elements()) {
        const QString& name = child->name();
        if (name == version_tag) {
            // An empty element is an empty version mark.
            project_version_ = child->text();
            // A different version is only reported; the walk goes on and applies the rest.
            if (project_version_ != product_version()) show_error(older_version_message());
        } else if (name == options_tag) {
            process_options(*child);
        } else if (name == notation_tag) {
            process_edg_notation(*child);
        } else if (name == filters_tag) {
            process_filters(*child);
        } else if (name == update_key_tag) {
            const QString path = child->text();
            if (update_ != nullptr && !path.isEmpty()) update_->public_key_file = path;
        }
    }
}

void IN_CONFIG::process_options(const XML_ELEMENT& element) {
    for (const XML_ELEMENT* child : element.child_elements()) {
        const QString& name = child->name();
        if (name == QLatin1String("option_directory_extention")) {
            const QString text = child->text();
            // An empty text leaves the present value in place.
            if (!text.isEmpty()) options_.set_directory_extention(text);
            continue;
        }
        // A name that the table lacks runs through the loop and changes nothing.
        for (const auto& [option_name, setter] : boolean_options) {
            if (name == QLatin1String(option_name)) {
                // Only "True" switches an option on; "true" too switches it off.
                (options_.*setter)(child->text() == QLatin1String("True"));
                break;
            }
        }
    }
}

void IN_CONFIG::process_edg_notation(const XML_ELEMENT& element) {
    // The match is exact; any other text, empty included, leaves the notation as it was.
    const QString text = element.text();
    if (text == QLatin1String("VORANE"))
        options_.set_edg_notation(OPTIONS::vorane_notation);
    else if (text == QLatin1String("UML"))
        options_.set_edg_notation(OPTIONS::uml_notation);
}

void IN_CONFIG::process_filters(const XML_ELEMENT& element) {
    for (const XML_ELEMENT* child : element.child_elements()) {
        const QString text = child->text();
        // The filters are appended to what the list already holds; nothing is cleared first.
        if (!text.isEmpty()) preferences_filters_.sort_filters().append(text);
    }
}
