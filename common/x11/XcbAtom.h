#pragma once

#include <xcb/xcb.h>

namespace kit {

// The atom of a name on the connection, made if it does not exist yet;
// XCB_ATOM_NONE when the server does not answer (a broken connection).
[[nodiscard]] xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);

} // namespace kit
