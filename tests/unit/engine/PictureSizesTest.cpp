#include <gtest/gtest.h>

#include <string>

#include "engine/Decoder.h"
#include "engine/PictureSizes.h"

namespace ch {

// The sizes read ahead are found by the resource paths the scenes ask for, PNG and JPEG alike,
// and are the sizes their headers give; what is no picture of the resources is not found, so
// its size is read from its file as before.
TEST(PictureSizes, FoundByTheScenesResourcePaths) {
    PictureSizes sizes(CROWNHEX_RES_DIR);
    sizes.wait();
    for (const char* path : {"image/gui/bgScreen.jpg", "image/buttons/btnText.png", "image/windows/wndMap.png"}) {
        int w = 0, h = 0, wantW = 0, wantH = 0;
        ASSERT_TRUE(Decoder::peekSize(std::string(CROWNHEX_RES_DIR) + "/" + path, wantW, wantH)) << path;
        ASSERT_TRUE(sizes.find(path, w, h)) << path;
        EXPECT_EQ(w, wantW) << path;
        EXPECT_EQ(h, wantH) << path;
    }
    int w = 0, h = 0;
    for (const char* path : {"image/gui/nothing_here.png", "data.xml", "/image/gui/bgScreen.jpg"})
        EXPECT_FALSE(sizes.find(path, w, h)) << path;
}

}  // namespace ch
