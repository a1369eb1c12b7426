// The main window's menus and entries, found by their ids: the object names
// the window gives them ("file_menu", "new_entry", "undo_action", ...).
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

inline const QObject* entries_owner(const QObject* window) { return window; }
inline const QObject* entries_owner(const QObject& window) { return &window; }
template <class W>
const QObject* entries_owner(const std::unique_ptr<W>& window) {
    return window.get();
}

template <class W>
QAction* main_entry(const W& window, const char* id) {
    auto* found = entries_owner(window)->template findChild<QAction*>(QString::fromLatin1(id));
    if (!found) ADD_FAILURE() << "no entry " << id;
    return found;
}

template <class W>
QMenu* main_menu(const W& window, const char* id) {
    auto* found = entries_owner(window)->template findChild<QMenu*>(QString::fromLatin1(id));
    if (!found) ADD_FAILURE() << "no menu " << id;
    return found;
}
