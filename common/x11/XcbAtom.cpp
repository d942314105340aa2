/*
 * Works in two passes: one sends a request per name, the next collects the replies in the same
 * order. Each name yields one entry, even on failure, so internAtom can take front() of its
 * one-name list.
 */
#include "XcbAtom.h"

#include <cstdlib>
#include <cstring>

namespace kit {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    return internAtoms(connection, { name }).front();
}

std::vector<xcb_atom_t> internAtoms(
    xcb_connection_t *connection, std::initializer_list<const char *> names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    for (const char *name : names)
        cookies.push_back(
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name));
    std::vector<xcb_atom_t> atoms;
    atoms.reserve(names.size());
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        // A null reply becomes XCB_ATOM_NONE; xcb allocates replies with malloc, hence free.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        atoms.push_back(reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
        std::free(reply);
    }
    return atoms;
}

} // namespace kit
