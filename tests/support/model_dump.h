// A canonical text of a whole model database, for comparing model states in
// tests: first the database's lists, then one line per element reachable from
// them (through every relation list and reference, states and transitions
// included), with its id, kind name, name, relations and flags.
//
// Every list is printed as the ids of its elements in list order, so that two
// models that differ in the order of a list (which the tables, the first
// state of a machine and the saved file follow) give different texts; an
// element that a list holds twice shows its id twice. Each element line also
// gives the element's position in every list of its kind's relation table
// (model/mm_relations.h). Lines are sorted by id (then kind and name). An
// element outside the database's lists that is still referred to shows up
// too, so dangling references are visible.
//
// model_integrity_problems checks a model against the relation table: every
// element is in each list its kind names (and every list holds only elements
// that name it; an acquired method listed by several constraints names one
// of them), every element that an element refers to is itself in its
// lists, and every transition carries a method of its machine's object type.
//
// A transition is named by what it links, "T<from>><to>:<method>", in place
// of its id, so that the dump shows the state machines as the user sees them.
#pragma once

#include <QString>
#include <QStringList>

class MM_DB;

// The canonical text of the model database (see above).
QString dump_model(const MM_DB& db);

// What breaks the model's integrity (see above); empty for a sound model.
QStringList model_integrity_problems(const MM_DB& db);

// The dump and the integrity problems from one walk of the model.
struct MODEL_CHECK {
    QString dump;
    QStringList problems;
};
MODEL_CHECK dump_and_check_model(const MM_DB& db);
