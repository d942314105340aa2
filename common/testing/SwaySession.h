#pragma once

#include <QTest>
#include <QtGlobal>

namespace kit {

// What the headless sway session of tools/with-sway offers, as it tells its
// command in the environment.
[[nodiscard]] inline bool swaySessionHasDataControl()
{
    return qgetenv("KIT_SWAY_DATA_CONTROL") == "1";
}
[[nodiscard]] inline bool swaySessionHasPortal()
{
    return qgetenv("KIT_SWAY_PORTAL") == "1";
}

} // namespace kit

// Ends the calling test as skipped where the session lacks that part.
#define KIT_SKIP_WITHOUT_DATA_CONTROL()                                                            \
    do {                                                                                           \
        if (!kit::swaySessionHasDataControl())                                                     \
            QSKIP("this session offers no data-control");                                          \
    } while (false)
#define KIT_SKIP_WITHOUT_PORTAL()                                                                  \
    do {                                                                                           \
        if (!kit::swaySessionHasPortal())                                                          \
            QSKIP("this session offers no Screenshot portal");                                     \
    } while (false)
