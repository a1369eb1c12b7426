#pragma once

#include "diagrams/tool.h"

#include <QPoint>

class QObject;

class EDG_CARD_BOX;
class EDG_COMMENT;
class EDG_DA;
class EDG_DB;
class EDG_DEPENDENCY;
class EDG_INHERITANCE;
class EDG_NAME_BOX;
class EDG_O_TYPE;

// Base of the EDG tools: the look-ups by point (diagram units) on the
// figure database of the tool's area. Each returns the first figure, in
// list order, that holds the point, or null.
class EDG_TOOL : public TOOL_OF<EDG_DA> {
public:
    using TOOL_OF<EDG_DA>::TOOL_OF;

    EDG_DB* edg_db() const;
    EDG_O_TYPE* o_type_at(QPoint p) const;
    EDG_INHERITANCE* inheritance_at(QPoint p) const;
    EDG_DEPENDENCY* dependency_at(QPoint p) const;
    EDG_COMMENT* comment_at(QPoint p) const;
    // The name label of the first dependency whose label holds the point.
    EDG_NAME_BOX* name_box_at(QPoint p) const;
    // The cardinality label, master end first, of the first dependency one
    // of whose labels holds the point.
    EDG_CARD_BOX* card_box_at(QPoint p) const;

protected:
    // The window that parents the tool's dialogs.
    QObject* window() const;
};
