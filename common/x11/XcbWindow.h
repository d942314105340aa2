#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace kit {

// A 1 × 1 input-only window on the first screen's root, never mapped: what a
// clipboard owner or requestor needs to take part in selections. eventMask
// chooses the events it gets (XCB_EVENT_MASK_PROPERTY_CHANGE for incremental
// transfers). XCB_WINDOW_NONE when the connection has no screen.
[[nodiscard]] xcb_window_t createHelperWindow(xcb_connection_t *connection, uint32_t eventMask = 0);

} // namespace kit
