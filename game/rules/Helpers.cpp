/*
 * Text helpers without shared state: splitting, a minutes and seconds clock, a counter that creeps
 * toward its target, replacement and measuring UTF-8 characters. The two public splitters differ
 * only in the separator finder they hand to splitWith, which owns the rules about empty pieces.
 */
#include "game/rules/Helpers.h"

#include <cstdio>
#include <cstdlib>

namespace ch {

namespace {

// Shared by both splitters: find(text, from) gives the next separator as (start, length).
template <class Find>
std::vector<std::string> splitWith(const std::string& text, Find find) {
    // With a comma, "a,,b" gives "a", "", "b", while ",a" and "a," both give just "a". A separator
    // of length 0 ends the loop, as pos might otherwise never advance.
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        auto [at, len] = find(text, pos);
        if (at == std::string::npos || len == 0) break;
        // Only the very first piece is dropped when empty.
        if (at != 0 || pos != 0) out.push_back(text.substr(pos, at - pos));
        pos = at + len;
    }
    if (pos < text.size()) out.push_back(text.substr(pos));
    return out;
}

}  // namespace

std::vector<std::string> split(const std::string& text, const std::string& sep) {
    return splitWith(text, [&sep](const std::string& s, size_t from) -> std::pair<size_t, size_t> {
        if (sep.empty()) return {std::string::npos, 0};
        return {s.find(sep, from), sep.size()};
    });
}

std::vector<std::string> splitPath(const std::string& text) {
    return splitWith(text, [](const std::string& s, size_t from) -> std::pair<size_t, size_t> {
        size_t at = s.find_first_of("/\\", from);
        if (at == std::string::npos) return {at, 0};
        // A whole run of slashes of either kind is one separator, so "/a//b/" gives "a" and "b".
        size_t end = s.find_first_not_of("/\\", at);
        if (end == std::string::npos) end = s.size();
        return {at, end - at};
    });
}

std::string get_normal_time(double ms) {
    if (!(ms >= 0)) return "00:00";  // negative (and NaN)
    // Rounding comes before the split into minutes, so 59600 ms shows "01:00" and never 60
    // seconds. Minutes are not carried into hours: 3600000 ms is "60:00".
    const long long s = static_cast<long long>(mathRound(ms / 1000.0));
    const long long minutes = s / 60;
    const long long seconds = s - 60 * minutes;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, seconds);
    return buf;
}

std::string top_mc_count_one(long long target, const std::string& currentText, const std::string& prefix) {
    const char* start = currentText.c_str();
    if (*start == '+') ++start;
    char* end = nullptr;
    double parsed = std::strtod(start, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    long long shown = 0;
    // Empty or unreadable text counts as 0, so counting starts from there.
    if (end != start && end && *end == '\0' && std::isfinite(parsed)) shown = std::llround(parsed);

    const long long d = target - shown;
    const long long ad = d < 0 ? -d : d;
    if (ad == 0) return currentText;
    // The step is always smaller than the gap or equal to it, so the target is never overshot.
    // From 100 to 350 the calls show 200, 300, 310, 320, 330 and then go up by ones.
    const long long step = ad > 2000 ? 1000 : ad > 200 ? 100 : ad > 20 ? 10 : 1;
    shown += d < 0 ? -step : step;
    return prefix + std::to_string(shown);
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::string::npos) {
        text.replace(pos, what.size(), with);
        // Skipping the inserted text keeps the loop finite when it contains the sought text, as in
        // "a" to "aa".
        pos += with.size();
    }
    return text;
}

size_t utf8CharLength(const std::string& text, size_t i) {
    // Reading past the end yields 0, which is no valid continuation byte, so a character cut short
    // returns 0 like a malformed one.
    auto at = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
    const unsigned b = at(0);
    if (i >= text.size()) return 0;
    if (b < 0x80) return 1;
    size_t n;
    unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        // The narrowed second byte rules out overlong forms (E0, F0), surrogates (ED) and code
        // points above U+10FFFF (F4).
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else return 0;
    if (at(1) < lo || at(1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (at(k) < 0x80 || at(k) > 0xBF) return 0;
    return n;
}

}  // namespace ch
