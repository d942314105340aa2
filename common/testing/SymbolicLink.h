#pragma once

#include <QString>

namespace kit {

// Why this process cannot make symbolic links on this system, for a test to
// skip its link cases with; null where it can. Windows makes them only with
// Developer Mode or the privilege for it, and Wine makes none at all.
[[nodiscard]] const char *symbolicLinksUnavailable();

// Makes a symbolic link at link that points to target, which need not exist.
[[nodiscard]] bool makeSymbolicLink(const QString &target, const QString &link);

} // namespace kit
