// Pictures no one holds stay a while for a return to their scene; those of a scene no one comes
// back to go as soon as they are let go, but for one the next scene asks for too.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/Renderer.h"

namespace ch::test {
namespace {

namespace fs = std::filesystem;

// A headless game of the pictures under dir/res.
EngineConfig configFor(const fs::path& dir) {
    EngineConfig ec;
    ec.width = 320;
    ec.height = 240;
    ec.echoLog = false;
    ec.resDir = (dir / "res").string();
    ec.docsDir = (dir / "docs").string();
    return ec;
}

// A picture file of a pattern with no two rows or columns alike.
void writePattern(const fs::path& file, int w, int h) {
    SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(px, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<uint32_t*>(px->pixels)[y * px->pitch / 4 + x] = 0xFF000000u | uint32_t(x * 0x10203 + y * 0x30201);
    ASSERT_EQ(IMG_SavePNG(px, file.string().c_str()), 0);
    SDL_FreeSurface(px);
}

bool samePixels(const std::string& a, const std::string& b) {
    SDL_Surface* sa = IMG_Load(a.c_str());
    SDL_Surface* sb = IMG_Load(b.c_str());
    bool same = sa && sb && sa->w == sb->w && sa->h == sb->h && sa->pitch == sb->pitch &&
                sa->format->format == sb->format->format &&
                std::memcmp(sa->pixels, sb->pixels, size_t(sa->pitch) * size_t(sa->h)) == 0;
    if (sa) SDL_FreeSurface(sa);
    if (sb) SDL_FreeSurface(sb);
    return same;
}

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
        bool notComeBack;   // the scene that asked for it says so
        bool askedBefore;   // asked for by the scene before it
        bool letGoBefore;   // let go before the scene says so
        bool askedAgain;    // the next scene loads it before it is let go
        bool kept;
    };
    const Case cases[] = {
        {"a scene's picture", false, false, false, false, true},
        {"a scene no one comes back to", true, false, false, false, false},
        {"one it let go before its end", true, false, true, false, false},
        {"one the scene before it let go", true, true, true, false, true},
        {"one the next scene shows too", true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e(configFor(dir));
        const int64_t first = e.frameNumber();
        auto im = e.newImage("image/pic.png", e.stage.get());
        std::weak_ptr<Texture> pic = im->texture;
        e.step();
        const int64_t built = c.askedBefore ? e.frameNumber() : first;  // the scene's first frame
        if (c.letGoBefore) {
            im->removeSelf();
            im.reset();
        }
        e.step();
        if (c.notComeBack) e.keepNoPicturesHeldNow(built);
        std::shared_ptr<Image> next;
        if (c.askedAgain) next = e.newImage("image/pic.png");
        next.reset();
        if (im) im->removeSelf();
        im.reset();
        for (int i = 0; i < 3; ++i) e.step();
        EXPECT_EQ(!pic.expired(), c.kept);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A big picture drawn at another size than its file's is kept once, as its copy at that size;
// drawn at yet another size it comes back from its file, and every frame shows what a fresh
// game shows.
TEST(KeptPictures, AScaledCopyStandsForItsPictureUntilAnotherSizeIsDrawn) {
    const fs::path dir = fs::temp_directory_path() / ("crownhex-stand-" + std::to_string(::getpid()));
    fs::create_directories(dir / "res" / "image");
    writePattern(dir / "res" / "image" / "big.png", 300, 300);

    // The screenshot of the picture at `side` pixels a side, as a fresh game draws it.
    auto freshShot = [&](int side, const std::string& name) {
        Engine e(configFor(dir));
        auto im = e.newImage("image/big.png", e.stage.get(), side, side);
        im->x = 160;
        im->y = 120;
        const std::string shot = (dir / name).string();
        EXPECT_TRUE(e.screenshot(shot));
        return shot;
    };

    Engine e(configFor(dir));
    auto im = e.newImage("image/big.png", e.stage.get(), 150, 150);
    im->x = 160;
    im->y = 120;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            e.step();
            e.draw();
        }
    };
    frames(20);
    EXPECT_EQ(e.textureBytes(), size_t(150 * 150 * 4));  // the copy alone
    ASSERT_TRUE(e.screenshot((dir / "small.png").string()));
    EXPECT_TRUE(samePixels((dir / "small.png").string(), freshShot(150, "fresh150.png")));

    im->w = im->h = 200;
    frames(1);
    EXPECT_EQ(e.textureBytes(), size_t(300 * 300 * 4));
    ASSERT_TRUE(e.screenshot((dir / "bigger.png").string()));
    EXPECT_TRUE(samePixels((dir / "bigger.png").string(), freshShot(200, "fresh200.png")));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A picture drawn through its copy and at another size too keeps, once only kept for a return,
// the copy standing for it and not its pixels decoded again; shown again both ways it comes back
// as a fresh game shows it.
TEST(KeptPictures, AKeptPictureKeepsOnlyTheCopyStandingForIt) {
    const fs::path dir = fs::temp_directory_path() / ("crownhex-keptcopy-" + std::to_string(::getpid()));
    fs::create_directories(dir / "res" / "image");
    writePattern(dir / "res" / "image" / "big.png", 300, 300);
    auto place = [](Engine& e, int side, double x) {
        auto im = e.newImage("image/big.png", e.stage.get(), side, side);
        im->x = x;
        im->y = 120;
        return im;
    };
    Engine fresh(configFor(dir));
    place(fresh, 150, 90);
    place(fresh, 120, 240);
    ASSERT_TRUE(fresh.screenshot((dir / "fresh.png").string()));

    Engine e(configFor(dir));
    e.drawEachStep = true;  // the window loop's frames
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) e.step();
    };
    // Frames of the window loop till a picture left for later has come (its decoding takes
    // real time), and a few more.
    auto arrive = [&] {
        for (int i = 0; i < 2000 && e.renderer()->lastLate() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            e.step();
        }
        frames(30);
    };
    auto small = place(e, 150, 90);
    e.step();
    arrive();
    std::shared_ptr<Texture> tex = small->texture;
    ASSERT_TRUE(tex->standsAsCopy());
    auto smaller = place(e, 120, 240);
    e.step();
    arrive();
    small->removeSelf();
    smaller->removeSelf();
    small.reset();
    smaller.reset();
    std::weak_ptr<Texture> kept = tex;
    tex.reset();
    frames(30);
    ASSERT_FALSE(kept.expired());
    EXPECT_TRUE(kept.lock()->standsAsCopy());
    EXPECT_EQ(kept.lock()->surface(), nullptr);
    small = place(e, 150, 90);
    smaller = place(e, 120, 240);
    frames(30);
    ASSERT_TRUE(e.screenshot((dir / "again.png").string()));
    EXPECT_TRUE(samePixels((dir / "again.png").string(), (dir / "fresh.png").string()));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A scene no one comes back to lets its pictures go in the step that builds the next scene,
// though the last frame drew them, before the next scene's are decoded; the frame after shows
// what a fresh game shows.
TEST(KeptPictures, AGoneScenesPicturesGoInTheStepThatBuildsTheNext) {
    const fs::path dir = fs::temp_directory_path() / ("crownhex-gone-" + std::to_string(::getpid()));
    fs::create_directories(dir / "res" / "image");
    writePattern(dir / "res" / "image" / "old.png", 320, 240);
    writePattern(dir / "res" / "image" / "next.png", 200, 100);
    auto show = [](Engine& e, const char* path) {
        auto im = e.newImage(path, e.stage.get());
        im->x = 160;
        im->y = 120;
        return im;
    };
    Engine fresh(configFor(dir));
    show(fresh, "image/next.png");
    ASSERT_TRUE(fresh.screenshot((dir / "fresh.png").string()));

    Engine e(configFor(dir));
    e.drawEachStep = true;  // the window loop's frames
    auto old = show(e, "image/old.png");
    e.draw();
    e.step();
    std::weak_ptr<Texture> gone = old->texture;
    e.keepNoPicturesHeldNow();
    old->removeSelf();
    old.reset();
    e.sceneGone();
    auto next = show(e, "image/next.png");
    e.step();
    EXPECT_TRUE(gone.expired());
    ASSERT_TRUE(e.screenshot((dir / "shown.png").string()));
    EXPECT_TRUE(samePixels((dir / "shown.png").string(), (dir / "fresh.png").string()));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace ch::test
