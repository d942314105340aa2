#pragma once

#include <xcb/xcb.h>

#include <initializer_list>
#include <vector>

namespace kit {

// The atom of a name on the connection, made if it does not exist yet;
// XCB_ATOM_NONE when the server does not answer (a broken connection).
[[nodiscard]] xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);

// The atoms of several names, in their order, as internAtom gives them: all
// asked for before any answer is awaited, so that they cost one wait for the
// server, not one each.
[[nodiscard]] std::vector<xcb_atom_t> internAtoms(
    xcb_connection_t *connection, std::initializer_list<const char *> names);

} // namespace kit
