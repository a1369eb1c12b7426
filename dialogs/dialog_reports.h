// What the dialogs need of the reports library above them: the learning
// report of a new dependency. The reports library implements it and the
// program installs it; while none is installed no report opens.
#pragma once

#include <QString>

class MAIN_EVH;
class MM_OBJECT_TYPE;
class QWidget;

class DIALOG_REPORTS {
public:
    virtual ~DIALOG_REPORTS() = default;
    // The learning report of a dependency of the cardinality code type,
    // shown modal to the parent; returns when it is closed.
    virtual void show_learning_dependency(QWidget* parent, MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent,
                                          int type, MAIN_EVH* evh) = 0;

    // The one in use (null for none).
    static void install(DIALOG_REPORTS* reports);
    static DIALOG_REPORTS* installed();
};
