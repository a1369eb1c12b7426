// The modify commands: one property of one existing element changes, and the
// command remembers the value it replaced so that Undo can put it back.
// Renames are modify commands too, picked by the element's kind name through
// MODIFY_NAME_EVENT.
#pragma once

#include "editing/command.h"
#include "editing/main_evh.h"
#include "model/mm_elements.h"
#include "model/mm_error.h"
#include "settings/prj_cst.h"

#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class MM_TRANSITION;

// ---------------------------------------------------------------------------
// The common base: G is the element class, V the value class.

template <class G, class V>
class AM_MODIFY : public ATOMIC_COMMAND {
public:
    AM_MODIFY(MAIN_EVH* main_evh, G* element, bool is_new, V new_value)
        : ATOMIC_COMMAND(main_evh, element, is_new), changement(std::move(new_value)), element_(element) {}

    V original{};  // the value replaced by the last execution
    V changement;  // the new value

    // Applies the change (with its rule test), then tells the observers: the
    // element, or the error object when the change was refused.
    void do_execute() override {
        if (!element_) return;
        apply_change();
        announce();
    }
    // Puts the remembered value back; no rule test.
    void do_undo() override {
        if (!element_) return;
        revert_change();
        announce();
    }

    // Tests the change and, when it is allowed, remembers the old value and
    // sets the new one.
    virtual void apply_change() = 0;
    virtual void revert_change() = 0;

    G* element() const { return element_; }

protected:
    void announce() {
        main_evh->notify_modify(error->no_error() ? mm_element : static_cast<MM_ELEMENT*>(error));
        main_evh->request_idle_redraw();
    }

private:
    G* element_;
};

// ---------------------------------------------------------------------------
// The abstract flag, the cardinality and the method type.

class AM_SPECIALISATION : public AM_MODIFY<MM_OBJECT_TYPE, bool> {
public:
    AM_SPECIALISATION(MAIN_EVH* main_evh, MM_OBJECT_TYPE* o_type, bool is_new, bool new_value);
    void apply_change() override;
    void revert_change() override;
    QString description() const override;
};

// Cardinality codes 1 to 4; never refused.
class AM_DEPENDENCY : public AM_MODIFY<MM_DEPENDENCY, int> {
public:
    AM_DEPENDENCY(MAIN_EVH* main_evh, MM_DEPENDENCY* dependency, bool is_new, int new_code);
    void apply_change() override;
    void revert_change() override;
    QString description() const override;
};

// A change of a method's type ('C', 'M' or 'E'). The method loses every
// transition it carries and gets the default transition of its new type; the
// whole change is one command, and Undo gives back the old type and the old
// transitions (and takes the new default transition away).
class AM_METHOD_TYPE : public AM_MODIFY<MM_METHOD, char> {
public:
    AM_METHOD_TYPE(MAIN_EVH* main_evh, MM_METHOD* method, bool is_new, char new_type);

    QString original_string;  // the replaced type letter as a text

    void apply_change() override;
    void revert_change() override;
    QString description() const override;

    // Deletes every transition of the method, in list order; the deletions
    // are kept so that Undo can take them back.
    void delete_transitions();

private:
    std::vector<COMMAND*> deletions_;  // of the last execution, in order
    std::vector<MM_TRANSITION*> added_transitions_;  // the new default transition(s) of the first run
    bool ran_before_ = false;
};

// ---------------------------------------------------------------------------
// Text properties and renames.

template <class G>
class AM_STRING_RELATED : public AM_MODIFY<G, QString>, public ERROR_CST, public PRJ_CST {
public:
    AM_STRING_RELATED(MAIN_EVH* main_evh, G* element, bool is_new, const QString& new_text)
        : AM_MODIFY<G, QString>(main_evh, element, is_new, new_text) {}

    int return_code = 0;  // not used

    // True when the text holds one of the characters element names may not
    // contain.
    static bool has_forbidden_character(const QString& text) {
        for (const QChar c : forbidden_name_characters())
            if (text.contains(c)) return true;
        return false;
    }

    // The caption of a rename.
    QString description() const override {
        const MM_ELEMENT* e = this->mm_element;
        return QStringLiteral("Change name of ") + (e ? e->type_name() : QString()) + QLatin1Char(' ') +
               this->original + QStringLiteral(" to ") + this->changement;
    }
};

// The common steps of the ten property commands: the forbidden-character
// check, then the property is read and set through the command's own pair.
template <class G>
class AM_STRING_PROPERTY : public AM_STRING_RELATED<G> {
public:
    using AM_STRING_RELATED<G>::AM_STRING_RELATED;

    void apply_change() override {
        if (this->has_forbidden_character(this->changement)) {
            this->error->set_error(ERROR_CST::invalid_character_msg(), this->mm_element, this->changement);
            return;
        }
        this->original = current();
        remember_others();
        assign(this->changement);
    }
    void revert_change() override {
        assign(this->original);
        restore_others();
    }

protected:
    virtual QString current() const = 0;
    virtual void assign(const QString& text) = 0;
    // The elements that the setter changes along with this one (the
    // parallel acquired methods of a method) get back their own values.
    virtual void remember_others() {}
    virtual void restore_others() {}
};

// A method text set through the method's setter, which hands it on to the
// method's parallel acquired methods: Undo gives each of them back the text
// it had (they need not all have had this method's text).
class AM_METHOD_TEXT : public AM_STRING_PROPERTY<MM_METHOD> {
public:
    using SETTER = void (MM_METHOD::*)(const QString&);
    AM_METHOD_TEXT(MAIN_EVH* main_evh, MM_METHOD* element, bool is_new, const QString& new_text,
                   QString MM_METHOD::*field, SETTER setter)
        : AM_STRING_PROPERTY(main_evh, element, is_new, new_text), field_(field), setter_(setter) {}

protected:
    QString current() const override { return element()->*field_; }
    // Through the (virtual) setter of the method's kind.
    void assign(const QString& text) override { (element()->*setter_)(text); }
    void remember_others() override {
        others_.clear();
        if (auto* a = mm_as<MM_ACQUIRED_METHOD>(element()))
            for (MM_ACQUIRED_METHOD* p : a->parallel_acquired_methods()) others_.emplace_back(p, p->*field_);
    }
    void restore_others() override {
        for (const auto& [method, text] : others_) method->*field_ = text;
    }

private:
    QString MM_METHOD::*field_;
    SETTER setter_;
    std::vector<std::pair<MM_ACQUIRED_METHOD*, QString>> others_;
};

class AM_O_TYPE_CONSTRAINTS : public AM_STRING_PROPERTY<MM_OBJECT_TYPE> {
public:
    using AM_STRING_PROPERTY::AM_STRING_PROPERTY;
    QString description() const override;

protected:
    QString current() const override;
    void assign(const QString& text) override;
};

// Through set_alias_name: an empty text or the event's own name clears the
// alias, and the method takes its type and texts from its parallel acquired
// methods; Undo gives it back its own.
class AM_METHOD_ALIAS : public AM_STRING_PROPERTY<MM_ACQUIRED_METHOD> {
public:
    using AM_STRING_PROPERTY::AM_STRING_PROPERTY;
    QString description() const override;

protected:
    QString current() const override;
    void assign(const QString& text) override;
    void remember_others() override {
        const MM_ACQUIRED_METHOD* m = element();
        type_ = m->type;
        texts_ = {m->precondition, m->postcondition, m->implementation};
    }
    void restore_others() override {
        MM_ACQUIRED_METHOD* m = element();
        m->type = type_;
        m->precondition = texts_[0];
        m->postcondition = texts_[1];
        m->implementation = texts_[2];
    }

private:
    char type_ = 0;
    std::vector<QString> texts_{3};
};

// Events, aliases and specialisations.
class AM_EVENT_DESCRIPTION : public AM_STRING_PROPERTY<MM_EVENT> {
public:
    using AM_STRING_PROPERTY::AM_STRING_PROPERTY;
    QString description() const override;

protected:
    QString current() const override;
    void assign(const QString& text) override;
};

class AM_O_TYPE_DESCRIPTION : public AM_STRING_PROPERTY<MM_OBJECT_TYPE> {
public:
    using AM_STRING_PROPERTY::AM_STRING_PROPERTY;
    QString description() const override;

protected:
    QString current() const override;
    void assign(const QString& text) override;
};

class AM_ATTRIBUTE_DESCRIPTION : public AM_STRING_PROPERTY<MM_ATTRIBUTE> {
public:
    using AM_STRING_PROPERTY::AM_STRING_PROPERTY;
    QString description() const override;

protected:
    QString current() const override;
    void assign(const QString& text) override;
};

class AM_ATTRIBUTE_VALUE_RULE : public AM_STRING_PROPERTY<MM_ATTRIBUTE> {
public:
    using AM_STRING_PROPERTY::AM_STRING_PROPERTY;
    QString description() const override;

protected:
    QString current() const override;
    void assign(const QString& text) override;
};

class AM_O_TYPE_ATTRIBUTE_IMPLEMENTATION : public AM_STRING_PROPERTY<MM_OBJECT_TYPE_ATTRIBUTE> {
public:
    using AM_STRING_PROPERTY::AM_STRING_PROPERTY;
    QString description() const override;

protected:
    QString current() const override;
    void assign(const QString& text) override;
};

// The three method texts go through the method's setters, so an acquired
// method hands them on to its parallel acquired methods.
class AM_METHOD_POSTCONDITION : public AM_METHOD_TEXT {
public:
    AM_METHOD_POSTCONDITION(MAIN_EVH* main_evh, MM_METHOD* element, bool is_new, const QString& new_text)
        : AM_METHOD_TEXT(main_evh, element, is_new, new_text, &MM_METHOD::postcondition,
                         &MM_METHOD::set_postcondition) {}
    QString description() const override;
};

class AM_METHOD_PRECONDITION : public AM_METHOD_TEXT {
public:
    AM_METHOD_PRECONDITION(MAIN_EVH* main_evh, MM_METHOD* element, bool is_new, const QString& new_text)
        : AM_METHOD_TEXT(main_evh, element, is_new, new_text, &MM_METHOD::precondition, &MM_METHOD::set_precondition) {}
    QString description() const override;
};

class AM_METHOD_IMPLEMENTATION : public AM_METHOD_TEXT {
public:
    AM_METHOD_IMPLEMENTATION(MAIN_EVH* main_evh, MM_METHOD* element, bool is_new, const QString& new_text)
        : AM_METHOD_TEXT(main_evh, element, is_new, new_text, &MM_METHOD::implementation,
                         &MM_METHOD::set_implementation) {}
    QString description() const override;
};

// ---------------------------------------------------------------------------
// Renames. Each kind asks its own name rule; the element gets the new name as
// a value of its own, so nothing else that showed the same text changes. The
// methods of an event show their event's current name and follow its rename.

template <class G>
class AM_NAME : public AM_STRING_RELATED<G> {
public:
    // A missing name is proposed as the empty name: the rule tests take a
    // null name for "no rename" and would ask no name rule at all.
    AM_NAME(MAIN_EVH* main_evh, G* element, bool is_new, const QString& new_name)
        : AM_STRING_RELATED<G>(main_evh, element, is_new, new_name.isNull() ? QStringLiteral("") : new_name) {}

    void apply_change() override {
        if (!name_allowed()) return;
        this->original = this->element()->name();
        this->element()->set_name(this->changement);
    }
    void revert_change() override { this->element()->set_name(this->original); }

protected:
    // Runs the kind's rule test on the requested name (making the test clears
    // the error status); true when it is allowed.
    virtual bool name_allowed() = 0;
};

class AM_NAME_ATTRIBUTE : public AM_NAME<MM_ATTRIBUTE> {
public:
    using AM_NAME::AM_NAME;

protected:
    bool name_allowed() override;
};

template <class D>
class AM_NAME_DATATYPE : public AM_NAME<D> {
public:
    using AM_NAME<D>::AM_NAME;

protected:
    bool name_allowed() override;
};

class AM_NAME_O_TYPE : public AM_NAME_DATATYPE<MM_OBJECT_TYPE> {
public:
    using AM_NAME_DATATYPE::AM_NAME_DATATYPE;

protected:
    bool name_allowed() override;
};

class AM_NAME_DEPENDENCY : public AM_NAME<MM_DEPENDENCY> {
public:
    using AM_NAME::AM_NAME;

protected:
    bool name_allowed() override;
};

class AM_NAME_COMMENT : public AM_NAME<MM_COMMENT> {
public:
    using AM_NAME::AM_NAME;

protected:
    bool name_allowed() override;
};

// Events, aliases and specialisations.
class AM_NAME_EVENT : public AM_NAME<MM_EVENT> {
public:
    using AM_NAME::AM_NAME;
    void apply_change() override;
    void revert_change() override;

protected:
    bool name_allowed() override;
};

// Every name is accepted.
class AM_NAME_INHERITANCE : public AM_NAME<MM_INHERITANCE> {
public:
    using AM_NAME::AM_NAME;

protected:
    bool name_allowed() override;
};

// States, initial states and final states.
class AM_NAME_STATE : public AM_NAME<MM_STATE> {
public:
    using AM_NAME::AM_NAME;

protected:
    bool name_allowed() override;
};

class AM_NAME_FSM : public AM_NAME<MM_ROLE_FSM> {
public:
    using AM_NAME::AM_NAME;

protected:
    bool name_allowed() override;
};

// ---------------------------------------------------------------------------
// One rename request: picks the rename command by the element's kind name.

class MODIFY_NAME_EVENT {
public:
    MODIFY_NAME_EVENT(MAIN_EVH* main_evh, MM_ELEMENT* element, bool is_new, const QString& new_name);

    MAIN_EVH* main_evh = nullptr;
    MM_ELEMENT* mm_element = nullptr;
    QString new_name;
    MM_DB* mm_db = nullptr;
    MM_ERROR* error = nullptr;
    bool g_new = false;

    void set_mm_element(MM_ELEMENT* element) { mm_element = element; }
    void set_mm_db(MM_DB* db) { mm_db = db; }
    void set_error(MM_ERROR* e) { error = e; }
    void set_g_new(bool is_new) { g_new = is_new; }

    // Makes the rename command of the element's kind and executes it; a kind
    // without one changes nothing and leaves the error status clear.
    void execute(MM_ELEMENT* element);

    // Makes a new rename command of one kind for the request's element, name
    // and is-new flag.
    using RENAME_FACTORY = COMMAND* (*)(MAIN_EVH*, MM_ELEMENT*, bool, const QString&);
    // Kind name to the maker of its rename command.
    static const std::map<QString, RENAME_FACTORY>& rename_commands();
    // A new rename command for the kind name, or null when the kind cannot
    // be renamed (or the element is not of that kind).
    COMMAND* rename_command(const QString& kind_name) const;
};
