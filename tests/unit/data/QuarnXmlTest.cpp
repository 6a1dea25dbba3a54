/*
 * Exercises the XML reader on literal texts, on files in a temporary folder and on extremely deep
 * trees. Parsing a text returns its error as a message, while the file loaders pass that message
 * to a fatal handler, which the tests replace with a recorder except where the default one is
 * being checked. A file test writes its input, then builds a Files over the folder and a parser
 * over that. Many cases fix behaviour that differs from standard XML, so a conforming parser could
 * not simply take this reader's place.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/rules/QuarnXml.h"

namespace ch {

namespace {
// ASSERT needs a function that returns void, so a failure here is only recorded and the node may
// be null. Callers therefore assert the node before they use it.
XmlNodePtr parseOk(const std::string& text) {
    XmlParseResult r = XmlParser::parseXmlText(text);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.node;
}
}  // namespace

TEST(QuarnXml, SelfClosingElementWithBothQuoteKinds) {
    auto n = parseOk(R"(<unit r="r1_1" name='lion'/>)");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->name, "unit");
    EXPECT_EQ(n->attr("r"), "r1_1");
    EXPECT_EQ(n->attr("name"), "lion");
    EXPECT_FALSE(n->value.has_value());
    EXPECT_TRUE(n->child.empty());
    // Document order is kept.
    ASSERT_EQ(n->properties.size(), 2u);
    EXPECT_EQ(n->properties.entries()[0].first, "r");
    EXPECT_EQ(n->properties.entries()[1].first, "name");
}

TEST(QuarnXml, ChildrenInOrderAndWhitespaceIsNoValue) {
    auto n = parseOk("<root>\n  <a/>\n  <b></b>\n</root>");
    ASSERT_TRUE(n);
    // Text made only of blanks leaves the value absent, which is not the same as an empty string.
    EXPECT_FALSE(n->value.has_value());
    ASSERT_EQ(n->child.size(), 2u);
    EXPECT_EQ(n->child[0]->name, "a");
    EXPECT_EQ(n->child[1]->name, "b");
}

TEST(QuarnXml, TextOnBothSidesOfAChildIsAppendedWithItsWhitespace) {
    auto n = parseOk("<t> one <b>inner</b> two </t>");
    ASSERT_TRUE(n);
    // The pieces " one " and " two " are joined as they stand, hence the two blanks in the middle.
    // Where the child stood between them is not kept. The fallback "?" tells an absent value from
    // an empty one.
    EXPECT_EQ(n->value.value_or("?"), " one  two ");
    ASSERT_EQ(n->child.size(), 1u);
    EXPECT_EQ(n->child[0]->value.value_or("?"), "inner");
}

TEST(QuarnXml, DeclarationAndLaterTopLevelElementsAreDropped) {
    auto n = parseOk("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><x/></data><other/>");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->name, "data");
    EXPECT_EQ(n->child.size(), 1u);
}

TEST(QuarnXml, TextWithoutElementGivesNothing) {
    for (const char* text : {"", "   ", "just words", "a < b", "<?pi?>"}) {
        XmlParseResult r = XmlParser::parseXmlText(text);
        // Finding no element is not an error, so ok() alone does not allow the node to be
        // dereferenced.
        EXPECT_TRUE(r.ok()) << text;
        EXPECT_FALSE(r.node) << text;
    }
}

TEST(QuarnXml, CharacterReferences) {
    struct Case {
        const char* in;
        const char* want;
    };
    for (Case c : {
             Case{"&#x41;", "A"}, Case{"&#66;", "B"}, Case{"&quot;&apos;&gt;&lt;", "\"'><"},
             // "&amp;" is decoded last, so an escaped "&" before "amp;" decodes only once.
             Case{"&amp;amp;", "&amp;"}, Case{"&amp;lt;", "&lt;"},
             // Numeric references run first: a reference to "&" then "lt;" ends as "<".
             Case{"&#38;lt;", "<"}, Case{"&#x26;lt;", "<"},
             Case{"&nbsp;", "&nbsp;"},          // other named references stay
             Case{"&#;&#x;", "&#;&#x;"},        // no digits: not a reference
             Case{"&#xe9;", "\xe9"},            // one byte, as written
             Case{"&#x20AC;", "\xe2\x82\xac"},  // above 255: UTF-8
             Case{"&#99999999999999999999;", "&#99999999999999999999;"},
             Case{"caf\xc3\xa9", "caf\xc3\xa9"},  // UTF-8 passes through
         }) {
        // The order of the passes shows in the results: "&#38;lt;" first becomes "&lt;" and then
        // "<", while "&amp;lt;" stops at "&lt;" because nothing runs after the "&amp;" pass. The
        // long run of nines does not fit in 64 bits and has to stay as text instead of wrapping
        // round to some character.
        EXPECT_EQ(XmlParser::fromXmlString(c.in), c.want) << c.in;
    }
}

TEST(QuarnXml, Attributes) {
    XmlProperties p = XmlParser::parseArgs(R"( a="1" b='x "y"' c = "no" d="&lt;&amp;" ns:e="5" a="2" bad)");
    EXPECT_EQ(p.get("a"), "2");  // the later one wins but keeps its place
    EXPECT_EQ(p.get("b"), "x \"y\"");
    EXPECT_FALSE(p.has("c"));  // blanks around "=" are not allowed
    EXPECT_EQ(p.get("d"), "<&");
    EXPECT_EQ(p.get("e"), "5");  // only the run before "=" names it
    EXPECT_FALSE(p.has("ns:e"));
    EXPECT_FALSE(p.has("bad"));
    // The entries are a, b, d and e; the second a replaced a value and added none.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p.entries()[0].first, "a");
    EXPECT_EQ(p.get("missing", "fb"), "fb");

    // An unclosed quote gives nothing for that attribute but the scan goes on.
    XmlProperties q = XmlParser::parseArgs(R"(x="open y='1')");
    EXPECT_FALSE(q.has("x"));
    EXPECT_EQ(q.get("y"), "1");
}

// A literal ">" therefore can't stand in an attribute value; it has to be written as "&gt;".
TEST(QuarnXml, FirstGreaterThanEndsTheTagEvenInsideQuotes) {
    // The tag is <a t="1>: its quote never closes, so no attribute; 2"> is the element's text.
    auto n = parseOk(R"(<a t="1>2"></a>)");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->name, "a");
    EXPECT_FALSE(n->properties.has("t"));
    EXPECT_EQ(n->value.value_or(""), "2\">");
}

TEST(QuarnXml, HyphenEndsTheName) {
    auto n = parseOk(R"(<root><my-tag x="1"/></root>)");
    ASSERT_TRUE(n);
    ASSERT_EQ(n->child.size(), 1u);
    // The leftover "-tag" has no "=", so it is passed over and the attribute after it is still
    // read.
    EXPECT_EQ(n->child[0]->name, "my");
    EXPECT_EQ(n->child[0]->attr("x"), "1");
}

// Elements after the first top-level one are dropped from the tree but still checked for balance,
// which is why "<a/></b>" fails. For unclosed elements the message names the innermost one still
// open: b in "<a><b>", but a in "<a><b/>", where b closed itself.
TEST(QuarnXml, Errors) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (Case c : {
             Case{"<a><b></a>", "XmlParser: trying to close b with a"},
             Case{"</a>", "XmlParser: nothing to close with a"},
             Case{"<a/></b>", "XmlParser: nothing to close with b"},
             Case{"<a><b/>", "XmlParser: unclosed a"},
             Case{"<a><b>", "XmlParser: unclosed b"},
         }) {
        XmlParseResult r = XmlParser::parseXmlText(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error, c.message) << c.text;
        // An error leaves no partial tree behind.
        EXPECT_FALSE(r.node);
    }
}

// Gives each test a folder of its own, named after the process and the test, so that tests running
// side by side in several processes do not touch each other's files.
class QuarnXmlFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("quarnxml_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Creates dir_ on the way, which some tests write to directly.
        std::filesystem::create_directories(dir_ / "data");
        log_.setEcho(false);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) {
        // Inside a helper, ASSERT leaves only the helper; the calling test carries on after the
        // failure.
        ASSERT_TRUE(Files::writeFileAtomic((dir_ / name).string(), text));
    }

    std::filesystem::path dir_;
    Log log_;
    // The messages given to the replaced handler, in order; the size shows how often it was
    // called.
    std::vector<std::string> fatal_;
};

TEST_F(QuarnXmlFile, LoadsFromTheResourceFolder) {
    write("data/x.xml", "<data><race type=\"1\"/></data>");
    // The first folder does not exist, so the file can only come from the second.
    Files files("/nonexistent", dir_.string());
    XmlParser xml(log_, files, [this](const std::string& m) { fatal_.push_back(m); });
    auto n = xml.loadFile("data/x.xml");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->child[0]->attr("type"), "1");
    EXPECT_TRUE(fatal_.empty());
}

TEST_F(QuarnXmlFile, MissingFileLogsAndGivesNothing) {
    Files files("/nonexistent", dir_.string());
    XmlParser xml(log_, files, [this](const std::string& m) { fatal_.push_back(m); });
    // With loadFile a missing file is an ordinary outcome: one line in the log and a null node.
    // loadRequired treats the same case as fatal.
    EXPECT_FALSE(xml.loadFile("data/none.xml"));
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_TRUE(log_.contains("none.xml"));
    EXPECT_TRUE(fatal_.empty());
}

TEST_F(QuarnXmlFile, MalformedFileGoesToTheFatalHandler) {
    write("bad.xml", "<data><race></data>");
    Files files("/nonexistent", "/nonexistent");
    XmlParser xml(log_, files, [this](const std::string& m) { fatal_.push_back(m); });
    // Neither folder of files exists, so the one passed here is what finds the file. The recording
    // handler returns, so the loader has to go on and give null.
    EXPECT_FALSE(xml.loadFile("bad.xml", dir_.string()));
    ASSERT_EQ(fatal_.size(), 1u);
    EXPECT_EQ(fatal_[0], (dir_ / "bad.xml").string() + ": XmlParser: trying to close race with data");
}

TEST_F(QuarnXmlFile, DefaultFatalHandlerEndsTheProgramWithTheMessage) {
    write("bad.xml", "<data>");
    Files files("/nonexistent", dir_.string());
    // This style starts the test program again for the child, which runs SetUp under a process id
    // of its own and so gets another folder than the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The death test's own process made a folder of its own, and ends without a tear-down.
            static std::string childDir;
            childDir = dir_.string();
            std::atexit([] {
                // A handler for atexit can't capture, hence the static path, which is constructed
                // before the registration and so outlives the handler. The overload with an error
                // code does not throw; an exception leaving the handler would end the child
                // through std::terminate, not with exit code 1.
                std::error_code e;
                std::filesystem::remove_all(childDir, e);
            });
            Log log;
            XmlParser xml(log, files);
            xml.loadFile("bad.xml");
        },
        ::testing::ExitedWithCode(1), "XmlParser: unclosed data");
}

// The game's data: without it nothing can be played, so every way of not having it stops the
// start, with the file and what is wrong with it in the message.
TEST_F(QuarnXmlFile, ARequiredFileThatIsMissingEmptyOrBrokenStopsTheStart) {
    struct Case {
        const char* content;  // nullptr: no file; "/": a folder in its place
        const char* says;
    };
    for (Case c : {Case{nullptr, "No such file or directory"}, Case{"/", "not a regular file"},
                   Case{"", "the file is empty"}, Case{" \n\t", "the file is empty"},
                   Case{"just words", "holds no element"},
                   Case{"<data><race></data>", "XmlParser: trying to close race with data"}}) {
        SCOPED_TRACE(c.says);
        // Starting again from an empty folder keeps one case out of the next; the directory named
        // data.xml would otherwise block the file written after it.
        std::filesystem::remove_all(dir_ / "data");
        std::filesystem::create_directories(dir_ / "data");
        if (c.content && std::string(c.content) == "/") std::filesystem::create_directories(dir_ / "data/data.xml");
        else if (c.content) write("data/data.xml", c.content);
        Files files("/nonexistent", dir_.string());
        // The recorder is shared by the cases, and the size check below expects this case's
        // message alone.
        fatal_.clear();
        XmlParser xml(log_, files, [this](const std::string& m) { fatal_.push_back(m); });
        EXPECT_FALSE(xml.loadRequired("data/data.xml"));
        ASSERT_EQ(fatal_.size(), 1u);
        EXPECT_NE(fatal_[0].find((dir_ / "data/data.xml").string()), std::string::npos) << fatal_[0];
        EXPECT_NE(fatal_[0].find(c.says), std::string::npos) << fatal_[0];
    }
    // The same path with sound content must load, which shows that the failures above came from
    // the content and not from the setup.
    write("data/data.xml", "<data><race type=\"1\"/></data>");
    Files files("/nonexistent", dir_.string());
    fatal_.clear();
    XmlParser xml(log_, files, [this](const std::string& m) { fatal_.push_back(m); });
    EXPECT_TRUE(xml.loadRequired("data/data.xml"));
    EXPECT_TRUE(fatal_.empty());
}

}  // namespace ch

namespace ch {

TEST(QuarnXml, NestingPastTheDepthLimitStopsWithAMessage) {
    struct Case {
        size_t depth;
        bool ok;
    };
    // The limit itself is still allowed and one level more is refused. The last case goes far
    // beyond it and must end with the same message.
    for (Case c :
         {Case{XmlParser::kMaxDepth, true}, Case{XmlParser::kMaxDepth + 1, false}, Case{100000, false}}) {
        std::string text;
        for (size_t i = 0; i < c.depth; ++i) text += "<a>";
        for (size_t i = 0; i < c.depth; ++i) text += "</a>";
        XmlParseResult r = XmlParser::parseXmlText(text);
        EXPECT_EQ(r.ok(), c.ok) << c.depth;
        if (!c.ok) {
            // rfind from position 0 tests only the start of the text, so the limit in the message
            // can change without breaking this.
            EXPECT_EQ(r.error.rfind("XmlParser: a is nested deeper than", 0), 0u) << r.error;
        }
    }
}

TEST(QuarnXml, AVeryDeepTreeIsFreedWithoutRecursion) {
    // Built by hand because the parser refuses such depth. With plain nested destructors, each
    // node would free its child from within its own release, 300000 calls deep, which can exhaust
    // the stack.
    auto root = std::make_shared<XmlNode>();
    XmlNode* at = root.get();
    for (int i = 0; i < 300000; ++i) {
        at->child.push_back(std::make_shared<XmlNode>());
        at = at->child.back().get();
    }
    // A node still held elsewhere keeps its own children.
    XmlNodePtr kept = root->child[0]->child[0];
    // Frees the root and its child but has to stop at kept, which has a second owner; a release
    // that emptied every node it reached would leave kept without its child.
    root.reset();
    ASSERT_EQ(kept->child.size(), 1u);
    // Now the last owner goes, and the remaining 299998 levels below it are freed in turn.
    kept.reset();
    SUCCEED();
}

}  // namespace ch
