/*
 * Feeds small JSON frame tables to parseFrameTable and checks that one bad number rejects the
 * whole table, with a reason given and no frames left in the sheet.
 */
#include <gtest/gtest.h>

#include "engine/Texture.h"

namespace ch {
namespace {

TEST(FrameTable, NumbersOutsideTheIntRangeRejectTheTable) {
    struct Case {
        const char* text;
        bool ok;
    };
    // A float is accepted if it is whole, like 12.0, but 2.5 and a negative width are not. The
    // offset 4294967296 is 2 to the power 32, which would wrap to 0 in a 32-bit int.
    for (Case c : {
             Case{R"({"width":64,"height":32,"frames":[{"name":"a","x":1,"y":2,"w":3,"h":4}]})", true},
             Case{R"({"frames":[{"name":"a","x":12.0,"y":0,"w":3,"h":4}]})",
                  true},  // whole, written as float
             Case{R"({"frames":[{"name":"a","x":1e10,"y":0,"w":3,"h":4}]})", false},
             Case{R"({"frames":[{"name":"a","x":0,"y":-1e300,"w":3,"h":4}]})", false},
             Case{R"({"frames":[{"name":"a","x":0,"y":0,"w":2.5,"h":4}]})", false},
             Case{R"({"frames":[{"name":"a","x":0,"y":0,"w":-3,"h":4}]})", false},
             Case{R"({"frames":[{"name":"a","x":0,"y":0,"w":3,"h":4,"offX":4294967296}]})", false},
             Case{R"({"width":1e20,"frames":[]})", false},
         }) {
        ImageSheet sheet;
        std::string error;
        EXPECT_EQ(parseFrameTable(c.text, sheet, &error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            EXPECT_TRUE(sheet.frames.empty()) << c.text;
        }
    }
}

}  // namespace
}  // namespace ch
