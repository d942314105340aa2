/* Preloaded into the compositor of the test session: hides the Wayland
 * globals named in KIT_SWAY_HIDE_GLOBALS (blank-separated interface names)
 * from every client, so that tests can see a desktop that offers none of
 * them. It wraps the display's global filter: a filter the compositor sets
 * itself still decides for every other global. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-server-core.h>

typedef void (*set_filter_fn)(struct wl_display *, wl_display_global_filter_func_t, void *);

static wl_display_global_filter_func_t inner_filter;
static void *inner_data;
static char hidden[1024];

__attribute__((constructor)) static void take_list(void)
{
    const char *list = getenv("KIT_SWAY_HIDE_GLOBALS");
    if (list)
        snprintf(hidden, sizeof hidden, " %s ", list);
}

static bool is_hidden(const char *name)
{
    char needle[160];
    snprintf(needle, sizeof needle, " %s ", name);
    return strstr(hidden, needle) != NULL;
}

static bool filter(const struct wl_client *client, const struct wl_global *global, void *data)
{
    (void)data;
    if (is_hidden(wl_global_get_interface(global)->name))
        return false;
    return inner_filter ? inner_filter(client, global, inner_data) : true;
}

static void set_real_filter(struct wl_display *display)
{
    set_filter_fn real = (set_filter_fn)dlsym(RTLD_NEXT, "wl_display_set_global_filter");
    real(display, filter, NULL);
}

struct wl_display *wl_display_create(void)
{
    struct wl_display *(*real)(void)
        = (struct wl_display * (*)(void)) dlsym(RTLD_NEXT, "wl_display_create");
    struct wl_display *display = real();
    /* This process is the compositor: the clients it starts (the background,
     * spawned commands) must not load this. */
    unsetenv("LD_PRELOAD");
    if (display)
        set_real_filter(display);
    return display;
}

void wl_display_set_global_filter(
    struct wl_display *display, wl_display_global_filter_func_t filter_fn, void *data)
{
    inner_filter = filter_fn;
    inner_data = data;
    set_real_filter(display);
}
