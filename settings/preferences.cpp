/*
 * Keeps typed preferences and moves their values to and from an XML file. A new PREFERENCE_SET
 * first reads the file into a table of key and text; each preference created later through a
 * manager takes its starting value from that table, or else its default. The managers own the
 * preferences, while the set has an index by key that spans them all. Saving walks through the
 * managers and writes the present values, without touching the table read at the start.
 */
#include "settings/preferences.h"

#include "settings/settings_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <stdexcept>


namespace {

// The store:
//   <preferences>
//     <preference key="General.Start maximised">true</preference>
//     ...
//   </preferences>
const QString root_tag = QStringLiteral("preferences");
// Used by both load() and save(); with another name here, entries in existing stores would be
// skipped.
const QString entry_tag = QStringLiteral("preference");
const QString key_attribute = QStringLiteral("key");

const QString true_text = QStringLiteral("true");
const QString false_text = QStringLiteral("false");

}  // namespace

// --- BOOLEAN_PREFERENCE ----------------------------------------------------

BOOLEAN_PREFERENCE::BOOLEAN_PREFERENCE(QString key, bool default_value)
    : PREFERENCE(std::move(key)), default_value_(default_value), value_(default_value) {}

QString BOOLEAN_PREFERENCE::text() const { return value_ ? true_text : false_text; }

QString BOOLEAN_PREFERENCE::default_text() const { return default_value_ ? true_text : false_text; }

// The comparison is exact: "True", "1" or "true" with a space around it is refused and the value
// stays.
bool BOOLEAN_PREFERENCE::set_from_text(const QString& text) {
    if (text == true_text)
        value_ = true;
    else if (text == false_text)
        value_ = false;
    else
        return false;
    return true;
}

// --- STRING_PREFERENCE -----------------------------------------------------

STRING_PREFERENCE::STRING_PREFERENCE(QString key, QString default_value)
    : PREFERENCE(std::move(key)), default_value_(std::move(default_value)), value_(default_value_) {}

bool STRING_PREFERENCE::set_from_text(const QString& text) {
    value_ = text;
    return true;
}

// --- PREFERENCE_MANAGER ----------------------------------------------------

PREFERENCE_MANAGER::PREFERENCE_MANAGER(PREFERENCE_SET& set, QString name) : set_(set), name_(std::move(name)) {}

// Both checks come before any change, so a refused key leaves manager and set as they were.
template <typename T, typename V>
T& PREFERENCE_MANAGER::add(const QString& key, const V& default_value) {
    // The dot is part of the test: for the manager "General", "Generally.X" is refused. So is
    // "General." with nothing after the dot, as its size 8 equals 7 + 1.
    if (!key.startsWith(name_ + QLatin1Char('.')) || key.size() == name_.size() + 1)
        throw std::invalid_argument("preference key outside its manager: " + key.toStdString());
    if (set_.by_key_.contains(key)) throw std::invalid_argument("preference key already taken: " + key.toStdString());

    auto preference = std::make_unique<T>(key, default_value);
    // The result may be ignored: a stored text that does not fit the type, such as "yes" for a
    // boolean, leaves the default in place.
    if (const std::optional<QString> stored = set_.stored_text(key)) preference->set_from_text(*stored);

    // Taken before the move below empties the pointer. The object itself stays at its address, so
    // this reference and the pointer in the index hold even when the vector grows.
    T& result = *preference;
    set_.by_key_.insert(key, preference.get());
    preferences_.push_back(std::move(preference));
    return result;
}

BOOLEAN_PREFERENCE& PREFERENCE_MANAGER::new_boolean_preference(const QString& key, bool default_value) {
    return add<BOOLEAN_PREFERENCE>(key, default_value);
}

STRING_PREFERENCE& PREFERENCE_MANAGER::new_string_preference(const QString& key, const QString& default_value) {
    return add<STRING_PREFERENCE>(key, default_value);
}

// --- PREFERENCE_SET --------------------------------------------------------

QString PREFERENCE_SET::default_store_path() { return settings_folder() + QStringLiteral("/stored_preferences.xml"); }

PREFERENCE_SET::PREFERENCE_SET(QString store_path) : store_path_(std::move(store_path)) { load(); }

PREFERENCE_SET::~PREFERENCE_SET() = default;

PREFERENCE_MANAGER& PREFERENCE_SET::new_manager(const QString& name) {
    // A dot ends the manager's part of a key, so a name containing one could claim keys that also
    // fit another manager.
    if (name.isEmpty() || name.contains(QLatin1Char('.')))
        throw std::invalid_argument("invalid preference manager name: " + name.toStdString());
    if (manager(name) != nullptr)
        throw std::invalid_argument("preference manager already exists: " + name.toStdString());
    // The constructor is private and open to this class as a friend; std::make_unique could not
    // call it.
    managers_.push_back(std::unique_ptr<PREFERENCE_MANAGER>(new PREFERENCE_MANAGER(*this, name)));
    return *managers_.back();
}

// Returns null for an unknown name, which new_manager uses as its test for duplicates.
PREFERENCE_MANAGER* PREFERENCE_SET::manager(const QString& name) const {
    for (const auto& candidate : managers_) {
        if (candidate->name() == name) return candidate.get();
    }
    return nullptr;
}

PREFERENCE* PREFERENCE_SET::preference(const QString& key) const { return by_key_.value(key, nullptr); }

// An entry with empty text is not the same as no entry: the first replaces a string's default with
// an empty value, the second keeps the default.
std::optional<QString> PREFERENCE_SET::stored_text(const QString& key) const {
    const auto found = stored_.constFind(key);
    if (found == stored_.constEnd()) return std::nullopt;
    return *found;
}

// Collects into a local table and installs it only after the whole document has been read without
// error, so a damaged file never yields half of its values.
void PREFERENCE_SET::load() {
    stored_.clear();

    QFile file(store_path_);
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return;

    // Anything wrong with the store discards all of it.
    QHash<QString, QString> values;
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement() || reader.name() != root_tag) return;
    while (reader.readNextStartElement()) {
        if (reader.name() != entry_tag || !reader.attributes().hasAttribute(key_attribute)) {
            // Passes over the element with all its children; otherwise the loop would step into
            // them as if they were entries.
            reader.skipCurrentElement();
            continue;
        }
        // Read before the text, because reading on replaces the reader's current attributes.
        const QString key = reader.attributes().value(key_attribute).toString();
        // A child element inside an entry raises a reader error, which ends the loop and discards
        // the store through the check below.
        const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        // When a key occurs twice, the later entry wins.
        values.insert(key, text);
    }
    // Read to the end so that anything broken after the root is noticed too.
    while (!reader.atEnd()) reader.readNext();
    if (reader.hasError()) return;

    stored_ = std::move(values);
}

// Writes only preferences that have been created, so entries in the old file under other keys
// disappear. stored_text() goes on returning what was read at the start.
bool PREFERENCE_SET::save() const {
    const QFileInfo info(store_path_);
    if (!QDir().mkpath(info.absolutePath())) return false;

    // QSaveFile writes to a temporary file and replaces the store only in commit(), so each early
    // return leaves the old store intact.
    QSaveFile file(store_path_);
    if (!file.open(QIODevice::WriteOnly)) return false;

    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(root_tag);
    for (const auto& each_manager : managers_) {
        for (const auto& each_preference : each_manager->preferences()) {
            writer.writeStartElement(entry_tag);
            writer.writeAttribute(key_attribute, each_preference->key());
            // The writer escapes characters such as < and &, so any ordinary text can be stored.
            writer.writeCharacters(each_preference->text());
            writer.writeEndElement();
        }
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError()) return false;
    return file.commit();
}
