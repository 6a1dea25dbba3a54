#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/shell/ClientLib.h"

namespace ch::app {

// The folder of the running binary: the resource folder sits beside it.
inline std::string exeDir() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : p.parent_path().string();
}

// "--server HOST:PORT" (or HOST alone) sets where the match server is.
inline bool parseServer(const std::string& arg, ClientSettings& out) {
    const auto colon = arg.rfind(':');
    std::string host = colon == std::string::npos ? arg : arg.substr(0, colon);
    if (host.empty()) return false;
    out.host = host;
    if (colon != std::string::npos) {
        char* end = nullptr;
        long port = std::strtol(arg.c_str() + colon + 1, &end, 10);
        if (!end || *end || port < 1 || port > 65535) return false;
        out.port = int(port);
    }
    return true;
}

// "WxH", each at least 64.
inline bool parseSize(const std::string& arg, int& w, int& h) {
    int a = 0, b = 0;
    char end = 0;
    if (std::sscanf(arg.c_str(), "%dx%d%c", &a, &b, &end) != 2 || a < 64 || b < 64) return false;
    w = a;
    h = b;
    return true;
}

}  // namespace ch::app
