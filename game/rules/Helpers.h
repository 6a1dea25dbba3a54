#pragma once
// Small shared functions every subsystem uses: text splitting, list surgery, rounding, time
// formatting, squared distances and the rolling counter. All take and return plain values.
//
// Random indices and counts: never write ceil(random * n) (it gives 0 when the draw is 0);
// callers use ch::Random::oneTo(n), or Random::oneToFromDraw(draw, n) for a draw they already
// hold (engine/Random.h).
#include <cmath>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ch {

// Pieces of text between occurrences of the plain separator sep. An empty piece before a
// leading separator is dropped, empty pieces between two separators are kept, the rest after the
// last separator is kept only when not empty. "" gives no pieces, a text without sep itself.
std::vector<std::string> split(const std::string& text, const std::string& sep);

// As split, with a run of one or more "/" or "\" as the separator (file paths in frame names).
std::vector<std::string> splitPath(const std::string& text);

// List surgery in place, with 1-based positions as the data and the callers count them:
// - no start: nothing;
// - start <= 0 and no count: drops the last (1 - start) elements;
// - start > 0 and no count: removes nothing;
// - count given: removes count elements from start (those that exist);
// - item given: inserted at start (appended when start is past the end).
template <class T>
void splice(std::vector<T>& list, std::optional<int> start, std::optional<int> count = std::nullopt,
            std::optional<T> item = std::nullopt) {
    if (!start) return;
    const int s = *start;
    if (!count) {
        if (s <= 0) {
            size_t drop = static_cast<size_t>(1 - s);
            list.resize(list.size() > drop ? list.size() - drop : 0);
        }
    } else if (s >= 1 && static_cast<size_t>(s) <= list.size() && *count > 0) {
        auto first = list.begin() + (s - 1);
        auto last = static_cast<size_t>(s - 1 + *count) >= list.size() ? list.end() : first + *count;
        list.erase(first, last);
    }
    if (item && s >= 1) {
        if (static_cast<size_t>(s) > list.size())
            list.push_back(std::move(*item));
        else
            list.insert(list.begin() + (s - 1), std::move(*item));
    }
}

// New list of elements i to j inclusive (1-based). i defaults to 1, j to the length; a negative
// j counts from the end (-1 is the last); j past the end is the end; i below 1 or past the end
// gives an empty list.
template <class T>
std::vector<T> slice(const std::vector<T>& list, std::optional<int> i = std::nullopt,
                     std::optional<int> j = std::nullopt) {
    const long n = static_cast<long>(list.size());
    const long from = i.value_or(1);
    long to = j.value_or(static_cast<int>(n));
    if (to < 0) to = n + to + 1;
    if (to > n) to = n;
    if (from < 1 || from > n || to < from) return {};
    return std::vector<T>(list.begin() + (from - 1), list.begin() + to);
}

struct Point {
    double x = 0;
    double y = 0;
};

// Squared distance of two points.
inline double getDD(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    return dx * dx + dy * dy;
}

// Squared distance of two records with x and y.
template <class A, class B>
double getDDPoint(const A& a, const B& b) {
    return getDD(a.x, a.y, b.x, b.y);
}

// True when obj has a position strictly closer to (x, y) than sqrt(rr).
inline bool hit_test(const std::optional<Point>& obj, double rr, double x, double y) {
    return obj && getDD(obj->x, obj->y, x, y) < rr;
}

// Whether a stored value (profile and settings are JSON) is a number; a numeric text is not.
inline bool isNumber(const nlohmann::json& v) {
    return v.is_number();
}
inline bool isNaN(const nlohmann::json& v) {
    return !isNumber(v);
}

// Nearest whole number, an exact half going up: -2.5 gives -2.
inline double mathRound(double x) {
    // Within +-2^52 the floor comes from the truncation, exactly and without a library call
    // (the walk and the cell under a point round several times a frame); beyond, every double is
    // whole, and NaN and the infinities take the library's way.
    if (std::fabs(x) < 4503599627370496.0) {
        if (x == 0) return x;  // keeps the sign of zero
        double fl = static_cast<double>(static_cast<long long>(x));
        if (fl > x) fl -= 1;
        if (x - fl >= 0.5) return fl == -1 ? -0.0 : fl + 1;  // as ceil gives it
        return fl;
    }
    const double f = x - std::floor(x);
    return f >= 0.5 ? std::ceil(x) : std::floor(x);
}

template <class T>
std::vector<T> concatTables(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> out(a);
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Number of keys: a cell-keyed map with gaps counts its entries.
template <class Container>
size_t tablelength(const Container& t) {
    return t.size();
}

// "MM:SS" of a time in ms: "00:00" when negative; whole seconds rounded; minutes may pass 99.
std::string get_normal_time(double ms);

// -1 for a negative x, else 1 (also for 0).
inline int sign(double x) {
    return x < 0 ? -1 : 1;
}

// One step of a rolling counter: reads the number shown in currentText (a leading "+" is
// accepted; a text that is no number counts as 0), moves it towards target by 1000, 100, 10 or
// 1 by the distance, and returns prefix + the new number; returns currentText unchanged when it
// is already at target. Run once per frame.
std::string top_mc_count_one(long long target, const std::string& currentText,
                             const std::string& prefix = "");

// Replaces every occurrence of what in text (the "NUM" and "NICK" placeholders).
std::string replaceAll(std::string text, const std::string& what, const std::string& with);

// The length in bytes of the well-formed UTF-8 character that starts at text[i], or 0 when none
// starts there (a stray continuation byte, a cut or overlong sequence, a surrogate).
size_t utf8CharLength(const std::string& text, size_t i);

}  // namespace ch
