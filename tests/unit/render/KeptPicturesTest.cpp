// Pictures no one holds stay a while for a return to their scene; those of a scene no one comes
// back to go as soon as they are let go, but for one the next scene asks for too.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace ch::test {
namespace {

namespace fs = std::filesystem;

TEST(KeptPictures, APictureLetGoStaysUnlessItsSceneIsNotComeBackTo) {
    const fs::path dir = fs::temp_directory_path() / ("crownhex-kept-" + std::to_string(::getpid()));
    fs::create_directories(dir / "res" / "image");
    SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(px, nullptr);
    SDL_FillRect(px, nullptr, 0xFF336699);
    ASSERT_EQ(IMG_SavePNG(px, (dir / "res" / "image" / "pic.png").string().c_str()), 0);
    SDL_FreeSurface(px);

    struct Case {
        const char* name;
        bool notComeBack;  // the scene holding it says so
        bool askedAgain;   // the next scene loads it before it is let go
        bool kept;
    };
    const Case cases[] = {
        {"a scene's picture", false, false, true},
        {"a scene no one comes back to", true, false, false},
        {"one the next scene shows too", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineConfig ec;
        ec.width = 320;
        ec.height = 180;
        ec.echoLog = false;
        ec.resDir = (dir / "res").string();
        ec.docsDir = (dir / "docs").string();
        Engine e(ec);
        auto im = e.newImage("image/pic.png", e.stage.get());
        std::weak_ptr<Texture> pic = im->texture;
        e.step();
        if (c.notComeBack) e.keepNoPicturesHeldNow();
        std::shared_ptr<Image> next;
        if (c.askedAgain) next = e.newImage("image/pic.png");
        next.reset();
        im->removeSelf();
        im.reset();
        for (int i = 0; i < 3; ++i) e.step();
        EXPECT_EQ(!pic.expired(), c.kept);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace ch::test
