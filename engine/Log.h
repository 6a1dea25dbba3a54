#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ch {

// The game's console: one line per event, no levels. Owned by the game instance, never global,
// so a test reads exactly what its own game logged.
class Log {
  public:
    void line(const std::string& text);
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const;  // any line holding text
    void clear() { lines_.clear(); }
    void setEcho(bool echo) { echo_ = echo; }
    void setSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
    // A long-running tool writes its lines and keeps none.
    void setKeep(bool keep) {
        keep_ = keep;
        if (!keep) lines_.clear();
    }

  private:
    std::vector<std::string> lines_;
    bool echo_ = true;
    bool keep_ = true;
    std::function<void(const std::string&)> sink_;
};

}  // namespace ch
