/*
 * Records what the game asks of the machine and passes it on. Window mode and cursor changes are
 * stored first, then handed to a hook if one is set, so the getters answer even without a window.
 * Web addresses are started as child processes whose ids stay in children_ until reap() or the
 * destructor collects them.
 */
#include "engine/Device.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <fstream>

#include "engine/Log.h"

extern char** environ;

namespace ch {

void Device::setWindowMode(const std::string& mode) {
    if (mode != "normal" && mode != "fullscreen") return;
    windowMode_ = mode;
    if (onWindowMode) onWindowMode(mode);
}

void Device::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    if (onCursor) onCursor(visible);
}

bool Device::isWebAddress(const std::string& url) {
    auto starts = [&](const char* p) {
        const std::string pre(p);
        if (url.size() <= pre.size()) return false;
        for (size_t i = 0; i < pre.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != pre[i]) return false;
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters
    return true;
}

bool Device::openURL(const std::string& url) {
    if (!isWebAddress(url)) {
        log_.line("Device: refused to open \"" + url + "\" (not an http or https address)");
        return false;
    }
    // Recorded before the headless check, so openedUrls() shows the address even when no browser
    // is started.
    opened_.push_back(url);
    if (headless_) return true;
    pid_t pid;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        log_.line("Device: cannot start the browser for " + url);
        return false;
    }
    children_.push_back(pid);
    reap();
    return true;
}

void Device::reap() {
    // xdg-open returns at once; collect the ones that have ended so none stays a zombie.
    std::erase_if(children_, [](pid_t p) {
        int status;
        // waitpid gives 0 while the child still runs; a collected child or an error drops the
        // entry.
        return waitpid(p, &status, WNOHANG) != 0;
    });
}

Device::~Device() {
    for (pid_t p : children_) {
        int status;
        waitpid(p, &status, 0);
    }
}

long Device::residentKb() {
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(in >> size >> resident)) return 0;
    // The file counts pages: 1000 pages of 4096 bytes give 4000 kB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace ch
