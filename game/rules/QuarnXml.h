#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ch {

class Log;
class Files;

// Attributes of one element: document order kept (a rewritten attribute keeps its first place),
// looked up by name.
class XmlProperties {
  public:
    using Entry = std::pair<std::string, std::string>;

    // Adds or replaces; a repeated name replaces the earlier value.
    void set(const std::string& name, const std::string& value);
    // nullptr when absent.
    const std::string* find(const std::string& name) const;
    bool has(const std::string& name) const { return find(name) != nullptr; }
    // The value, or fallback when absent.
    std::string get(const std::string& name, const std::string& fallback = "") const;

    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::vector<Entry> entries_;
};

// One element of a read document.
struct XmlNode {
    XmlNode() = default;
    XmlNode(const XmlNode&) = default;
    XmlNode(XmlNode&&) = default;
    XmlNode& operator=(const XmlNode&) = default;
    XmlNode& operator=(XmlNode&&) = default;
    // Frees a deep tree without going as deep on the stack.
    ~XmlNode();

    std::string name;
    std::optional<std::string> value;  // the element's own text, none when it has none
    XmlProperties properties;
    std::vector<std::shared_ptr<XmlNode>> child;

    // Shorthand for properties.get.
    std::string attr(const std::string& key, const std::string& fallback = "") const {
        return properties.get(key, fallback);
    }
};

using XmlNodePtr = std::shared_ptr<XmlNode>;

// Outcome of parsing a text: the first top-level element (null when the text holds none),
// or the reader's message when the document is malformed.
struct XmlParseResult {
    XmlNodePtr node;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// A small forgiving reader for the game's own files: elements, quoted attributes, text and a few
// character references. It does not validate and knows no comments, CDATA or declarations.
class XmlParser {
  public:
    // Called with the message when a shipped file is malformed. The default logs the message and
    // ends the program: the game cannot run on broken data. Tests inject their own.
    using FatalHandler = std::function<void(const std::string& message)>;

    XmlParser(Log& log, const Files& files, FatalHandler onFatal = nullptr);

    // Reads path from folder (the resource folder when empty) and returns its first top-level
    // element. Unreadable file: logs the reason and returns null. Malformed: the fatal handler
    // runs with the file's path and what is wrong; if it returns, the result is null.
    XmlNodePtr loadFile(const std::string& path, const std::string& folder = "") const;
    // The same for a file the game cannot start without: missing, unreadable or holding no
    // element goes to the fatal handler too.
    XmlNodePtr loadRequired(const std::string& path, const std::string& folder = "") const;

    // Deeper than any file of ours; a text that nests further is malformed.
    static constexpr size_t kMaxDepth = 256;

    static XmlParseResult parseXmlText(const std::string& text);
    static XmlProperties parseArgs(const std::string& text);
    static std::string fromXmlString(const std::string& text);

  private:
    XmlNodePtr load(const std::string& path, const std::string& folder, bool required) const;
    Log& log_;
    const Files& files_;
    FatalHandler onFatal_;
};

}  // namespace ch
