#include "FontPreload.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef KIT_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kit {

FontPreload::FontPreload()
{
    thread_ = std::thread([started = started_.get_future()]() mutable {
#ifdef KIT_HAVE_FONTCONFIG
        // Kept as the process's current configuration, where Qt finds it.
        FcInit();
#endif
        // Qt's font database locks itself; filling it needs the application.
        if (started.get())
            (void)QFontDatabase::families();
    });
}

FontPreload::~FontPreload()
{
    join();
}

void FontPreload::applicationStarted()
{
    if (!told_) {
        told_ = true;
        started_.set_value(true);
    }
}

void FontPreload::join()
{
    if (!told_) {
        told_ = true;
        started_.set_value(false);
    }
    if (thread_.joinable())
        thread_.join();
}

} // namespace kit
