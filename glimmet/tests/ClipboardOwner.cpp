// A clipboard owner for the display tests, on an X connection of its own:
//
//   glimmet_clipboard_owner <mode> [file]
//
// It takes the CLIPBOARD, lists the formats TARGETS and image/png, and
// answers a request for the picture by its mode:
//   silent      never sends it
//   whole       sends the file's bytes in one property
//   incr        sends them incrementally, in parts of 4096 bytes
//   incr-stall  starts an incremental transfer, sends one part, then stops
//   together    sends them in one property, as whole does, but lists its
//               formats only after waiting up to a second for the request
//               of the picture: "together" when that request came meanwhile
//   manager     a clipboard manager: owns CLIPBOARD_MANAGER and, whenever
//               the clipboard is emptied, takes it and sends the file's
//               bytes in one property
// It prints "owner" once it owns the clipboard (the manager: once it owns
// CLIPBOARD_MANAGER), "request" for every request of the picture and
// "refill" whenever the manager takes the clipboard. It ends when another
// program takes the clipboard; the manager runs until it is ended.
#include "XcbAtom.h"
#include "XcbWindow.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <vector>

namespace {

constexpr std::size_t PartSize = 4096;

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void notify(xcb_connection_t *c, const xcb_selection_request_event_t &request, xcb_atom_t property)
{
    xcb_selection_notify_event_t event {};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = request.time;
    event.requestor = request.requestor;
    event.selection = request.selection;
    event.target = request.target;
    event.property = property;
    xcb_send_event(
        c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
}

// Waits up to a second for a request of target, keeping every event that
// comes meanwhile for later; whether that request came.
bool awaitRequest(xcb_connection_t *c, xcb_atom_t target, std::deque<xcb_generic_event_t *> &kept)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            kept.push_back(event);
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST
                && reinterpret_cast<xcb_selection_request_event_t *>(event)->target == target)
                return true;
        }
        if (xcb_connection_has_error(c))
            return false;
        pollfd socket { xcb_get_file_descriptor(c), POLLIN, 0 };
        ::poll(&socket, 1, 10);
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    std::vector<char> bytes;
    if (argc > 2) {
        std::ifstream file(argv[2], std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_window_t window = kit::createHelperWindow(c);
    const xcb_atom_t clipboard = kit::internAtom(c, "CLIPBOARD");
    const xcb_atom_t targets = kit::internAtom(c, "TARGETS");
    const xcb_atom_t png = kit::internAtom(c, "image/png");
    const xcb_atom_t incr = kit::internAtom(c, "INCR");
    const bool manager = mode == "manager";
    const xcb_atom_t owned = manager ? kit::internAtom(c, "CLIPBOARD_MANAGER") : clipboard;
    uint8_t selectionEvent = 0;
    if (manager) {
        // Told whenever the clipboard's owner changes.
        const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
        if (!xfixes || !xfixes->present)
            return 1;
        std::free(xcb_xfixes_query_version_reply(c,
            xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        xcb_xfixes_select_selection_input(c, window, clipboard,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        selectionEvent = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    }
    xcb_set_selection_owner(c, window, owned, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t *owner
        = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, owned), nullptr);
    const bool owns = owner && owner->owner == window;
    std::free(owner);
    if (!owns)
        return 1;
    say("owner");

    // The incremental transfer under way.
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    std::size_t sent = 0;
    int parts = 0;
    bool done = true;

    std::deque<xcb_generic_event_t *> kept; // events that came while a request waited
    bool running = true;
    while (running) {
        xcb_generic_event_t *event = nullptr;
        if (kept.empty()) {
            event = xcb_wait_for_event(c);
        } else {
            event = kept.front();
            kept.pop_front();
        }
        if (!event)
            break;
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST: {
            const auto &request = *reinterpret_cast<xcb_selection_request_event_t *>(event);
            if (request.target == targets) {
                if (mode == "together" && awaitRequest(c, png, kept))
                    say("together");
                const xcb_atom_t offered[] = { targets, png };
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                    XCB_ATOM_ATOM, 32, 2, offered);
                notify(c, request, request.property);
            } else if (request.target == png) {
                say("request");
                if (mode == "whole" || mode == "together" || manager) {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor,
                        request.property, png, 8, uint32_t(bytes.size()), bytes.data());
                    notify(c, request, request.property);
                } else if (mode == "incr" || mode == "incr-stall") {
                    requestor = request.requestor;
                    property = request.property;
                    sent = 0;
                    parts = 0;
                    done = false;
                    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    xcb_change_window_attributes(c, requestor, XCB_CW_EVENT_MASK, &mask);
                    const uint32_t size = uint32_t(bytes.size());
                    xcb_change_property(
                        c, XCB_PROP_MODE_REPLACE, requestor, property, incr, 32, 1, &size);
                    notify(c, request, request.property);
                }
                // silent: no answer at all
            } else {
                notify(c, request, XCB_NONE);
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto &change = *reinterpret_cast<xcb_property_notify_event_t *>(event);
            // The requestor took the last part: the next one, or the empty end.
            if (done || change.window != requestor || change.atom != property
                || change.state != XCB_PROPERTY_DELETE)
                break;
            if (mode == "incr-stall" && parts == 1)
                break;
            const std::size_t part = std::min(PartSize, bytes.size() - sent);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, png, 8,
                uint32_t(part), bytes.data() + sent);
            sent += part;
            ++parts;
            done = part == 0;
            break;
        }
        case XCB_SELECTION_CLEAR: running = manager; break;
        default:
            if (selectionEvent != 0 && (event->response_type & 0x7f) == selectionEvent) {
                // The clipboard was emptied: put back what it held.
                const auto &change
                    = *reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(event);
                if (change.selection == clipboard && change.owner == XCB_NONE) {
                    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
                    say("refill");
                }
            }
            break;
        }
        std::free(event);
        xcb_flush(c);
    }
    for (xcb_generic_event_t *event : kept)
        std::free(event);
    xcb_disconnect(c);
    return 0;
}
