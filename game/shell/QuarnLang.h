#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/Helpers.h"

namespace ch {

class Log;
class Files;
class XmlParser;

// Text key -> text of one language file.
using TextTable = std::map<std::string, std::string>;

// One registered language; the menus list them in this order.
struct LangRecord {
    std::string id;
    std::string font;
};

// The languages the game ships, in the order the menus and the start-up register them.
inline constexpr std::array<std::string_view, 9> kGameLanguages = {"en", "zh_tw", "ru", "pt", "nl",
                                                                   "de", "ua",    "es", "kr"};

// The language registry: the English table, the current table, the player's choice on disk.
// Lookups fall back to English, then to the key itself, so a missing text shows its key.
class QuarnLang {
  public:
    // Loads data/lang_en.xml at once. debug adds the file of untranslated texts per language.
    QuarnLang(Log& log, const Files& files, const XmlParser& xml, bool debug = false);

    void add_lang_xml(const std::string& id, const std::string& font = "");
    // The nine shipped languages in their fixed order.
    void registerGameLanguages();
    bool isRegistered(const std::string& id) const;

    // Makes a registered language current and saves the choice. An unregistered id or a
    // language whose file can't be read changes nothing and returns false.
    bool setLanguage(const std::string& id);
    // Restores the saved choice; anything unusable means def (and "en" when def is unusable).
    void loadSettings(const std::string& def = "en");
    bool saveSettings() const;

    std::string get_txt(const std::string& key) const;
    std::string getText(const std::string& key) const { return get_txt(key); }

    const std::string& current_id() const { return currentId_; }
    const std::vector<LangRecord>& langs_list() const { return langsList_; }
    const LangRecord* langs_obj(const std::string& id) const;
    const TextTable& langObjEn() const { return en_; }
    const TextTable& langObj() const { return current_; }

    // The table of data/lang_<id>.xml: the root element's attributes. False when unreadable.
    static bool readTable(const XmlParser& xml, const std::string& id, TextTable& out);
    // Every English entry with a text that table lacks, as key="text", sorted, joined by "\r".
    static std::string untranslatedReport(const TextTable& en, const TextTable& table);

    static constexpr const char* kSettingsFile = "lang.settings";

  private:
    bool writeDoc(const std::string& name, const std::string& data) const;

    Log& log_;
    const Files& files_;
    const XmlParser& xml_;
    bool debug_;
    std::string currentId_ = "en";
    std::vector<LangRecord> langsList_;
    TextTable en_;
    TextTable current_;
};

}  // namespace ch
