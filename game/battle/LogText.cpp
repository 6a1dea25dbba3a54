#include "game/battle/LogText.h"

#include <algorithm>

namespace ch {

namespace {

const char* const kColourMarks[] = {"%y%", "%r%", "%g%", "%b%"};

size_t countOf(const std::string& s, const std::string& part) {
    size_t n = 0;
    for (size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + part.size())) ++n;
    return n;
}

}  // namespace

// The line as a reader reads it: no colour marks, and no stray mark signs either.
std::string logPlainText(std::string s) {
    for (const char* mark : kColourMarks) {
        for (size_t p = s.find(mark); p != std::string::npos; p = s.find(mark)) s.erase(p, 3);
    }
    std::erase(s, '%');
    return s;
}

// Whether the rich text shows a line as it is meant: every colour opened is closed, a word holds
// marks of one colour only (the layout acts on the first kind in a word and would show the
// rest), and no other sign is left over.
bool logMarksBalanced(const std::string& s) {
    std::string rest = s;
    for (const char* mark : kColourMarks) {
        if (countOf(s, mark) % 2) return false;
        for (size_t p = rest.find(mark); p != std::string::npos; p = rest.find(mark)) rest.erase(p, 3);
    }
    if (rest.find('%') != std::string::npos) return false;
    size_t start = 0;
    while (start <= s.size()) {
        const size_t end = std::min(s.find(' ', start), s.size());
        const std::string word = s.substr(start, end - start);
        int kinds = 0;
        for (const char* mark : kColourMarks) kinds += word.find(mark) != std::string::npos;
        if (kinds > 1) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace ch
