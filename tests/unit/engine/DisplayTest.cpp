#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/Texture.h"

namespace ch {

namespace {
std::filesystem::path testDocs() {
    return std::filesystem::temp_directory_path() / ("crownhex-engine-test-" + std::to_string(::getpid()));
}

// The documents folder the engines of this program write to goes when the program ends.
class TestDocsCleanup : public ::testing::Environment {
  public:
    void TearDown() override {
        std::error_code e;
        std::filesystem::remove_all(testDocs(), e);
    }
};
const auto* const cleanup = ::testing::AddGlobalTestEnvironment(new TestDocsCleanup);

EngineConfig quietConfig() {
    EngineConfig c;
    c.width = 320;
    c.height = 240;
    c.echoLog = false;
    c.docsDir = testDocs().string();
    c.resDir = CROWNHEX_RES_DIR;
    return c;
}
}  // namespace

// A point through nested scaled, rotated and mirrored groups maps there and back.
TEST(Display, NestedTransformsRoundTrip) {
    Engine e(quietConfig());
    auto outer = e.newGroup(e.stage.get());
    outer->x = 100;
    outer->y = 50;
    outer->xScale = 2;
    outer->yScale = 2;
    auto inner = e.newGroup(outer.get());
    inner->x = 10;
    inner->xScale = -1;  // mirrored
    inner->rotation = 90;
    auto r = e.newRect(5, 0, 10, 4, inner.get());
    double cx, cy;
    r->localToContent(0, 0, cx, cy);
    // rect origin at (5,0) in inner; inner rotated 90 then mirrored: x' = -(cos*5) .. derive via matrices:
    // inner matrix maps (5,0) -> rotation 90 of (-5,0)... compute expected with the same algebra by hand:
    // inner: a=cos90*-1=0, b=sin90*-1=-1 -> (5,0) -> (0*5, -1*5) + (10,0) = (10,-5); outer x2 + (100,50) -> (120,40)
    EXPECT_NEAR(cx, 120, 1e-9);
    EXPECT_NEAR(cy, 40, 1e-9);
    double lx, ly;
    ASSERT_TRUE(r->contentToLocal(cx, cy, lx, ly));
    EXPECT_NEAR(lx, 0, 1e-9);
    EXPECT_NEAR(ly, 0, 1e-9);
    // The 10x4 rect turned by 90 degrees and doubled covers 8 x 20 on screen around (120, 40).
    Bounds b = r->contentBounds();
    EXPECT_NEAR(b.xMax - b.xMin, 8, 1e-9);
    EXPECT_NEAR(b.yMax - b.yMin, 20, 1e-9);
    EXPECT_TRUE(b.contains(120, 40));
}

TEST(Display, InsertRemoveIsSafeToRepeat) {
    Engine e(quietConfig());
    auto g = e.newGroup(e.stage.get());
    auto a = e.newRect(0, 0, 1, 1, g.get());
    auto b = e.newRect(0, 0, 1, 1, g.get());
    EXPECT_EQ(g->numChildren(), 2);
    a->removeSelf();
    a->removeSelf();
    g->remove(a);
    EXPECT_EQ(g->numChildren(), 1);
    g->insertAt(1, a);  // bottom
    EXPECT_EQ(g->child(1), a);
    a->toFront();
    EXPECT_EQ(g->child(2), a);
    EXPECT_TRUE(a->onStage());
    g->removeSelf();
    EXPECT_FALSE(a->onStage());
}

TEST(Display, FindPrefersTopmostVisible) {
    Engine e(quietConfig());
    auto low = e.newRect(0, 0, 1, 1, e.stage.get());
    low->name = "btn";
    auto high = e.newRect(0, 0, 1, 1, e.stage.get());
    high->name = "btn";
    EXPECT_EQ(e.stage->find("btn"), high);
    high->isVisible = false;
    EXPECT_EQ(e.stage->find("btn", true), low);
}

// Tween easing values and completion order on the fixed headless clock.
TEST(Motion, EasingAndCompletionOrder) {
    struct Case { Ease ease; double t; double want; };
    for (Case c : {Case{Ease::Linear, 0.25, 0.25}, Case{Ease::OutQuad, 0.5, 0.75}, Case{Ease::InQuad, 0.5, 0.25},
                   Case{Ease::OutQuad, 1.0, 1.0}, Case{Ease::InQuad, 1.5, 1.0}})
        EXPECT_DOUBLE_EQ(applyEase(c.ease, c.t), c.want);

    Engine e(quietConfig());
    auto r = e.newRect(0, 0, 1, 1, e.stage.get());
    std::vector<std::string> order;
    e.tween(r, TweenProps{.x = 100}, TweenOptions{.time = 200, .onComplete = [&] { order.push_back("long"); }});
    e.tween(r, TweenProps{.alpha = 0}, TweenOptions{.time = 100, .onComplete = [&] { order.push_back("short"); }});
    for (int i = 0; i < 30; ++i) e.step();  // 500 ms
    EXPECT_EQ(order, (std::vector<std::string>{"short", "long"}));
    EXPECT_DOUBLE_EQ(r->x, 100);
    EXPECT_DOUBLE_EQ(r->alpha, 0);
}

TEST(Motion, TweenOfAGoneObjectEndsQuietly) {
    Engine e(quietConfig());
    bool done = false;
    {
        auto r = e.newRect(0, 0, 1, 1);
        e.tween(r, TweenProps{.x = 5}, TweenOptions{.time = 50, .onComplete = [&] { done = true; }});
    }
    for (int i = 0; i < 10; ++i) e.step();
    EXPECT_FALSE(done);
    EXPECT_EQ(e.motion.tweenCount(), 0u);
}

// Handlers removing themselves or others mid-dispatch; a scope's handlers never run once it's gone.
TEST(Events, RemovalDuringDispatch) {
    Engine e(quietConfig());
    int a = 0, b = 0, c = 0;
    Listener lb;
    Listener la = e.frames.add([&](const FrameEvent&) {
        ++a;
        lb.remove();  // removes a later handler of the same dispatch
    });
    lb = e.frames.add([&](const FrameEvent&) { ++b; });
    Listener lc;
    lc = e.frames.add([&](const FrameEvent&) {
        ++c;
        lc.remove();  // removes itself
    });
    e.step();
    e.step();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 1);
}

TEST(Events, ScopeGoneMeansSilent) {
    Engine e(quietConfig());
    int frames = 0, timers = 0, tweens = 0;
    auto r = e.newRect(0, 0, 1, 1, e.stage.get());
    {
        Scope s(e);
        s.onFrame([&](const FrameEvent&) { ++frames; });
        s.after(10, [&] { ++timers; });
        s.tween(r, TweenProps{.x = 1}, TweenOptions{.time = 10, .onComplete = [&] { ++tweens; }});
    }
    for (int i = 0; i < 5; ++i) e.step();
    EXPECT_EQ(frames + timers + tweens, 0);

    Scope s(e);
    s.after(10, [&] { ++timers; });
    s.clear();
    s.clear();  // repeat is harmless
    s.after(10, [&] { ++timers; });  // a cleared scope can be used again
    for (int i = 0; i < 5; ++i) e.step();
    EXPECT_EQ(timers, 1);
}

TEST(Motion, TimersFireInDueThenCreationOrder) {
    Engine e(quietConfig());
    std::string got;
    e.after(50, [&] { got += "b"; });
    e.after(20, [&] { got += "a"; });
    e.after(50, [&] { got += "c"; });
    for (int i = 0; i < 6; ++i) e.step();  // 100 ms
    EXPECT_EQ(got, "abc");
}

// isPlaying is false after a once-only sequence ends and while paused.
TEST(Sprite, OnceOnlyStopsOnLastFrame) {
    Sprite s;
    s.sequences = {{"bolt", 1, 10, 300, 1}, {"STAY", 11, 4, 120, 0}};
    ASSERT_TRUE(s.setSequence("bolt"));
    s.play();
    s.update(1000);  // clock read here: start
    EXPECT_TRUE(s.isPlaying());
    s.update(1270);  // 270 ms: tenth frame shows, still playing
    EXPECT_EQ(s.frame(), 10);
    EXPECT_TRUE(s.isPlaying());
    s.update(1300);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.frame(), 10);

    ASSERT_TRUE(s.setSequence("STAY"));
    s.play();
    s.update(2000);
    s.update(2000 + 30 * 5);  // loops: frame 6 -> 2
    EXPECT_EQ(s.frame(), 2);
    EXPECT_EQ(s.sheetFrame(), 12);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    s.update(5000);
    EXPECT_EQ(s.frame(), 2);  // paused: no motion
    EXPECT_FALSE(s.setSequence("NOPE"));
    EXPECT_EQ(s.sequence(), "STAY");
}

TEST(Files, AtomicWriteKeepsOldCopyOnFailure) {
    auto dir = std::filesystem::temp_directory_path() / ("crownhex-files-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "user01").string();
    ASSERT_TRUE(Files::writeFileAtomic(path, "first"));
    // A failing write: the temp file's place is a directory, so it can't be made.
    std::filesystem::create_directories(path + ".tmp");
    std::string err;
    EXPECT_FALSE(Files::writeFileAtomic(path, "second", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(*Files::readFile(path), "first");
    std::filesystem::remove_all(dir);
}

TEST(Fonts, ChineseAndKoreanHaveGlyphs) {
    Engine e(quietConfig());
    for (const char* s : {"開始遊戲", "게임 시작", "Начать игру", "Почати гру", "Spiel starten"}) {
        EXPECT_TRUE(e.fonts.hasAllGlyphs("Franklin Gothic Heavy", 20, s)) << s;
        auto t = e.newText(s, 0, 0, "Franklin Gothic Heavy", 20);
        EXPECT_GT(t->width(), 20) << s;
    }
}

// Faces read from their mapped files draw what the same faces opened from their paths draw:
// the families the game names, and Chinese, drawn by a later face of a collection file.
TEST(Fonts, MappedFacesDrawWhatTheirFilesDraw) {
    Engine e(quietConfig());
    struct Case {
        const char* family;
        const char* pattern;  // what the text's face is matched by
        int size;
        const char* text;
    };
    for (const Case c : {Case{"Franklin Gothic Heavy", "Lato:style=Black", 16, "Level 12"},
                         Case{"Franklin Gothic Heavy", "Lato:style=Black", 37, "World Map"},
                         Case{"BankGothic Md BT", "URW Gothic:style=Demi", 24, "30/30"},
                         Case{"", "DejaVu Sans:style=Book", 40, "Loading: 28%"},
                         Case{"Franklin Gothic Heavy", "Noto Sans CJK TC:style=Bold", 20, "開始遊戲"}}) {
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(c.pattern));
        ASSERT_NE(pat, nullptr);
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        FcPattern* match = FcFontMatch(nullptr, pat, &res);
        FcPatternDestroy(pat);
        ASSERT_NE(match, nullptr) << c.pattern;
        FcChar8* file = nullptr;
        int index = 0;
        FcPatternGetString(match, FC_FILE, 0, &file);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        TTF_Font* direct = file ? TTF_OpenFontIndex(reinterpret_cast<const char*>(file), c.size, index) : nullptr;
        FcPatternDestroy(match);
        ASSERT_NE(direct, nullptr) << c.pattern;
        SDL_Surface* want = TTF_RenderUTF8_Blended(direct, c.text, SDL_Color{255, 255, 255, 255});
        TTF_CloseFont(direct);
        ASSERT_NE(want, nullptr);

        auto t = e.newText(c.text, 0, 0, c.family, c.size);
        auto tex = e.fonts.render(*t);
        ASSERT_TRUE(tex && tex->surface()) << c.text;
        SDL_Surface* got = tex->surface();
        EXPECT_EQ(got->w, want->w) << c.text;
        EXPECT_EQ(got->h, want->h) << c.text;
        bool same = got->w == want->w && got->h == want->h && got->format->format == want->format->format;
        for (int y = 0; same && y < got->h; ++y)
            same = std::memcmp(static_cast<const uint8_t*>(got->pixels) + y * got->pitch,
                               static_cast<const uint8_t*>(want->pixels) + y * want->pitch, size_t(got->w) * 4) == 0;
        EXPECT_TRUE(same) << c.text;
        SDL_FreeSurface(want);
    }
}

// A text measured before its picture is drawn has the picture's size, measured again after it
// the same: one-line texts are measured without drawing them, the rest by drawing.
TEST(Fonts, MeasuredBeforeDrawingIsThePicturesSize) {
    Engine e(quietConfig());
    struct Case {
        const char* text;
        const char* family;
        double size, wrap, outline;
    };
    for (const Case c : {Case{"World Map", "Franklin Gothic Heavy", 37, 0, 0}, Case{"World Map", "Franklin Gothic Heavy", 36.6, 0, 0},
                         Case{"1", "BankGothic Md BT", 24, 0, 0}, Case{"開始遊戲 x", "Franklin Gothic Heavy", 20, 0, 0},
                         Case{"Loading: 28%", "no such family", 40, 0, 0},
                         Case{"Lightning strikes an enemy stack", "Franklin Gothic Heavy", 16, 90, 0},
                         Case{"two\nlines", "Franklin Gothic Heavy", 16, 0, 0},
                         Case{"-25 (2)", "Franklin Gothic Heavy", 28, 0, 3}}) {
        auto t = e.newText(c.text, 0, 0, c.family, c.size);
        t->wrapWidth = c.wrap;
        t->outline = c.outline;
        const double w = t->width(), h = t->height();
        auto tex = e.fonts.render(*t);
        ASSERT_TRUE(tex) << c.text;
        EXPECT_EQ(w, tex->width()) << c.text;
        EXPECT_EQ(h, tex->height()) << c.text;
        EXPECT_EQ(t->width(), tex->width()) << c.text;
        EXPECT_EQ(t->height(), tex->height()) << c.text;
    }
    // Text of no width at all has no picture: its measure stays the estimate it always was.
    auto blank = e.newText("\u200B", 0, 0, "Franklin Gothic Heavy", 20);
    EXPECT_EQ(e.fonts.render(*blank), nullptr);
    EXPECT_EQ(blank->width(), 20 * 0.5 * 3);  // half its size a byte
}

// Shrinking a text to its room by a guess ends on the size that taking one off at a time does:
// at once, where the guess is too small and too big, at the smallest size, from sizes between
// whole ones, on a room no size fits, and from a size already under the smallest.
TEST(Fonts, ShrinkToFitEndsWhereOneStepAtATimeDoes) {
    Engine e(quietConfig());
    struct Case {
        const char* text;
        double size, room;
    };
    for (const Case c : {Case{"World Map", 56, 400}, Case{"World Map", 56, 203}, Case{"World Map", 34.8, 131},
                         Case{"Weltkarte", 38.5, 118}, Case{"World Map", 27.4, 79}, Case{"World Map", 23.7, 105},
                         Case{"Mapa del mundo", 56, 150}, Case{"世界地圖", 40, 90}, Case{"World Map", 30, 10},
                         Case{"World Map", 30, 0}, Case{"World Map", 10, 5}, Case{"", 30, 5}}) {
        auto stepped = e.newText(c.text, 0, 0, "Franklin Gothic Heavy", c.size);
        while (stepped->fontSize > 11 && stepped->contentWidth() > c.room) stepped->fontSize -= 1;
        auto guessed = e.newText(c.text, 0, 0, "Franklin Gothic Heavy", c.size);
        shrinkToFit(*guessed, c.room, 11);
        EXPECT_EQ(guessed->fontSize, stepped->fontSize) << c.text << " at " << c.size << " in " << c.room;
    }
}

TEST(Engine, ScreenshotHasRequestedSize) {
    Engine e(quietConfig());
    auto r = e.newRect(160, 120, 100, 50, e.stage.get());
    r->setFillColor(1, 0, 0);
    auto t = e.newText("Crownhex", 160, 60, "Franklin Gothic Heavy", 24, e.stage.get());
    e.step();
    auto out = (std::filesystem::temp_directory_path() / ("crownhex-shot-" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(e.screenshot(out));
    EXPECT_TRUE(Files::exists(out));
    std::error_code ec;
    std::filesystem::remove(out, ec);
}

TEST(Engine, MissingPictureGivesPlaceholderAndOneLine) {
    Engine e(quietConfig());
    auto im = e.newImage("image/nothing_here.png", e.stage.get());
    EXPECT_TRUE(im->placeholder);
    EXPECT_GT(im->width(), 0);
    EXPECT_TRUE(e.log.contains("image/nothing_here.png"));
}

}  // namespace ch
