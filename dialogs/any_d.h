// Base of the modal dialogs: the four construction steps, the window icon,
// the size that fits the contents and the placement at the mouse pointer.
#pragma once

#include <QDialog>

class MAIN_EVH;

class ANY_D : public QDialog {
    Q_OBJECT
public:
    explicit ANY_D(QWidget* parent = nullptr);

    MAIN_EVH* main_evh = nullptr;

    // Stores the handler, sets the title, runs the four steps and sets the
    // icon. Called by the heir's constructor once its own fields are set.
    void make_with_title(const QString& title, MAIN_EVH* evh);

    virtual void build_widgets() {}
    virtual void build_layout() {}
    virtual void fill() {}
    virtual void set_actions() {}

    // Moves the dialog's top-left corner to the pointer and shows it, not modal.
    void place_and_show();

    // Each time it comes up, the dialog takes the size its layout asks for,
    // wide enough for its whole title.
    void setVisible(bool visible) override;
};
