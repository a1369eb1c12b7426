// A master with many dependents, made through the editing engine: the model
// whose deletion takes a dependency, an acquired method and its default
// transition for each dependent.
#pragma once

#include "editing/create_evh.h"
#include "model/mm_elements.h"

#include <QString>

// Makes the object type "Master" and dependents "Dependent0", "Dependent1",
// ...: each owns a method of kind 'M' on an event "use_<name>" of its own
// and depends on the master as "has<name>" (0..*). Returns the master.
inline MM_OBJECT_TYPE* create_master_with_dependents(CREATE_EVH& create, int dependents) {
    create.create_o_type(0, "Master", "cr_Master", "end_Master");
    auto* master = mm_as<MM_OBJECT_TYPE>(create.take_last_object());
    for (int i = 0; i < dependents; ++i) {
        const QString name = QStringLiteral("Dependent%1").arg(i);
        create.create_o_type(0, name, "cr_" + name, "end_" + name);
        auto* dependent = mm_as<MM_OBJECT_TYPE>(create.take_last_object());
        MM_EVENT* event = create.add_event(0, "use_" + name, true);
        create.create_owned_method(0, 'M', event, dependent);
        create.create_dependency(0, master, dependent, 2, "has" + name);
    }
    return master;
}
