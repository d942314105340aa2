#include "FontSetUp.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef TREVANE_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace trevane {

FontSetUp::FontSetUp()
{
    thread_ = std::thread([started = started_.get_future()]() mutable {
#ifdef TREVANE_HAVE_FONTCONFIG
        // Kept as the process's default configuration, where Qt finds it.
        FcInit();
#endif
        // Qt's font database is safe to fill from any thread; it needs the
        // application's platform.
        if (started.get())
            (void)QFontDatabase::families();
    });
}

FontSetUp::~FontSetUp()
{
    finish();
}

void FontSetUp::applicationStarted()
{
    if (!told_) {
        told_ = true;
        started_.set_value(true);
    }
}

void FontSetUp::finish()
{
    if (!told_) {
        told_ = true;
        started_.set_value(false);
    }
    if (thread_.joinable())
        thread_.join();
}

} // namespace trevane
