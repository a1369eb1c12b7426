// Base of the non-modal titled windows (the property windows): the four
// construction steps, the window icon, the close box and the window locking
// around modal dialogs.
#pragma once

#include <QWidget>

class MAIN_EVH;
class QVBoxLayout;

class ANY_W : public QWidget {
    Q_OBJECT
public:
    explicit ANY_W(QWidget* parent = nullptr);

    MAIN_EVH* main_evh = nullptr;
    QVBoxLayout* form = nullptr;

    void set_main_evh(MAIN_EVH* evh) { main_evh = evh; }
    // Sets the title, then initialize_window. Called by the heir's
    // constructor once its own fields are set.
    void make_with_title(const QString& title);
    // The icon, then the four steps in order.
    void initialize_window();

    virtual void build_widgets() {}
    virtual void build_layout() {}
    virtual void fill() {}
    // Heirs extend it, calling it first.
    virtual void set_actions() { connect_close_request(); }
    virtual void connect_close_request() { closes_by_request_ = true; }
    // Hides the window; it can be shown again.
    virtual void on_close_request() { hide(); }

    // Keeps every other window of the program out of reach while the
    // window (a dialog about to be shown) is up: the dialog is made modal
    // to the whole application, so the toolkit blocks input to the others
    // and gives it back when the dialog closes. Windows that were insensitive
    // before stay so.
    static void disable_windows_except(QWidget* kept);
    // Nothing is left to undo by hand: the toolkit's modality ends with the
    // dialog, also for dialogs opened from within another one.
    static void enable_all_windows() {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool closes_by_request_ = false;
};
