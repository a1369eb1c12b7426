#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>


class PREFERENCE_SET;

// A typed user preference under a dotted key whose first segment names its
// manager, e.g. "General.Start maximised". Its value is kept as text in the
// store of its preference set.
class PREFERENCE {
public:
    virtual ~PREFERENCE() = default;
    PREFERENCE(const PREFERENCE&) = delete;
    PREFERENCE& operator=(const PREFERENCE&) = delete;

    const QString& key() const { return key_; }
    // The value as it is written to the store.
    virtual QString text() const = 0;
    // The default as text ("true" or "false" for a boolean).
    virtual QString default_text() const = 0;
    // Takes the value from its stored text; false, leaving the value as it
    // was, when the text is not a value of this type.
    virtual bool set_from_text(const QString& text) = 0;

    // A hidden preference is kept and stored but not offered to the user.
    bool is_hidden() const { return hidden_; }
    void set_hidden(bool hidden) { hidden_ = hidden; }

protected:
    explicit PREFERENCE(QString key) : key_(std::move(key)) {}

private:
    QString key_;
    bool hidden_ = false;
};

class BOOLEAN_PREFERENCE final : public PREFERENCE {
public:
    BOOLEAN_PREFERENCE(QString key, bool default_value);

    bool value() const { return value_; }
    void set_value(bool value) { value_ = value; }
    bool default_value() const { return default_value_; }

    QString text() const override;
    QString default_text() const override;
    bool set_from_text(const QString& text) override;

private:
    bool default_value_;
    bool value_;
};

class STRING_PREFERENCE final : public PREFERENCE {
public:
    STRING_PREFERENCE(QString key, QString default_value);

    const QString& value() const { return value_; }
    void set_value(const QString& value) { value_ = value; }
    const QString& default_value() const { return default_value_; }

    QString text() const override { return value_; }
    QString default_text() const override { return default_value_; }
    bool set_from_text(const QString& text) override;

private:
    QString default_value_;
    QString value_;
};

// A named group of preferences; every key it holds begins with its name and
// a dot. Made by PREFERENCE_SET::new_manager.
class PREFERENCE_MANAGER {
public:
    PREFERENCE_MANAGER(const PREFERENCE_MANAGER&) = delete;
    PREFERENCE_MANAGER& operator=(const PREFERENCE_MANAGER&) = delete;

    const QString& name() const { return name_; }

    // Create a preference with the given full key and default; a value kept
    // for that key in the store replaces the default. Throws
    // std::invalid_argument when the key does not belong to this manager or
    // is already taken in the set.
    BOOLEAN_PREFERENCE& new_boolean_preference(const QString& key, bool default_value);
    STRING_PREFERENCE& new_string_preference(const QString& key, const QString& default_value);

    // In the order of their creation.
    const std::vector<std::unique_ptr<PREFERENCE>>& preferences() const { return preferences_; }

private:
    friend class PREFERENCE_SET;
    PREFERENCE_MANAGER(PREFERENCE_SET& set, QString name);

    template <typename T, typename V>
    T& add(const QString& key, const V& default_value);

    PREFERENCE_SET& set_;
    QString name_;
    std::vector<std::unique_ptr<PREFERENCE>> preferences_;
};

// All preferences of the program and their store, an XML file. The stored
// values are read once, when the set is made; a store that is missing or
// cannot be read leaves every preference at its default.
class PREFERENCE_SET {
public:
    // The default store: "stored_preferences.xml" in the settings folder.
    static QString default_store_path();

    explicit PREFERENCE_SET(QString store_path = default_store_path());
    PREFERENCE_SET(const PREFERENCE_SET&) = delete;
    PREFERENCE_SET& operator=(const PREFERENCE_SET&) = delete;
    ~PREFERENCE_SET();

    const QString& store_path() const { return store_path_; }

    // Throws std::invalid_argument when a manager of that name exists, or
    // when the name is empty or contains a dot.
    PREFERENCE_MANAGER& new_manager(const QString& name);
    PREFERENCE_MANAGER* manager(const QString& name) const;
    // In the order of their creation.
    const std::vector<std::unique_ptr<PREFERENCE_MANAGER>>& managers() const { return managers_; }

    PREFERENCE* preference(const QString& key) const;

    // The text kept in the store for the key when the set was made.
    std::optional<QString> stored_text(const QString& key) const;

    // Write every preference to the store, creating its folder when needed;
    // false when the store could not be written.
    bool save() const;

private:
    friend class PREFERENCE_MANAGER;

    void load();

    QString store_path_;
    QHash<QString, QString> stored_;
    std::vector<std::unique_ptr<PREFERENCE_MANAGER>> managers_;
    QHash<QString, PREFERENCE*> by_key_;
};
