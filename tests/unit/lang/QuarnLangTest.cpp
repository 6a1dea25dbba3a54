/*
 * Tests language lookup and the saved language choice against small text tables written to disk
 * for each test. The fixture builds a temporary tree, with res/data for the tables and docs for
 * files the program writes, and puts a Log, a Files and an XmlParser on top of it. A test prepares
 * these folders and gets a QuarnLang from make. Results are read from the lookups, from the files
 * left in docs and from the shared log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/shell/QuarnLang.h"
#include "game/rules/QuarnXml.h"

namespace ch {
namespace {

namespace fs = std::filesystem;

// A resource folder with small text tables and an empty documents folder per test.
class QuarnLangTest : public ::testing::Test {
  protected:
    // The folders must exist before the first writeRes, because an ofstream creates a file but not
    // its parent folder. The parser comes last, as it is handed *files_.
    void SetUp() override {
        // Unique per process: other checkouts may run the same tests at the same time.
        root_ = fs::temp_directory_path() /
                ("ch_lang_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "res" / "data");
        fs::create_directories(root_ / "docs");
        // The English table carries the special cases: only_en and zeta stand in no other table,
        // blank_en is present but empty, and zeta holds an entity that must come back as a plain
        // ampersand.
        writeRes("lang_en.xml", R"(<?xml version="1.0"?>
<lang hello="Hello" only_en="Only English" blank_en="" zeta="Z &amp; z" alpha="A"/>)");
        writeRes("lang_de.xml", R"(<lang hello="Hallo" alpha="A"/>)");
        // "ru" lacks only_en, zeta (and blank_en, whose English text is empty); it blanks hello.
        writeRes("lang_ru.xml", R"(<lang hello="" alpha="А"/>)");
        log_.setEcho(false);
        files_ = std::make_unique<Files>((root_ / "docs").string(), (root_ / "res").string());
        xml_ = std::make_unique<XmlParser>(log_, *files_, [this](const std::string& m) { fatal_ = m; });
    }
    void TearDown() override { fs::remove_all(root_); }

    void writeRes(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "res" / "data" / name) << text;
    }
    void writeDoc(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "docs" / name) << text;
    }
    std::string readDoc(const std::string& name) {
        return Files::readFile((root_ / "docs" / name).string()).value_or("<missing>");
    }
    // Registration happens here because setLanguage refuses an id that isn't registered. Each call
    // gives a new object on the same log_, so lines from an earlier one stay until log_.clear().
    std::unique_ptr<QuarnLang> make(bool debug = false) {
        auto lang = std::make_unique<QuarnLang>(log_, *files_, *xml_, debug);
        lang->registerGameLanguages();
        return lang;
    }

    fs::path root_;
    Log log_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<XmlParser> xml_;
    std::string fatal_;
};

TEST_F(QuarnLangTest, RegistersTheNineLanguagesInOrder) {
    auto lang = make();
    std::vector<std::string> ids;
    for (const auto& rec : lang->langs_list()) ids.push_back(rec.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"en", "zh_tw", "ru", "pt", "nl", "de", "ua", "es", "kr"}));
    ASSERT_NE(lang->langs_obj("kr"), nullptr);
    EXPECT_EQ(lang->langs_obj("kr")->font, "");
    EXPECT_TRUE(log_.contains("quarnLang 1.1"));
}

// With "ru" chosen, alpha comes from the Russian table (its text is a Cyrillic letter, not the
// Latin A of English), only_en comes from English, and no_such_key is in neither, so the key
// itself returns. Presence decides, not content: the blank Russian hello hides the English Hello.
TEST_F(QuarnLangTest, LookupFallsBackToEnglishThenToTheKey) {
    auto lang = make();
    ASSERT_TRUE(lang->setLanguage("ru"));
    EXPECT_EQ(lang->get_txt("alpha"), "А");
    EXPECT_EQ(lang->get_txt("hello"), "");  // an empty text is a text
    EXPECT_EQ(lang->get_txt("only_en"), "Only English");
    EXPECT_EQ(lang->get_txt("zeta"), "Z & z");
    EXPECT_EQ(lang->get_txt("no_such_key"), "no_such_key");
    EXPECT_EQ(lang->getText("only_en"), "Only English");
}

TEST_F(QuarnLangTest, FirstStartWritesEnglishSettings) {
    auto lang = make();
    lang->loadSettings("en");
    EXPECT_EQ(lang->current_id(), "en");
    // With exceptions off, bad input gives a discarded value, so a missing file ends in the failed
    // assertion below rather than in a throw.
    auto j = nlohmann::json::parse(readDoc("lang.settings"), nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["current_id"], "en");
    EXPECT_TRUE(log_.contains("Saving(lang.settings): ok!"));
}

// The saved id wins over the "en" passed in. The file would read the same if it were left alone,
// so the log line is what shows the rewrite.
TEST_F(QuarnLangTest, SavedChoiceIsRestoredAndRewritten) {
    writeDoc("lang.settings", R"({"current_id":"de"})");
    auto lang = make();
    lang->loadSettings("en");
    EXPECT_EQ(lang->current_id(), "de");
    EXPECT_EQ(lang->get_txt("hello"), "Hallo");
    EXPECT_EQ(nlohmann::json::parse(readDoc("lang.settings"))["current_id"], "de");
    EXPECT_TRUE(log_.contains("Saving(lang.settings): ok!"));
}

// The saved id decides a data path and a written file name: only registered ids may pass.
TEST_F(QuarnLangTest, SettingsThatNameNoLanguageMeanEnglish) {
    struct Case {
        const char* name;
        const char* content;
        bool logged;
    };
    const Case cases[] = {
        {"unknown id", R"({"current_id":"xx"})", true},
        {"path in id", R"({"current_id":"../../etc/passwd"})", true},
        {"number id", R"({"current_id":5})", true},
        {"no member", R"({"lang":"de"})", true},
        {"not an object", R"(["de"])", true},
        {"garbage", "{{{ not json", true},
        {"empty file", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share log_; without the clear, notes from earlier ones would be counted again
        // below.
        log_.clear();
        auto lang = make();
        lang->setLanguage("de");  // a different language before, to see the fallback happen
        // Written after setLanguage, which saves lang.settings itself and would replace the
        // content under test.
        writeDoc("lang.settings", c.content);
        lang->loadSettings("en");
        EXPECT_EQ(lang->current_id(), "en");
        EXPECT_EQ(lang->get_txt("hello"), "Hello");
        EXPECT_EQ(nlohmann::json::parse(readDoc("lang.settings"))["current_id"], "en");
        int notes = 0;
        // rfind from position 0 matches a prefix only, and the bool adds 0 or 1, so notes counts
        // the lines that begin this way.
        for (const auto& l : log_.lines()) notes += l.rfind("quarnLang: lang.settings", 0) == 0;
        EXPECT_EQ(notes, c.logged ? 1 : 0);
    }
    EXPECT_FALSE(fs::exists(root_ / "docs" / ".." / ".." / "etc"));
}

TEST_F(QuarnLangTest, UnusableLanguagesChangeNothing) {
    auto lang = make();
    ASSERT_TRUE(lang->setLanguage("de"));
    EXPECT_FALSE(lang->setLanguage("fr"));  // not registered
    EXPECT_FALSE(lang->setLanguage("pt"));  // registered, but its file is missing
    EXPECT_EQ(lang->current_id(), "de");
    EXPECT_EQ(lang->get_txt("hello"), "Hallo");
    EXPECT_TRUE(log_.contains("quarnLang: unknown language \"fr\""));
    EXPECT_TRUE(log_.contains("quarnLang: no texts for pt"));
    // A missing table is an ordinary refusal: it must not reach the parser's error callback.
    EXPECT_TRUE(fatal_.empty());
}

TEST_F(QuarnLangTest, SavedLanguageWithoutFileFallsBackToEnglish) {
    writeDoc("lang.settings", R"({"current_id":"pt"})");
    auto lang = make();
    lang->loadSettings("en");
    EXPECT_EQ(lang->current_id(), "en");
}

TEST_F(QuarnLangTest, DebugBuildWritesUntranslatedTexts) {
    auto lang = make(true);
    ASSERT_TRUE(lang->setLanguage("ru"));
    // Sorted lines, "\r" between them; blank_en has no English text and is left out.
    EXPECT_EQ(readDoc("lang_un_ru.txt"), "only_en=\"Only English\"\rzeta=\"Z & z\"");
    EXPECT_TRUE(log_.contains("Saving(lang_un_ru.txt): ok!"));
    ASSERT_TRUE(lang->setLanguage("en"));
    EXPECT_FALSE(fs::exists(root_ / "docs" / "lang_un_en.txt"));
}

TEST_F(QuarnLangTest, ReleaseBuildWritesNoDebugFile) {
    auto lang = make(false);
    ASSERT_TRUE(lang->setLanguage("ru"));
    EXPECT_FALSE(fs::exists(root_ / "docs" / "lang_un_ru.txt"));
}

// With docs a plain file, no path below it can be opened, whatever rights the user has. Saving and
// choosing are separate: setLanguage still returns true.
TEST_F(QuarnLangTest, FailedWriteIsLoggedAndTheChoiceStays) {
    fs::remove_all(root_ / "docs");
    std::ofstream(root_ / "docs") << "a file where the folder should be";
    auto lang = make();
    EXPECT_TRUE(lang->setLanguage("de"));
    EXPECT_TRUE(log_.contains("Saving(lang.settings): fail!"));
    EXPECT_EQ(lang->current_id(), "de");
}

TEST_F(QuarnLangTest, MissingEnglishTableShowsKeys) {
    fs::remove(root_ / "res" / "data" / "lang_en.xml");
    auto lang = make();
    EXPECT_EQ(lang->get_txt("hello"), "hello");
    EXPECT_TRUE(log_.contains("quarnLang: no English texts"));
}

// In the second case the new text contains the search word: a search that began again inside it
// would keep finding NICK and never finish.
TEST(ReplaceAll, EveryOccurrence) {
    EXPECT_EQ(replaceAll("NUM of NUM", "NUM", "12"), "12 of 12");
    EXPECT_EQ(replaceAll("NICK hits", "NICK", "NICKNICK"), "NICKNICK hits");  // no rescan
    EXPECT_EQ(replaceAll("none", "NUM", "1"), "none");
}

}  // namespace
}  // namespace ch
