#pragma once

#include "XcbAtom.h"
#include "XcbWindow.h"

#include <xcb/xcb.h>

#include <cstdlib>

// Takes the X clipboard on a connection of its own and never answers anyone:
// the owner that hangs. Releasing it is closing the connection.
class HungClipboardOwner {
public:
    HungClipboardOwner()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_))
            return;
        const xcb_window_t window = kit::createHelperWindow(c_);
        const xcb_atom_t clipboard = kit::internAtom(c_, "CLIPBOARD");
        if (clipboard == XCB_ATOM_NONE)
            return;
        xcb_set_selection_owner(c_, window, clipboard, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t *owner
            = xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard), nullptr);
        owns_ = owner && owner->owner == window;
        std::free(owner);
    }
    ~HungClipboardOwner() { xcb_disconnect(c_); }
    HungClipboardOwner(const HungClipboardOwner &) = delete;
    HungClipboardOwner &operator=(const HungClipboardOwner &) = delete;

    [[nodiscard]] bool ownsClipboard() const { return owns_; }

private:
    xcb_connection_t *c_ = nullptr;
    bool owns_ = false;
};
