/*
 * Turns the text of an XML file into a tree of XmlNode and looks up attributes in it. The load
 * methods read a file and hand its text to parseXmlText, which walks it once from tag to tag,
 * keeping the open elements on a stack. Attribute values and element text both pass through
 * fromXmlString to have their references decoded. Parsing reports trouble in its result, and load
 * decides whether that is logged, passed to the fatal handler or returned as a plain null.
 */
#include "game/rules/QuarnXml.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Files.h"
#include "engine/Log.h"

namespace ch {

// Descendants move into one flat work list, so each node dies with nothing but null child pointers
// left and its own destructor ends at once, however deep the tree was.
XmlNode::~XmlNode() {
    std::vector<std::shared_ptr<XmlNode>> pending = std::move(child);
    while (!pending.empty()) {
        // Moved, not copied: a copy left in the list would raise the use count to 2, and the node
        // would never be taken apart below.
        std::shared_ptr<XmlNode> node = std::move(pending.back());
        pending.pop_back();
        // Only a node nobody else holds is taken apart; its children wait their turn here.
        if (node && node.use_count() == 1)
            for (auto& c : node->child) pending.push_back(std::move(c));
    }
}

void XmlProperties::set(const std::string& name, const std::string& value) {
    for (auto& e : entries_) {
        if (e.first == name) {
            e.second = value;
            return;
        }
    }
    entries_.emplace_back(name, value);
}

// The result points into entries_, so a later set() that adds an entry may invalidate it.
const std::string* XmlProperties::find(const std::string& name) const {
    for (const auto& e : entries_)
        if (e.first == name) return &e.second;
    return nullptr;
}

// An attribute that is present but empty gives the empty string, not the fallback.
std::string XmlProperties::get(const std::string& name, const std::string& fallback) const {
    const std::string* v = find(name);
    return v ? *v : fallback;
}

namespace {

// These tests are plain ASCII ranges: the locale plays no part, and a byte above 127 fails them
// all even where char is signed.
bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isNameChar(char c) {
    return isAsciiAlnum(c) || c == '_' || c == ':';
}
// Unlike a tag name it takes no ':', so parseArgs reads a:b="1" as the attribute b.
bool isArgNameChar(char c) {
    return isAsciiAlnum(c) || c == '_';
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool hasNonSpace(const std::string& s, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (!isSpace(s[i])) return true;
    return false;
}

// One byte for 0..255 as the files expect; larger code points (never in our files) as UTF-8
// so they at least show. Nullopt leaves the reference as written.
std::optional<std::string> codePointText(unsigned long cp) {
    if (cp <= 0xFF) return std::string(1, static_cast<char>(cp));
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    std::string out;
    if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC, the last byte being added
        // after the branches.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (cp & 0x3F));
    return out;
}

// One pass replacing prefix + digits + ";" by the character of that number.
std::string replaceNumeric(const std::string& s, const std::string& prefix, bool hex) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, prefix.size(), prefix) == 0) {
            size_t j = i + prefix.size();
            size_t start = j;
            unsigned long value = 0;
            bool tooBig = false;
            while (j < s.size() && (hex ? isHex(s[j]) : isDigit(s[j]))) {
                char c = s[j];
                int d = isDigit(c) ? c - '0' : (c >= 'a' ? c - 'a' + 10 : c - 'A' + 10);
                value = value * (hex ? 16 : 10) + d;
                if (value > 0x10FFFF) tooBig = true, value = 0x110000;  // clamp: no overflow
                ++j;
            }
            // Needs at least one digit and the closing ";". Otherwise just the "&" is copied and
            // the scan goes on one character later, so "&#;" stays as written.
            if (j > start && j < s.size() && s[j] == ';') {
                auto text = tooBig ? std::nullopt : codePointText(value);
                if (text) {
                    out += *text;
                    i = j + 1;
                    continue;
                }
            }
        }
        out += s[i++];
    }
    return out;
}

// The search resumes behind each match and never looks at what it has put in. The from text must
// not be empty, or the position would never advance.
std::string replaceAll(const std::string& s, const std::string& from, const std::string& to) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (true) {
        size_t p = s.find(from, i);
        if (p == std::string::npos) break;
        out.append(s, i, p - i);
        out += to;
        i = p + from.size();
    }
    out.append(s, i, std::string::npos);
    return out;
}

struct Tag {
    size_t begin = 0;  // the "<"
    size_t end = 0;    // the ">"
    bool closing = false;
    bool selfClosing = false;
    std::string name;
    // The raw text between the name and the ">" or "/>", neither split nor decoded yet.
    std::string args;
};

// Next tag at or after from: "<", optional "/", a name, anything up to the first ">", with an
// optional "/" directly before it.
std::optional<Tag> findTag(const std::string& s, size_t from) {
    size_t lt = s.find('<', from);
    while (lt != std::string::npos) {
        size_t p = lt + 1;
        bool closing = false;
        // The "/" counts as closing only with a name right behind it; "</ a>" is no tag and stays
        // part of the text.
        if (p < s.size() && s[p] == '/' && p + 1 < s.size() && isNameChar(s[p + 1])) {
            closing = true;
            ++p;
        }
        size_t nameStart = p;
        while (p < s.size() && isNameChar(s[p])) ++p;
        if (p > nameStart) {
            // Quotes are not considered, so a ">" inside an attribute value has to be written as
            // "&gt;".
            size_t gt = s.find('>', p);
            if (gt == std::string::npos) return std::nullopt;  // no later "<" can close either
            Tag t;
            t.begin = lt;
            t.end = gt;
            t.closing = closing;
            t.name = s.substr(nameStart, p - nameStart);
            size_t argsEnd = gt;
            // In "<a/>" p is 2 and gt is 3, so the "/" at 2 is cut off and args comes out empty.
            if (gt > p && s[gt - 1] == '/') {
                t.selfClosing = true;
                argsEnd = gt - 1;
            }
            t.args = s.substr(p, argsEnd - p);
            return t;
        }
        lt = s.find('<', lt + 1);
    }
    return std::nullopt;
}

// Text split by child elements is joined: "<a>x<b/>y</a>" gives a the value "xy". A blank piece is
// dropped, but spaces around other text are kept.
void appendValue(XmlNode& node, const std::string& s, size_t from, size_t to) {
    if (!hasNonSpace(s, from, to)) return;
    std::string text = XmlParser::fromXmlString(s.substr(from, to - from));
    if (node.value)
        *node.value += text;
    else
        node.value = std::move(text);
}

}  // namespace

std::string XmlParser::fromXmlString(const std::string& text) {
    std::string s = replaceNumeric(text, "&#x", true);
    s = replaceNumeric(s, "&#", false);
    s = replaceAll(s, "&quot;", "\"");
    s = replaceAll(s, "&apos;", "'");
    s = replaceAll(s, "&gt;", ">");
    s = replaceAll(s, "&lt;", "<");
    // Must come last: "&amp;lt;" then ends as the literal "&lt;", where an earlier turn would let
    // the "&lt;" step make it "<".
    s = replaceAll(s, "&amp;", "&");
    return s;
}

XmlProperties XmlParser::parseArgs(const std::string& text) {
    XmlProperties props;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        size_t p = i;
        while (p < n && isArgNameChar(text[p])) ++p;
        if (p > i && p + 1 < n && text[p] == '=' && (text[p + 1] == '"' || text[p + 1] == '\'')) {
            char quote = text[p + 1];
            // The value ends at the same kind of quote that opened it, so the other kind may
            // appear inside.
            size_t close = text.find(quote, p + 2);
            if (close != std::string::npos) {
                // For a="hi" p is 1 and close is 5, so the value is the 2 characters from position
                // 3.
                props.set(text.substr(i, p - i), fromXmlString(text.substr(p + 2, close - p - 2)));
                i = close + 1;
                continue;
            }
        }
        // No attribute starts here; a name run that failed cannot start one further in either.
        i = p > i ? p : i + 1;
    }
    return props;
}

XmlParseResult XmlParser::parseXmlText(const std::string& text) {
    auto container = std::make_shared<XmlNode>();
    // The unnamed container stays at the bottom and collects the top-level elements, so back() is
    // valid throughout.
    std::vector<XmlNodePtr> stack{container};
    size_t pos = 0;
    while (true) {
        auto tag = findTag(text, pos);
        if (!tag) break;
        // Runs before the stack changes, since this text belongs to the element still open ahead
        // of the tag.
        appendValue(*stack.back(), text, pos, tag->begin);
        if (tag->selfClosing) {
            auto node = std::make_shared<XmlNode>();
            node->name = tag->name;
            node->properties = parseArgs(tag->args);
            stack.back()->child.push_back(node);
        } else if (!tag->closing) {
            // The container counts in the size, so 256 elements may be open and the 257th is
            // refused. Self-closing tags open nothing and skip this check.
            if (stack.size() > kMaxDepth)
                return {nullptr,
                        "XmlParser: " + tag->name + " is nested deeper than " + std::to_string(kMaxDepth)};
            auto node = std::make_shared<XmlNode>();
            node->name = tag->name;
            node->properties = parseArgs(tag->args);
            stack.push_back(node);
        } else {
            if (stack.size() == 1) return {nullptr, "XmlParser: nothing to close with " + tag->name};
            XmlNodePtr top = stack.back();
            stack.pop_back();
            if (top->name != tag->name)
                return {nullptr, "XmlParser: trying to close " + top->name + " with " + tag->name};
            // An element joins its parent when it closes, which still leaves siblings in document
            // order.
            stack.back()->child.push_back(top);
        }
        pos = tag->end + 1;
    }
    appendValue(*stack.back(), text, pos, text.size());
    // Names the innermost element left open.
    if (stack.size() > 1) return {nullptr, "XmlParser: unclosed " + stack.back()->name};
    // No element is not an error here: ok() holds with a null node, and load judges it.
    if (container->child.empty()) return {nullptr, ""};
    // Further top-level elements must be well formed too, but are dropped.
    return {container->child.front(), ""};
}

// The log and files are held by reference and must outlive the parser.
XmlParser::XmlParser(Log& log, const Files& files, FatalHandler onFatal)
    : log_(log), files_(files), onFatal_(std::move(onFatal)) {
    if (!onFatal_) {
        onFatal_ = [this](const std::string& message) {
            log_.line(message);
            std::fprintf(stderr, "%s\n", message.c_str());
            std::exit(1);
        };
    }
}

XmlNodePtr XmlParser::loadFile(const std::string& path, const std::string& folder) const {
    return load(path, folder, false);
}

XmlNodePtr XmlParser::loadRequired(const std::string& path, const std::string& folder) const {
    return load(path, folder, true);
}

XmlNodePtr XmlParser::load(const std::string& path, const std::string& folder, bool required) const {
    const std::string& dir = folder.empty() ? files_.resDir() : folder;
    const std::string full = dir.empty() ? path : dir + "/" + path;
    std::string error;
    auto text = Files::readFile(full, &error);
    if (!text) {
        // The reason already names the file.
        if (required) onFatal_("cannot read " + error);
        else log_.line(error);
        return nullptr;
    }
    XmlParseResult r = parseXmlText(*text);
    if (!r.ok()) {
        // Malformed text is fatal even for loadFile. An injected handler may return, hence the
        // null that follows.
        onFatal_(full + ": " + r.error);
        return nullptr;
    }
    // Without required, a text that holds no element yields null with no log line.
    if (!r.node && required) {
        onFatal_(full + (text->find_first_not_of(" \t\r\n") == std::string::npos ? ": the file is empty"
                                                                                  : ": holds no element"));
        return nullptr;
    }
    return r.node;
}

}  // namespace ch
