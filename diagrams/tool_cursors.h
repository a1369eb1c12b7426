#pragma once

#include <QCursor>
#include <QString>

// The pointers of the tools: the picture of the tool's button with its hot
// spot at the top left corner, or the standard arrow for the pen tools. The
// shared ones are made once, on first use, for the whole run.
class TOOL_CURSORS {
public:
    static const QCursor& pen();
    static const QCursor& delete_tool();
    static const QCursor& o_type();
    static const QCursor& dependency();
    static const QCursor& inheritance();
    static const QCursor& comment();
    static const QCursor& add_method();
    static const QCursor& alias();
    static const QCursor& switch_tool();
    static const QCursor& check_methods();
    // A new cursor from the named picture, hot spot (0, 0); the state-machine
    // tools make theirs anew at every selection.
    static QCursor from_picture(const QString& key);
};
