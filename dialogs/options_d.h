// The Settings window: every preference that is not hidden, grouped by its
// manager and section, over the main window's options.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>

class OPTIONS;
class QCheckBox;
class QLineEdit;
class QWidget;

class OPTIONS_D : public QDialog {
    Q_OBJECT
public:
    // Reloads the options from the store and shows the window, not modal,
    // for the parent. While a window is open, a second request brings that
    // one to the front instead (its options must not be replaced under it).
    static OPTIONS_D* make(OPTIONS* options, QWidget* parent);
    // The open window, if any.
    static OPTIONS_D* open_window() { return open_; }

    OPTIONS_D(OPTIONS* options, QWidget* parent);
    ~OPTIONS_D() override;

    // Puts the shown values into the preferences and saves the store; false
    // when the store could not be written.
    bool apply();
    // Shows every preference's default; nothing is stored until applied.
    void restore_defaults();
    // The box of a boolean preference, by key; null for none.
    QCheckBox* box(const QString& key) const { return boxes_.value(key); }
    QLineEdit* field(const QString& key) const { return fields_.value(key); }

private:
    OPTIONS* options_;
    QHash<QString, QCheckBox*> boxes_;
    QHash<QString, QLineEdit*> fields_;
    static QPointer<OPTIONS_D> open_;
};
