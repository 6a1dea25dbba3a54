#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ch {

class Log;

// Services of the machine the game runs on.
class Device {
public:
    Device(Log& log, bool headless) : log_(log), headless_(headless) {}
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    std::string environment() const { return "device"; }
    const std::string& windowMode() const { return windowMode_; }
    void setWindowMode(const std::string& mode);  // "normal" or "fullscreen"
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible);
    // Only http and https addresses; started with an argument vector, never through a shell.
    bool openURL(const std::string& url);
    static bool isWebAddress(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return opened_; }
    void requestExit() { exitRequested_ = true; }
    bool exitRequested() const { return exitRequested_; }
    // Resident memory of the process in kB (0 when unknown).
    static long residentKb();

    // The window backend hooks itself here.
    std::function<void(const std::string&)> onWindowMode;
    std::function<void(bool)> onCursor;

private:
    Log& log_;
    bool headless_;
    std::string windowMode_ = "normal";
    bool cursorVisible_ = true;
    bool exitRequested_ = false;
    std::vector<std::string> opened_;
    std::vector<int> children_;  // browsers started, not yet collected
    void reap();
};

}  // namespace ch
