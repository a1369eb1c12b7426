/*
 * Turns draw notifications about model elements into calls on the object-event table. Each step
 * casts the element to the type it handles and passes it to one table method, doing nothing when
 * there is no table or the cast gives null. The install function registers the steps under the
 * names of the element kinds, and also supplies the functions that create and delete a table.
 */
#include "diagrams/figures/oet_steps.h"

#include "diagrams/figures/oet.h"
#include "model/mm_elements.h"

#include <QStringList>

#include <memory>

namespace {

// The list is built on the first call and shared afterwards. A method kind left out of it would
// get no add, delete or modify step from the loop in install.
const QStringList& method_kinds() {
    static const QStringList kinds{
        QStringLiteral("METHOD"),           QStringLiteral("OWNED METHOD"),       QStringLiteral("ACQUIRED METHOD"),
        QStringLiteral("INHERITED METHOD"), QStringLiteral("SPECIALISED METHOD"), QStringLiteral("ALIASED METHOD")};
    return kinds;
}

// The table method is a template argument, so each step names its element type and its target in
// one line. The method has to return void and take exactly an E*, or the instantiation does not
// compile.
template <class E, void (OET::*OP)(E*)>
void on(OET* table, MM_ELEMENT* element) {
    if (!table) return;
    if (E* e = mm_as<E>(element)) (table->*OP)(e);
}

// Makes the same two checks as the template above, but with an ordinary call instead of a method
// pointer.
void add_specialisation(OET* table, MM_SPECIALISATION* s) {
    if (table && s) table->add_specialisation(s);
}

}  // namespace

void DAA_OET_O_TYPE::execute(MM_ELEMENT* e) { on<MM_OBJECT_TYPE, &OET::add_o_type>(oet, e); }
void DAA_OET_INHERITANCE::execute(MM_ELEMENT* e) { on<MM_INHERITANCE, &OET::add_inheritance>(oet, e); }
void DAA_EVENT::execute(MM_ELEMENT* e) { on<MM_EVENT, &OET::add_event>(oet, e); }
void DAA_METHOD::execute(MM_ELEMENT* e) { on<MM_METHOD, &OET::add_method>(oet, e); }
void DAA_SPECIALISATION::execute(MM_ELEMENT* e) { add_specialisation(oet, mm_as<MM_SPECIALISATION>(e)); }
void DAA_ALIAS::execute(MM_ELEMENT* e) { on<MM_ALIAS, &OET::add_alias>(oet, e); }

void DAD_OET_O_TYPE::execute(MM_ELEMENT* e) { on<MM_OBJECT_TYPE, &OET::remove_column>(oet, e); }
void DAD_OET_INHERITANCE::execute(MM_ELEMENT* e) { on<MM_INHERITANCE, &OET::remove_inheritance>(oet, e); }
void DAD_EVENT::execute(MM_ELEMENT* e) { on<MM_EVENT, &OET::remove_event>(oet, e); }
// Passes on the method, not a cell; finding the cell that shows it is left to the table.
void DAD_METHOD::execute(MM_ELEMENT* e) { on<MM_METHOD, &OET::remove_method_cell_of>(oet, e); }
void DAD_SPECIALISATION::execute(MM_ELEMENT* e) { on<MM_SPECIALISATION, &OET::remove_specialisation>(oet, e); }
void DAD_ALIAS::execute(MM_ELEMENT* e) { on<MM_ALIAS, &OET::remove_alias>(oet, e); }

// Only methods have a modify step here. It refreshes the state of what is already in the table,
// and neither adds nor removes anything.
void DAM_METHOD::execute(MM_ELEMENT* e) { on<MM_METHOD, &OET::refresh_method_state>(oet, e); }

// The names must match the kinds used in the notifications, since a step is registered under its
// exact string.
void OET_STEPS::install(DRAW_HOOKS& hooks) {
    hooks.register_add_step(QStringLiteral("OBJECT-TYPE"), std::make_shared<DAA_OET_O_TYPE>());
    hooks.register_add_step(QStringLiteral("INHERITANCE"), std::make_shared<DAA_OET_INHERITANCE>());
    hooks.register_add_step(QStringLiteral("EVENT"), std::make_shared<DAA_EVENT>());
    hooks.register_add_step(QStringLiteral("SPECIALISATION"), std::make_shared<DAA_SPECIALISATION>());
    hooks.register_add_step(QStringLiteral("ALIAS"), std::make_shared<DAA_ALIAS>());
    hooks.register_delete_step(QStringLiteral("OBJECT-TYPE"), std::make_shared<DAD_OET_O_TYPE>());
    hooks.register_delete_step(QStringLiteral("INHERITANCE"), std::make_shared<DAD_OET_INHERITANCE>());
    hooks.register_delete_step(QStringLiteral("EVENT"), std::make_shared<DAD_EVENT>());
    hooks.register_delete_step(QStringLiteral("SPECIALISATION"), std::make_shared<DAD_SPECIALISATION>());
    hooks.register_delete_step(QStringLiteral("ALIAS"), std::make_shared<DAD_ALIAS>());
    // One shared step object for the six method kinds of each family.
    auto add_method = std::make_shared<DAA_METHOD>();
    // As the object is shared, whatever state a step holds is common to all six kinds.
    auto delete_method = std::make_shared<DAD_METHOD>();
    auto modify_method = std::make_shared<DAM_METHOD>();
    for (const QString& kind : method_kinds()) {
        hooks.register_add_step(kind, add_method);
        hooks.register_delete_step(kind, delete_method);
        hooks.register_modify_step(kind, modify_method);
    }
    // Creation and deletion are handed over as a pair, so a table made with new here is also
    // destroyed by the matching delete.
    hooks.install_oet_factory([] { return new OET(); }, [](OET* table) { delete table; });
}

// Each call makes a separate set with step objects of its own, so two sets share no step.
DRAW_HOOKS make_diagram_steps() {
    DRAW_HOOKS hooks;
    OET_STEPS::install(hooks);
    return hooks;
}
