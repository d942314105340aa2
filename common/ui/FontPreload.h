#pragma once

#include <future>
#include <thread>

namespace kit {

// The window's first text makes fontconfig read its whole configuration
// (dozens of XML files) and Qt list every installed font: a good part of the
// time it takes to show the window. This does both on a thread of its own,
// fontconfig's part from the program's start while the main thread connects
// to the display, Qt's once the application exists while the main thread
// builds the window. The thread touches nothing of the program.
class FontPreload final {
public:
    FontPreload();
    ~FontPreload();
    FontPreload(const FontPreload &) = delete;
    FontPreload &operator=(const FontPreload &) = delete;

    // The application object exists, and lives until join() has returned.
    void applicationStarted();
    // Waits until the thread is done; before the window is shown.
    void join();

private:
    std::promise<bool> started_;
    bool told_ = false;
    std::thread thread_;
};

} // namespace kit
