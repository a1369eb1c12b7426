// The entry of a modify dialog in the handler's window table: it forwards
// the table's requests to the dialog.
#pragma once

#include "editing/main_evh.h"
#include "editing/window_keeper.h"

#include <functional>

class DIALOG_ENTRY : public ELEMENT_WINDOW {
public:
    std::function<void()> on_raise;
    std::function<void()> on_update;
    std::function<void()> on_close;

    // A window that goes without closing leaves no entry behind.
    ~DIALOG_ENTRY() override { leave(); }

    void raise() override {
        if (on_raise) on_raise();
    }
    void update() override {
        if (on_update) on_update();
    }
    void close() override {
        if (on_close) on_close();
    }

    // Enters the entry under the element; removes it again. Both do nothing
    // without a handler.
    void enter(MAIN_EVH* evh, MM_ELEMENT* element) {
        evh_ = evh;
        element_ = element;
        if (evh_) evh_->put_window(this, element_);
    }
    void leave() {
        if (evh_ && evh_->window_for(element_) == this) evh_->remove_window(element_);
        evh_ = nullptr;
    }
    bool entered() const { return evh_ && evh_->window_for(element_) == this; }

private:
    MAIN_EVH* evh_ = nullptr;
    MM_ELEMENT* element_ = nullptr;
};
