// The generated pictures against the art tool's inventory, and the game's sources against it:
// a picture the code names but nobody draws fails here, listing the names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/artgen/Inventory.h"

namespace fs = std::filesystem;
using namespace ch::art;

namespace {

// Binary mode keeps the picture bytes unchanged. A file that can't be opened gives an empty
// string, which pictureSize answers with -1 x -1 and the JSON parser with a discarded document.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The -1 defaults mean "size not found". They can't match an inventory entry, whose sizes are
// checked to be above 0.
struct Size {
    int w = -1, h = -1;
};

// The caller makes sure that i + 1 is inside the string. The casts stop bytes above 0x7F from
// turning negative where char is signed; bytes 0x01 0x2C give 256 + 44 = 300.
int be16(const std::string& s, size_t i) {
    return (uint8_t(s[i]) << 8) | uint8_t(s[i + 1]);
}

// Width and height from the file's own header: PNG IHDR, or the JPEG start-of-frame marker.
Size pictureSize(const std::string& data) {
    // The first PNG byte isn't a letter, so the compare starts at 1. Width takes bytes 16 to 19
    // and height 20 to 23, hence the minimum of 24.
    if (data.size() >= 24 && data.compare(1, 3, "PNG") == 0) {
        auto be32 = [&](size_t i) { return (be16(data, i) << 16) | be16(data, i + 2); };
        return {be32(16), be32(20)};
    }
    if (data.size() > 4 && uint8_t(data[0]) == 0xFF && uint8_t(data[1]) == 0xD8) {
        // Skips the two-byte start marker; from here i stands on the 0xFF of a segment marker at
        // each turn.
        size_t i = 2;
        // The furthest byte read is i + 8, so this bound keeps the reads inside the data. Anything
        // but 0xFF at i ends the walk with no size found.
        while (i + 9 < data.size() && uint8_t(data[i]) == 0xFF) {
            uint8_t m = uint8_t(data[i + 1]);
            // C4, C8 and CC lie in the same range but don't start a frame: tables, a reserved code
            // and arithmetic coding settings.
            bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
            // Marker, segment length and sample precision take five bytes; then comes the height,
            // and only after it the width.
            if (sof) return {be16(data, i + 7), be16(data, i + 5)};
            // The stored length counts its own two bytes but not the marker's: a length of 16
            // moves i on by 18.
            i += 2 + be16(data, i + 2);
        }
    }
    return {};
}

std::string join(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += "\n  " + s;
    return out;
}

// Whole picture names written as one string literal in a source text.
std::vector<std::string> namedPictures(const std::string& text) {
    // Compiled once and kept for all calls. Both quotes must touch the name, so a name put
    // together from pieces doesn't match; group 1 is the name without the quotes.
    static const std::regex lit(
        R"re("((?:image|achievement/image|windows/image)/[A-Za-z0-9_./-]*\.(?:png|jpg))")re");
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), lit), end; it != end; ++it)
        out.push_back((*it)[1]);
    return out;
}

// The creature, crystal and spell sheets under image/units/ come from the unit sheet tool.
bool madeByUnitTool(const std::string& name) {
    // rfind with position 0 can only match at the start, so this is a prefix test. Names beginning
    // with HEX_ give false and must therefore be in the inventory.
    return name.rfind("image/units/", 0) == 0 && name.rfind("image/units/HEX_", 0) != 0;
}

}  // namespace

TEST(Pictures, InventoryHasUniquePathsAndFrameNames) {
    std::set<std::string_view> paths, frames;
    for (const Entry& e : kFiles) {
        EXPECT_TRUE(paths.insert(e.path).second) << "twice: " << e.path;
        EXPECT_GT(e.w, 0);
        EXPECT_GT(e.h, 0);
    }
    for (const Frame& f : kFrames) {
        EXPECT_TRUE(frames.insert(f.name).second) << "twice: " << f.name;
        if (f.srcW) {  // a trimmed rectangle lies inside its untrimmed size
            EXPECT_LE(f.offX + f.w, f.srcW) << f.name;
            EXPECT_LE(f.offY + f.h, f.srcH) << f.name;
        }
    }
    // A frame added to or dropped from kFrames changes this number, and with it the same number at
    // the end of AtlasFrameTablesHoldEveryFrame.
    EXPECT_EQ(frames.size(), 161u);
}

TEST(Pictures, EveryInventoryFileIsDrawnAtItsSize) {
    // Problems are collected first, so that one run lists every bad picture instead of stopping at
    // the first.
    std::vector<std::string> missing, wrong;
    for (const Entry& e : kFiles) {
        fs::path p = fs::path(CROWNHEX_RES_DIR) / std::string(e.path);
        if (!fs::exists(p)) {
            missing.push_back(std::string(e.path));
            continue;
        }
        Size s = pictureSize(readAll(p));
        if (s.w != e.w || s.h != e.h)
            wrong.push_back(std::string(e.path) + " is " + std::to_string(s.w) + "x" + std::to_string(s.h) +
                            ", want " + std::to_string(e.w) + "x" + std::to_string(e.h));
    }
    EXPECT_TRUE(missing.empty()) << "missing under " << CROWNHEX_RES_DIR << ":" << join(missing);
    EXPECT_TRUE(wrong.empty()) << "wrong size:" << join(wrong);
}

TEST(Pictures, NameScannerFindsOnlyWholeLiterals) {
    struct Case {
        const char* text;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {R"(addObj("image/gui/icoAtk.png"))", {"image/gui/icoAtk.png"}},
        {R"(f("achievement/image/page_l.png", "windows/image/btnOk.png"))",
         {"achievement/image/page_l.png", "windows/image/btnOk.png"}},
        // Built names are checked where they are built, not here.
        {R"("image/gui/level_" + std::to_string(i) + ".jpg")", {}},
        {R"("data/data.xml")", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(namedPictures(c.text), c.want) << c.text;
}

TEST(Pictures, EveryPictureTheGameNamesIsInTheInventory) {
    std::set<std::string> known;
    for (const Entry& e : kFiles) known.insert(std::string(e.path));
    std::vector<std::string> unknown;
    for (const char* dir : {"game", "app"}) {
        fs::path root = fs::path(CROWNHEX_SOURCE_DIR) / dir;
        if (!fs::exists(root)) continue;
        for (const auto& f : fs::recursive_directory_iterator(root)) {
            std::string ext = f.path().extension().string();
            if (!f.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            // Names from the unit sheet tool aren't in the inventory, so they are let through
            // here.
            for (const std::string& name : namedPictures(readAll(f.path())))
                if (!known.count(name) && !madeByUnitTool(name))
                    unknown.push_back(name + " (" + fs::relative(f.path(), CROWNHEX_SOURCE_DIR).string() +
                                      ")");
        }
    }
    EXPECT_TRUE(unknown.empty()) << "named in the sources but not drawn by tools/artgen:" << join(unknown);
}

TEST(Pictures, AtlasFrameTablesHoldEveryFrame) {
    // Counts over all the atlases together, so a frame whose atlas name matches none of them
    // leaves the total short at the end.
    size_t found = 0;
    for (const AtlasInfo& a : kAtlases) {
        std::string base = std::string(CROWNHEX_RES_DIR) + "/image/texture/" + std::string(a.name);
        // The last argument turns parse exceptions off: bad or empty text comes back as a
        // discarded value, which the next line tests.
        auto doc = nlohmann::json::parse(readAll(base + ".json"), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << base << ".json is missing or malformed";
        EXPECT_EQ(doc.value("image", ""), std::string(a.name) + ".png");
        EXPECT_EQ(doc.value("width", 0), a.w);
        EXPECT_EQ(doc.value("height", 0), a.h);
        ASSERT_TRUE(doc.contains("frames") && doc["frames"].is_array()) << a.name;
        std::vector<std::string> problems;
        for (const Frame& f : kFrames) {
            if (f.atlas != a.name) continue;
            // Points into doc, which must stay unchanged while hit is in use. The loop has no
            // break, so of two entries with the same name the later one counts.
            const nlohmann::json* hit = nullptr;
            for (const auto& e : doc["frames"])
                if (e.value("name", "") == f.name) hit = &e;
            if (!hit) {
                problems.push_back(std::string(f.name) + " not in the table");
                continue;
            }
            ++found;
            const auto& e = *hit;
            // The defaults are chosen to fail the checks below: a missing x or y reads as -1 and
            // leaves the sheet, and a missing w or h reads as 0, the wrong size.
            int x = e.value("x", -1), y = e.value("y", -1), w = e.value("w", 0), h = e.value("h", 0);
            if (w != f.w || h != f.h) problems.push_back(std::string(f.name) + " has the wrong size");
            if (x < 0 || y < 0 || x + w > a.w || y + h > a.h)
                problems.push_back(std::string(f.name) + " leaves the sheet");
            // Only frames with a srcW were trimmed. An offset of 0 is valid, so a missing one
            // reads as -1 to tell the two apart.
            if (f.srcW && (e.value("sourceW", 0) != f.srcW || e.value("sourceH", 0) != f.srcH ||
                           e.value("offX", -1) != f.offX || e.value("offY", -1) != f.offY))
                problems.push_back(std::string(f.name) + " lacks its untrimmed size");
        }
        EXPECT_TRUE(problems.empty()) << a.name << ":" << join(problems);
    }
    EXPECT_EQ(found, 161u);
}
