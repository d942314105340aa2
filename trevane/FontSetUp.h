#pragma once

#include <future>
#include <thread>

namespace trevane {

// The first font that a window looks up makes fontconfig read its whole
// configuration (dozens of XML files) and Qt list every installed font, a
// good part of the time it takes to show the window. This does both on a
// thread of its own while the main thread connects to the display and builds
// the window: fontconfig's part from the start, Qt's once the application
// exists. The thread touches nothing of the program and ends before the
// window is shown.
class FontSetUp final {
public:
    FontSetUp();
    ~FontSetUp();
    FontSetUp(const FontSetUp &) = delete;
    FontSetUp &operator=(const FontSetUp &) = delete;

    // The application object exists and lives until finish() has returned.
    void applicationStarted();
    // Waits until the thread is done.
    void finish();

private:
    std::promise<bool> started_;
    bool told_ = false;
    std::thread thread_;
};

} // namespace trevane
