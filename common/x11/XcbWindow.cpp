/*
 * Queues the window's creation without waiting for the server, so a returned id does not prove
 * that the window exists.
 */
#include "XcbWindow.h"

namespace kit {

xcb_window_t createHelperWindow(xcb_connection_t *connection, uint32_t eventMask)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return XCB_WINDOW_NONE;
    const xcb_window_t window = xcb_generate_id(connection);
    // Input-only windows need depth and border 0; the value list must match the mask.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, eventMask ? XCB_CW_EVENT_MASK : 0,
        eventMask ? &eventMask : nullptr);
    return window;
}

} // namespace kit
