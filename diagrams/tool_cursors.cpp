/*
 * Turns named pictures into cursors and keeps each shared one in a static local to its accessor.
 * The picture is looked up at the first call, and later calls return the same object.
 */
#include "diagrams/tool_cursors.h"

#include "widgets/icon_keeper.h"

QCursor TOOL_CURSORS::from_picture(const QString& key) { return QCursor(ICON_KEEPER::pixmap_by_name(key), 0, 0); }

const QCursor& TOOL_CURSORS::pen() {
    static const QCursor c(Qt::ArrowCursor);
    return c;
}

// Each use defines one accessor with its own static. The key has to be a literal, because
// QStringLiteral accepts nothing else.
#define TORVALE_PICTURE_CURSOR(op, key)                                                                                \
    const QCursor& TOOL_CURSORS::op() {                                                                                \
        static const QCursor c = from_picture(QStringLiteral(key));                                                    \
        return c;                                                                                                      \
    }

TORVALE_PICTURE_CURSOR(delete_tool, "Delete")
TORVALE_PICTURE_CURSOR(o_type, "O_type")
TORVALE_PICTURE_CURSOR(dependency, "Dependency")
TORVALE_PICTURE_CURSOR(inheritance, "Inheritance")
TORVALE_PICTURE_CURSOR(comment, "Comment")
TORVALE_PICTURE_CURSOR(add_method, "Eo_cr_method_new")
TORVALE_PICTURE_CURSOR(alias, "alias")
TORVALE_PICTURE_CURSOR(switch_tool, "switch_horizontal_left")
TORVALE_PICTURE_CURSOR(check_methods, "question")

#undef TORVALE_PICTURE_CURSOR
