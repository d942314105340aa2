/*
 * Takes the Wayland selection over the data-control protocol and then falls silent. The
 * constructor connects, lets the registry callbacks bind a seat and the data-control manager
 * during one roundtrip, then offers a source and flushes. No events are dispatched after that
 * roundtrip, and that makes the owner hang. If the connection, the seat or the manager is absent,
 * the constructor stops early and hasOffered() stays false.
 */
#pragma once

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstring>

// Puts a selection that offers image/png on a Wayland connection of its own
// and never sends it: the connection is never read, so the compositor's
// request to send stays unanswered. Releasing it is closing the connection.
class HungWaylandOwner {
public:
    HungWaylandOwner()
    {
        display_ = wl_display_connect(nullptr);
        if (!display_)
            return;
        registry_ = wl_display_get_registry(display_);
        wl_registry_add_listener(registry_, &registryListener, this);
        // Blocks until the compositor has answered, so onGlobal() has run for the globals
        // announced so far. Without it manager_ and seat_ would still be null below.
        wl_display_roundtrip(display_);
        if (!manager_ || !seat_)
            return;
        device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
        source_ = zwlr_data_control_manager_v1_create_data_source(manager_);
        zwlr_data_control_source_v1_offer(source_, "image/png");
        zwlr_data_control_device_v1_set_selection(device_, source_);
        // Requests wait in a client-side buffer. With no later dispatch to send them, the
        // selection would not reach the compositor without this flush.
        wl_display_flush(display_);
    }
    // The proxies go before the display they belong to. The null tests cover a constructor that
    // returned early.
    ~HungWaylandOwner()
    {
        if (source_)
            zwlr_data_control_source_v1_destroy(source_);
        if (device_)
            zwlr_data_control_device_v1_destroy(device_);
        if (manager_)
            zwlr_data_control_manager_v1_destroy(manager_);
        if (seat_)
            wl_seat_destroy(seat_);
        if (registry_)
            wl_registry_destroy(registry_);
        if (display_)
            wl_display_disconnect(display_);
    }
    HungWaylandOwner(const HungWaylandOwner &) = delete;
    HungWaylandOwner &operator=(const HungWaylandOwner &) = delete;

    [[nodiscard]] bool hasOffered() const { return source_ != nullptr; }

private:
    static void onGlobal(
        void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
    {
        auto *self = static_cast<HungWaylandOwner *>(data);
        // The first seat announced is kept.
        if (!self->seat_ && std::strcmp(interface, wl_seat_interface.name) == 0) {
            self->seat_
                = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
            self->manager_ = static_cast<zwlr_data_control_manager_v1 *>(
                wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
        }
    }
    static void onGlobalRemove(void *, wl_registry *, uint32_t) { }
    static constexpr wl_registry_listener registryListener { onGlobal, onGlobalRemove };

    wl_display *display_ = nullptr;
    wl_registry *registry_ = nullptr;
    wl_seat *seat_ = nullptr;
    zwlr_data_control_manager_v1 *manager_ = nullptr;
    zwlr_data_control_device_v1 *device_ = nullptr;
    zwlr_data_control_source_v1 *source_ = nullptr;
};
