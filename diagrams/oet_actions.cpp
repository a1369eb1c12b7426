/*
 * Translates model changes into operations on the object-event table. For additions and deletions,
 * run looks up the element's type name in a table of actions, and the action casts the element and
 * calls the matching OET method. Modifications bypass the lookup, since only methods are
 * refreshed.
 */
#include "diagrams/oet_actions.h"

#include "diagrams/oet.h"
#include "model/mm_elements.h"

namespace {

// These kinds share one action in each table, so a new method kind has to be listed here to be
// added and removed.
const QStringList& method_kinds() {
    static const QStringList kinds{QStringLiteral("METHOD"), QStringLiteral("OWNED METHOD"),
                                   QStringLiteral("ACQUIRED METHOD"), QStringLiteral("INHERITED METHOD"),
                                   QStringLiteral("SPECIALISED METHOD"), QStringLiteral("ALIASED METHOD")};
    return kinds;
}

// Turns an OET member function into a plain function with the ACTION signature. An element whose
// class does not match E is ignored, so the type name and the class must agree.
template <class E, void (OET::*OP)(E*)>
void call(OET& table, MM_ELEMENT* element) {
    if (E* e = mm_as<E>(element)) (table.*OP)(e);
}

// Written out because call fits only members taking a single argument, and add_specialisation can
// also take the event to place the row under.
void add_specialisation(OET& table, MM_ELEMENT* element) {
    if (auto* s = mm_as<MM_SPECIALISATION>(element)) table.add_specialisation(s);
}

// A null element, or a type name without an entry, does nothing.
void run(const QHash<QString, OET_ACTIONS::ACTION>& actions, OET& table, MM_ELEMENT* element) {
    if (!element) return;
    const auto it = actions.constFind(element->type_name());
    if (it != actions.cend()) (*it)(table, element);
}

}  // namespace

const QHash<QString, OET_ACTIONS::ACTION>& OET_ACTIONS::add_actions() {
    // Built once, on first use, and shared by later calls.
    static const QHash<QString, ACTION> table = [] {
        QHash<QString, ACTION> t;
        t.insert(QStringLiteral("OBJECT-TYPE"), &call<MM_OBJECT_TYPE, &OET::add_o_type>);
        t.insert(QStringLiteral("INHERITANCE"), &call<MM_INHERITANCE, &OET::add_inheritance>);
        t.insert(QStringLiteral("EVENT"), &call<MM_EVENT, &OET::add_event>);
        for (const QString& kind : method_kinds()) t.insert(kind, &call<MM_METHOD, &OET::add_method>);
        t.insert(QStringLiteral("SPECIALISATION"), &add_specialisation);
        t.insert(QStringLiteral("ALIAS"), &call<MM_ALIAS, &OET::add_alias>);
        return t;
    }();
    return table;
}

const QHash<QString, OET_ACTIONS::ACTION>& OET_ACTIONS::delete_actions() {
    static const QHash<QString, ACTION> table = [] {
        QHash<QString, ACTION> t;
        t.insert(QStringLiteral("OBJECT-TYPE"), &call<MM_OBJECT_TYPE, &OET::remove_column>);
        t.insert(QStringLiteral("INHERITANCE"), &call<MM_INHERITANCE, &OET::remove_inheritance>);
        t.insert(QStringLiteral("EVENT"), &call<MM_EVENT, &OET::remove_event>);
        for (const QString& kind : method_kinds()) t.insert(kind, &call<MM_METHOD, &OET::remove_method_cell_of>);
        t.insert(QStringLiteral("SPECIALISATION"), &call<MM_SPECIALISATION, &OET::remove_specialisation>);
        t.insert(QStringLiteral("ALIAS"), &call<MM_ALIAS, &OET::remove_alias>);
        return t;
    }();
    return table;
}

void OET_ACTIONS::on_add(OET& table, MM_ELEMENT* element) { run(add_actions(), table, element); }

void OET_ACTIONS::on_delete(OET& table, MM_ELEMENT* element) { run(delete_actions(), table, element); }

void OET_ACTIONS::on_modify(OET& table, MM_ELEMENT* element) {
    if (auto* method = mm_as<MM_METHOD>(element)) table.refresh_method_state(method);
}
