// Every mission marker of the desktop map stands on land: the picture under its foot is not sea
// (and so not the compass rose, which is painted on the sea).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/campaign/ScreenMap.h"
#include "game/shell/Main.h"
#include "tests/unit/shell/TestGame.h"

namespace ch {
void registerScenes(Director& d);
}

namespace ch::test {
namespace {

// The sea and its wave marks are blue well above red; every land colour of the map is not.
bool isSea(Uint8 r, Uint8 g, Uint8 b) {
    return b > r + 45 && b > g + 10;
}

struct Pixels {
    SDL_Surface* s;
    bool at(double u, double v, Uint8& r, Uint8& g, Uint8& b) const {
        const int x = int(u), y = int(v);
        if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return false;
        Uint32 px = 0;
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
        std::memcpy(&px, row, s->format->BytesPerPixel);
        Uint8 a;
        SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
        return true;
    }
};

TEST(MapMarkers, DesktopMarkersStandOnLand) {
    for (const char* race : {"1", "2", "3"}) {
        TestGame t("windows", 1280, 720, true);  // debug: every marker open and drawn
        registerScenes(t.game->director);
        t.game->start();
        t.waitMs(800);
        t.game->setRace(race);
        t.game->show_fade_gfx([&t] { t.game->director.changeScene("ScreenMap"); });
        t.waitMs(900);
        auto* map = dynamic_cast<ScreenMap*>(t.game->director.getCurrHandler());
        ASSERT_TRUE(map) << race;
        auto pic = as<Image>(map->view->find("mapPicture"));
        ASSERT_TRUE(pic && pic->texture) << race;
        SDL_Surface* surface = pic->texture->surface();
        ASSERT_TRUE(surface);
        SDL_LockSurface(surface);
        Pixels px{surface};
        std::vector<std::string> wet;
        for (const auto& mk : map->markers()) {
            if (!mk->isVisible || !mk->body) continue;
            const Bounds b = mk->body->contentBounds();
            // The flag's foot and a little to each side of it.
            const double fy = b.yMax - (b.yMax - b.yMin) * 0.2;
            for (double fx : {b.cx() - (b.xMax - b.xMin) * 0.2, b.cx(), b.cx() + (b.xMax - b.xMin) * 0.2}) {
                double lx, ly;
                if (!pic->contentToLocal(fx, fy, lx, ly)) continue;
                // Local coordinates are centred on the picture; the surface counts from its corner.
                const double u = (lx + pic->w / 2) * surface->w / pic->w,
                             v = (ly + pic->h / 2) * surface->h / pic->h;
                Uint8 r, g, bl;
                if (px.at(u, v, r, g, bl) && isSea(r, g, bl)) {
                    wet.push_back(mk->id + " at " + std::to_string(int(u)) + "," + std::to_string(int(v)));
                    break;
                }
            }
        }
        SDL_UnlockSurface(surface);
        EXPECT_TRUE(wet.empty()) << "race " << race
                                 << ": markers on water: " << ::testing::PrintToString(wet);
    }
}

}  // namespace
}  // namespace ch::test
