/*
 * Meters events with token buckets, keeps per-address counts and turns raw nick bytes into
 * displayable text. The caller hands in the time in milliseconds, as nothing here reads a clock.
 * The log limiter drives its own bucket, while the one in an address entry is drawn on by whoever
 * fetches that entry. Entries live until a sweep finds them unconnected and unused for a minute.
 * Nick cleaning decodes first, then drops, trims and cuts whole code points.
 */
#include "tools/matchserver/Limits.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"

namespace ch {

// Tokens grow with the time since the last call, up to the burst. At 5 per second, 0.5 tokens
// become 2.0 after 300 ms, and the call leaves 1.0.
bool TokenBucket::refill(int64_t nowMs, double perSecond, double burst) {
    if (tokens < 0) {
        tokens = burst;
    } else if (nowMs > lastMs) {
        tokens = std::min(burst, tokens + static_cast<double>(nowMs - lastMs) * perSecond / 1000.0);
    }
    // Never moves back, or a clock that stepped back would have the same interval credited twice.
    lastMs = std::max(lastMs, nowMs);
    // A refused call keeps its fraction, so frequent askers still reach a whole token.
    if (tokens < 1) return false;
    tokens -= 1;
    return true;
}

// Creates the entry on first sight. The reference survives later insertions but not the entry's
// removal by forgetOld.
AddressBook::Entry& AddressBook::at(const std::string& host, int64_t nowMs) {
    Entry& e = entries_[host];
    e.lastMs = nowMs;
    return e;
}

// Looks up without creating, and stops at zero because the unsigned count would wrap.
void AddressBook::closed(const std::string& host) {
    auto it = entries_.find(host);
    if (it != entries_.end() && it->second.connections > 0) --it->second.connections;
}

// Sliding window, oldest first. With perMinute 2 and ids brought at 0 and 10000 ms, a third is
// refused at 30000 and passes at 60000, when the first expires.
bool AddressBook::takeNewId(const std::string& host, const std::string& id, int64_t nowMs, size_t perMinute) {
    if (perMinute == 0) return true;
    Entry& e = at(host, nowMs);
    while (!e.newIds.empty() && nowMs - e.newIds.front().first >= 60000) e.newIds.pop_front();
    for (const auto& [when, seen] : e.newIds)
        if (seen == id) return true;  // the same newcomer visiting the lobby again
    // A refused id is not recorded, so retrying does not lengthen the wait.
    if (e.newIds.size() >= perMinute) return false;
    e.newIds.emplace_back(nowMs, id);
    return true;
}

void AddressBook::forgetOld(int64_t nowMs) {
    // A minute covers every window kept here; the connect bucket is full again by then.
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry with open connections must stay, or its count would restart from zero.
        if (it->second.connections == 0 && nowMs - it->second.lastMs >= 60000)
            it = entries_.erase(it);
        else
            ++it;
    }
}

void LogLimiter::line(const std::string& text, int64_t nowMs) {
    if (bucket_.take(nowMs, perSecond_, burst_)) {
        log_.line(text);
        return;
    }
    // The first line left out starts the ten seconds, so the summary has time to gather more.
    if (leftOut_ == 0) lastSummaryMs_ = nowMs;
    ++leftOut_;
}

void LogLimiter::flush(int64_t nowMs, bool force) {
    if (leftOut_ == 0 || (!force && nowMs - lastSummaryMs_ < 10000)) return;
    // Written straight to the log, since the bucket could swallow the summary too.
    log_.line(what_ + ": " + std::to_string(leftOut_) + " more lines left out of the log");
    leftOut_ = 0;
    lastSummaryMs_ = nowMs;
}

int codePointColumns(uint32_t cp) {
    // Combining marks, zero-width characters and variation selectors take no column of their own.
    if ((cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0xFE00 && cp <= 0xFE0F) ||
        cp == 0xFEFF || (cp >= 0x20D0 && cp <= 0x20FF))
        return 0;
    if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) || (cp >= 0x3041 && cp <= 0x33FF) ||
        (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
        (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
        (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
        (cp >= 0x1F900 && cp <= 0x1F9FF) || (cp >= 0x20000 && cp <= 0x3FFFD))
        return 2;
    return 1;
}

namespace {

// The code point starting at s[i] and its length in bytes; length 0 for an invalid sequence
// (stray continuation, overlong form, surrogate, past U+10FFFF or cut short).
std::pair<uint32_t, size_t> decodeUtf8(const std::string& s, size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1};
    size_t len = 0;
    // min is the smallest code point that needs this length: C0 80 decodes to 0, below 0x80, and
    // is refused as overlong.
    uint32_t cp = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return {0, 0};
    }
    // Checked before the loop, which would otherwise read past the end.
    if (i + len > s.size()) return {0, 0};
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return {0, 0};
        // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, len};
}

// Spaces of every width, and characters that show nothing.
bool isBlank(uint32_t cp) {
    return cp == ' ' || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200F) || cp == 0x2028 ||
           cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x2060 || cp == 0x3000 || cp == 0xFEFF ||
           cp == 0x3164 || cp == 0x115F || cp == 0x1160;
}

}  // namespace

std::string cleanNickText(const std::string& raw, size_t maxBytes, size_t maxColumns) {
    struct Glyph {
        uint32_t cp;
        std::string bytes;
    };
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < raw.size();) {
        auto [cp, len] = decodeUtf8(raw, i);
        if (len == 0) {
            glyphs.push_back({'?', "?"});
            // Steps one byte only, so a valid character right behind a broken lead byte is still
            // read.
            ++i;
            continue;
        }
        // Includes the bidirectional controls, which could reorder the text shown around the nick.
        const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029 ||
                             (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
        // The protocol ends messages with ";" and separates list fields with ":".
        if (!control && cp != ':' && cp != ';') glyphs.push_back({cp, raw.substr(i, len)});
        i += len;
    }
    size_t b = 0, e = glyphs.size();
    while (b < e && isBlank(glyphs[b].cp)) ++b;
    std::string out;
    size_t columns = 0, keep = 0;  // keep: out's length up to its last visible glyph
    for (size_t k = b; k < e; ++k) {
        const size_t w = static_cast<size_t>(codePointColumns(glyphs[k].cp));
        // Stops at the first glyph that does not fit, never splitting one: with 3 columns, a
        // second wide glyph would need 4.
        if (out.size() + glyphs[k].bytes.size() > maxBytes || columns + w > maxColumns) break;
        out += glyphs[k].bytes;
        columns += w;
        if (!isBlank(glyphs[k].cp)) keep = out.size();
    }
    // Trimming the end after the cut also removes blanks the cut left last.
    out.resize(keep);
    return out;
}

}  // namespace ch
