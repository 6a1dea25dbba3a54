/*
 * Serves interface texts by key from the chosen language, with English behind it. The constructor
 * loads English, languages are then registered, and loadSettings or setLanguage picks one.
 * Registration has to come first, because setLanguage refuses an unregistered id, "en" included. A
 * successful switch replaces the current table and writes the choice back to the settings file.
 */
#include "game/shell/QuarnLang.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/rules/QuarnXml.h"

namespace ch {

QuarnLang::QuarnLang(Log& log, const Files& files, const XmlParser& xml, bool debug)
    : log_(log), files_(files), xml_(xml), debug_(debug) {
    log_.line("quarnLang 1.1");
    // A missing English file is not fatal: en_ stays empty and get_txt falls back to the key.
    if (!readTable(xml_, "en", en_)) log_.line("quarnLang: no English texts, keys are shown instead");
    // A copy, so lookups work before any language is set.
    current_ = en_;
}

void QuarnLang::add_lang_xml(const std::string& id, const std::string& font) {
    for (auto& rec : langsList_) {
        if (rec.id == id) {  // registering twice keeps one entry
            rec.font = font;
            return;
        }
    }
    langsList_.push_back({id, font});
}

void QuarnLang::registerGameLanguages() {
    for (auto id : kGameLanguages) add_lang_xml(std::string(id));
}

bool QuarnLang::isRegistered(const std::string& id) const {
    return langs_obj(id) != nullptr;
}

const LangRecord* QuarnLang::langs_obj(const std::string& id) const {
    for (const auto& rec : langsList_)
        if (rec.id == id) return &rec;
    return nullptr;
}

// out is cleared after the file has loaded, so a failed read leaves the old table intact.
bool QuarnLang::readTable(const XmlParser& xml, const std::string& id, TextTable& out) {
    XmlNodePtr root = xml.loadFile("data/lang_" + id + ".xml");
    if (!root) return false;
    out.clear();
    for (const auto& [key, text] : root->properties) out[key] = text;
    return true;
}

// Lists keys that have English text but no entry in table. An entry with empty text counts as
// translated, and an empty English text is skipped.
std::string QuarnLang::untranslatedReport(const TextTable& en, const TextTable& table) {
    std::vector<std::string> lines;
    for (const auto& [key, text] : en)
        if (!text.empty() && table.find(key) == table.end()) lines.push_back(key + "=\"" + text + "\"");
    // Sorting makes the report independent of the table's iteration order.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\r';
        out += lines[i];
    }
    return out;
}

bool QuarnLang::setLanguage(const std::string& id) {
    // The id names a data file and, on debug builds, a written file: only our own ids pass.
    if (!isRegistered(id)) {
        log_.line("quarnLang: unknown language \"" + id + "\", kept " + currentId_);
        return false;
    }
    // Read into a local table first, so a failed load leaves the language in use unchanged.
    TextTable table;
    if (!readTable(xml_, id, table)) {
        log_.line("quarnLang: no texts for " + id + ", kept " + currentId_);
        return false;
    }
    current_ = std::move(table);
    currentId_ = id;
    // The new language stays in force even if this write fails; writeDoc logs the outcome.
    saveSettings();
    if (debug_ && id != "en") writeDoc("lang_un_" + id + ".txt", untranslatedReport(en_, current_));
    return true;
}

void QuarnLang::loadSettings(const std::string& def) {
    auto text = files_.readDoc(kSettingsFile);
    std::string wanted = def.empty() ? "en" : def;
    // A missing or empty settings file is no error and uses the default without a log line.
    if (text && !text->empty()) {
        auto json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_discarded()) {
            log_.line("quarnLang: lang.settings is not JSON, using " + wanted);
        } else {
            const auto it = json.is_object() ? json.find("current_id") : json.end();
            // The string test must precede get, which throws on another type. An unregistered id
            // is turned down here, so the default is tried instead.
            if (it != json.end() && it->is_string() && isRegistered(it->get<std::string>())) {
                wanted = it->get<std::string>();
            } else {
                log_.line("quarnLang: lang.settings names no known language, using " + wanted);
            }
        }
    }
    // setLanguage also saves, so loading rewrites the settings file with the language actually
    // chosen. If the wanted texts can't be read, English is tried once.
    if (!setLanguage(wanted) && wanted != "en") setLanguage("en");
}

bool QuarnLang::saveSettings() const {
    nlohmann::json j = {{"current_id", currentId_}};
    return writeDoc(kSettingsFile, j.dump());
}

bool QuarnLang::writeDoc(const std::string& name, const std::string& data) const {
    std::string error;
    if (files_.writeDoc(name, data, &error)) {
        log_.line("Saving(" + name + "): ok!");
        return true;
    }
    log_.line("Saving(" + name + "): fail!");
    return false;
}

// The fallback depends on the key being present, not on its text: an empty text in the current
// table is returned as it is. A key in neither table comes back itself.
std::string QuarnLang::get_txt(const std::string& key) const {
    if (auto it = current_.find(key); it != current_.end()) return it->second;
    if (auto it = en_.find(key); it != en_.end()) return it->second;
    return key;
}

}  // namespace ch
