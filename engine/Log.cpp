#include "engine/Log.h"

#include <cstdio>

namespace ch {

void Log::line(const std::string& text) {
    // Keep a bounded history: a long soak must not grow memory without end.
    if (keep_) {
        if (lines_.size() >= 20000) lines_.erase(lines_.begin(), lines_.begin() + 10000);
        lines_.push_back(text);
    }
    if (echo_) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (sink_) sink_(text);
}

bool Log::contains(const std::string& text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace ch
