// The object-event table's share of the draw notifications: what an element
// of each kind, added, deleted or modified, does to a view's table. Keyed by
// the element's kind name; kinds without an entry leave the table alone.
#pragma once

#include <QHash>
#include <QString>

class MM_ELEMENT;
class OET;

class OET_ACTIONS {
public:
    using ACTION = void (*)(OET& table, MM_ELEMENT* element);

    // Each table is made once, on first use.
    static const QHash<QString, ACTION>& add_actions();
    static const QHash<QString, ACTION>& delete_actions();

    // The action of the element's kind, when there is one.
    static void on_add(OET& table, MM_ELEMENT* element);
    static void on_delete(OET& table, MM_ELEMENT* element);
    // A modified method's cell follows the method's disabled state; other
    // kinds change nothing.
    static void on_modify(OET& table, MM_ELEMENT* element);
};
