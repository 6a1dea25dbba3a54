// artgen RESDIR: draws every picture of the inventory, packs the five atlases with their frame
// tables and makes contact sheets for review under RESDIR/contact/.
#include <SDL_image.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/artgen/Atlas.h"
#include "tools/artgen/Inventory.h"
#include "tools/artgen/Mock.h"
#include "tools/artgen/Painters.h"

namespace fs = std::filesystem;

namespace ch::art {

// Turns the inventory tables into image files in three phases, with a join between them. File
// pictures and atlases are rendered first on parallel threads, and all of it goes through
// render(), which calls paint() to pick a painter family by kind, with paintGui() taking the kinds
// not named here. The finished pictures stay in memory under shared ownership, so the contact
// sheets and then the mock screens reuse them without drawing again. Picture and atlas errors are
// printed and remembered while the rest carries on, and decide the exit code at the end.
void paint(cairo_t* cr, Kind kind, std::string_view key, int arg, double w, double h) {
    switch (kind) {
        case Kind::Terrain:
        case Kind::MenuBg:
        case Kind::ScreenBg:
        case Kind::MapOld:
        case Kind::MapNew:
        case Kind::MissionPic:
        case Kind::Decor:
        case Kind::Spell:
        case Kind::Skill:
        case Kind::Particle:
            paintWorld(cr, kind, key, arg, w, h);
            break;
        case Kind::Portrait:
        case Kind::Head:
        case Kind::Avatar:
            paintCreature(cr, kind, key, arg, w, h);
            break;
        case Kind::Gui:
            paintGuiFrame(cr, key, arg, w, h);
            break;
        default:
            paintGui(cr, kind, key, arg, w, h);
            break;
    }
}

namespace {

using Surface = std::shared_ptr<cairo_surface_t>;

// The shared pointer carries cairo_surface_destroy, so a picture is freed when its last holder
// lets go. On failure cairo returns a surface in an error state, not null, which blank() catches
// by its status.
Surface makeSurface(int w, int h) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
}

Surface render(Kind kind, std::string_view key, int arg, int w, int h, bool opaque) {
    Surface s = makeSurface(w, h);
    cairo_t* cr = cairo_create(s.get());
    // JPEG has no alpha channel, so those pictures get a solid black ground first; others start
    // fully transparent, as cairo clears a new image surface.
    if (opaque) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    paint(cr, kind, key, arg, w, h);
    cairo_destroy(cr);
    // blank() and writeJpeg() read the pixel memory directly, so pending drawing has to be flushed
    // into it first.
    cairo_surface_flush(s.get());
    return s;
}

// A painter that knows no way to draw a picture leaves it blank (clear, or black on an opaque
// ground); such a picture must stop the build rather than ship invisible.
bool blank(cairo_surface_t* s, bool opaque) {
    // A surface in an error state counts as blank, and returning here also keeps the loop away
    // from pixel data that may not exist.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return true;
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y) {
        // The stride is in bytes and may exceed 4 * w, so the row is found in bytes before the
        // cast to 32-bit pixels. On an opaque ground alpha is ignored: 0xff000000 is still blank,
        // 0xff000001 is drawn. On a clear ground alpha alone decides, so there a black pixel with
        // alpha counts as drawn. The first drawn pixel ends the search.
        const auto* row = reinterpret_cast<const uint32_t*>(d + size_t(y) * stride);
        for (int x = 0; x < w; ++x)
            if (opaque ? (row[x] & 0xffffffu) != 0 : (row[x] >> 24) != 0) return false;
    }
    return true;
}

// The match is case-sensitive and needs something before the extension: "a.jpg" passes, ".jpg"
// alone does not. The answer picks both the black ground in render() and the format in save(), so
// the two agree.
bool isJpeg(std::string_view path) {
    return path.size() > 4 && path.substr(path.size() - 4) == ".jpg";
}

bool writeJpeg(cairo_surface_t* s, const std::string& path) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // The SDL surface borrows cairo's pixels without copying, so s must outlive it and
    // SDL_FreeSurface leaves them alone. Both formats are native-endian 32-bit words with alpha on
    // top, so no conversion is needed; cairo's premultiplied colours equal plain ones because
    // these pictures are opaque.
    SDL_Surface* sdl =
        SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(s), w, h, 32,
                                           cairo_image_surface_get_stride(s), SDL_PIXELFORMAT_ARGB8888);
    if (!sdl) return false;
    bool ok = IMG_SaveJPG(sdl, path.c_str(), 90) == 0;
    SDL_FreeSurface(sdl);
    return ok;
}

bool save(cairo_surface_t* s, const fs::path& path) {
    std::error_code ec;
    // The error code is not examined: an existing folder is fine, and a folder that could not be
    // made shows up as a failed write just below.
    fs::create_directories(path.parent_path(), ec);
    if (isJpeg(path.string())) return writeJpeg(s, path.string());
    return cairo_surface_write_to_png(s, path.string().c_str()) == CAIRO_STATUS_SUCCESS;
}

struct Shown {
    std::string name;
    Surface pic;
};

// One atlas: render each frame at its untrimmed size, cut the trimmed rectangle, pack, write.
bool buildAtlas(const AtlasInfo& atlas, const fs::path& res, std::vector<Shown>& shown, std::string& error) {
    // frames, sizes and the packed result share one index: entry i of each belongs to the same
    // frame, so none may be reordered alone.
    std::vector<const Frame*> frames;
    for (const Frame& f : kFrames)
        if (f.atlas == atlas.name) frames.push_back(&f);
    std::vector<Rect> sizes;
    for (const Frame* f : frames) sizes.push_back({0, 0, f->w, f->h});
    std::optional<std::vector<Rect>> placed;
    // The widest gap between frames that some packing order achieves.
    for (int pad : {2, 1, 0}) {
        // Each padding is tried with all four orders before a smaller one, and the first fit ends
        // both loops. If padding 2 fails in orders 0 to 3 and padding 1 fits in order 2, that
        // layout is used and padding 0 is never tried.
        for (int order = 0; order < 4 && !placed; ++order)
            placed = packRects(sizes, atlas.w, atlas.h, pad, order);
        if (placed) break;
    }
    if (!placed) {
        error = std::string(atlas.name) + ": the frames do not fit " + std::to_string(atlas.w) + "x" +
                std::to_string(atlas.h);
        return false;
    }
    Surface sheet = makeSurface(atlas.w, atlas.h);
    cairo_t* cr = cairo_create(sheet.get());
    std::vector<TableFrame> table;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = *frames[i];
        // A source size of 0 means the frame was not trimmed, so its own size is the full size.
        // The table below still receives the original zeros.
        int fullW = f.srcW ? f.srcW : f.w, fullH = f.srcH ? f.srcH : f.h;
        Surface pic = render(f.kind, f.key, f.arg, fullW, fullH, false);
        if (blank(pic.get(), false)) {
            error = std::string(atlas.name) + ": nothing drawn for " + std::string(f.name);
            cairo_destroy(cr);
            return false;
        }
        const Rect& r = (*placed)[i];
        cairo_save(cr);
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_clip(cr);
        // Shifts the full picture so that its pixel (offX, offY) lands on the corner of the packed
        // rectangle. With r.x = 100 and offX = 5 the picture starts at 95, and its column 5 falls
        // on 100. The clip keeps the trimmed margins from spilling over neighbouring frames.
        cairo_set_source_surface(cr, pic.get(), r.x - f.offX, r.y - f.offY);
        cairo_paint(cr);
        cairo_restore(cr);
        table.push_back({std::string(f.name), r, f.srcW, f.srcH, f.offX, f.offY});
        shown.push_back({std::string(f.name), pic});
    }
    cairo_destroy(cr);
    std::string base = "image/texture/" + std::string(atlas.name);
    if (!save(sheet.get(), res / (base + ".png"))) {
        error = base + ".png: write failed";
        return false;
    }
    // The stream does not create folders; it relies on save() having made this one for the PNG.
    std::ofstream out(res / (base + ".json"), std::ios::binary);
    out << frameTable(std::string(atlas.name) + ".png", atlas.w, atlas.h, table);
    if (!out) {
        error = base + ".json: write failed";
        return false;
    }
    return true;
}

// A review sheet: every picture on a checker ground with its name under it.
void contactSheet(const std::vector<Shown>& items, const fs::path& path, int cell) {
    if (items.empty()) return;
    // As many columns as fit in about 2400 pixels, but no more than there are pictures: a cell of
    // 150 gives 2400 / 158 = 15, a cell of 420 gives 5. Rows round up, so 16 pictures in 15
    // columns take 2 rows.
    const int label = 16, gap = 8, cols = std::max(1, std::min<int>(items.size(), 2400 / (cell + gap)));
    int rows = int((items.size() + cols - 1) / cols);
    int W = cols * (cell + gap) + gap, H = rows * (cell + label + gap) + gap;
    Surface s = makeSurface(W, H);
    cairo_t* cr = cairo_create(s.get());
    cairo_set_source_rgb(cr, 0.22, 0.24, 0.27);
    cairo_paint(cr);
    for (size_t i = 0; i < items.size(); ++i) {
        int cx = gap + int(i % cols) * (cell + gap), cy = gap + int(i / cols) * (cell + label + gap);
        for (int y = 0; y < cell; y += 8)
            for (int x = 0; x < cell; x += 8) {
                double v = ((x / 8 + y / 8) % 2) ? 0.34 : 0.4;
                cairo_set_source_rgb(cr, v, v + 0.02, v);
                cairo_rectangle(cr, cx + x, cy + y, 8, 8);
                cairo_fill(cr);
            }
        cairo_surface_t* p = items[i].pic.get();
        double pw = cairo_image_surface_get_width(p), ph = cairo_image_surface_get_height(p);
        // Large pictures shrink to fit and small ones keep their size, since the scale stops at 1.
        // A 1280x720 picture in a cell of 420 gets k = 0.328 and is drawn about 420x236, centred;
        // its label still gives the unscaled size.
        double k = std::min(1.0, std::min(cell / pw, cell / ph));
        cairo_save(cr);
        cairo_translate(cr, cx + (cell - pw * k) / 2, cy + (cell - ph * k) / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, p, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
        // kept.
        std::string base = items[i].name.substr(items[i].name.find_last_of('/') + 1);
        std::string text = base + " " + std::to_string(int(pw)) + "x" + std::to_string(int(ph));
        cairo_set_font_size(cr, cell < 200 ? 10 : 12);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.c_str(), &e);
        cairo_set_source_rgb(cr, 0.95, 0.93, 0.85);
        cairo_move_to(cr, cx + std::max(0.0, (cell - e.width) / 2), cy + cell + 12);
        cairo_show_text(cr, text.c_str());
    }
    cairo_destroy(cr);
    save(s.get(), path);
}

// Groups pictures by kind first and by path prefix second. The lengths 15 and 14 must equal those
// of the literals they are compared with, so a changed prefix needs a changed number.
std::string sheetOf(const Entry& e) {
    switch (e.kind) {
        case Kind::Terrain:
        case Kind::MenuBg:
        case Kind::ScreenBg:
        case Kind::MapOld:
        case Kind::MapNew:
        case Kind::Logo:
            return "backgrounds";
        case Kind::Window:
        case Kind::Mask:
            return e.path.substr(0, 15) == "windows/image/b" ? "buttons" : "windows";
        case Kind::Atlas:
            return "";
        default:
            break;
    }
    if (e.path.substr(0, 14) == "image/buttons/" || e.path.substr(0, 14) == "windows/image/")
        return "buttons";
    return "icons";
}

}  // namespace
}  // namespace ch::art

int main(int argc, char** argv) {
    using namespace ch::art;
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen RESOURCE_DIR\n");
        return 2;
    }
    const fs::path res = argv[1];
    std::vector<const Entry*> work;
    for (const Entry& e : kFiles)
        if (e.kind != Kind::Atlas) work.push_back(&e);

    std::vector<Surface> pics(work.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex logMutex;
    auto worker = [&] {
        // The atomic counter hands each index to exactly one thread. As pics has its full size
        // beforehand and each thread writes only the slots it claimed, the pictures need no lock;
        // the mutex only keeps messages whole.
        for (size_t i = next++; i < work.size(); i = next++) {
            const Entry& e = *work[i];
            pics[i] = render(e.kind, e.key, e.arg, e.w, e.h, isJpeg(e.path));
            if (blank(pics[i].get(), isJpeg(e.path))) {
                std::lock_guard<std::mutex> lock(logMutex);
                std::fprintf(stderr, "artgen: nothing drawn for %s\n", std::string(e.path).c_str());
                failed = true;
            }
            if (!save(pics[i].get(), res / std::string(e.path))) {
                std::lock_guard<std::mutex> lock(logMutex);
                std::fprintf(stderr, "artgen: cannot write %s\n", std::string(e.path).c_str());
                failed = true;
            }
        }
    };
    // hardware_concurrency() may return 0 when the count is unknown, so the lower bound ensures
    // that at least one worker runs.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);

    // The atlases in parallel with the files, one thread each.
    std::vector<std::vector<Shown>> atlasShown(kAtlases.size());
    std::vector<std::string> atlasErr(kAtlases.size());
    // Chars rather than bools: vector<bool> packs flags into shared words, and threads setting
    // neighbouring flags would race.
    std::vector<char> atlasOk(kAtlases.size(), 0);
    std::vector<std::thread> atlasThreads;
    for (size_t a = 0; a < kAtlases.size(); ++a)
        atlasThreads.emplace_back(
            [&, a] { atlasOk[a] = buildAtlas(kAtlases[a], res, atlasShown[a], atlasErr[a]); });
    // Both joins must come before pics, atlasShown and atlasOk are read below, as nothing else
    // synchronises them.
    for (auto& t : threads) t.join();
    for (auto& t : atlasThreads) t.join();
    for (size_t a = 0; a < kAtlases.size(); ++a) {
        if (!atlasOk[a]) {
            std::fprintf(stderr, "artgen: %s\n", atlasErr[a].c_str());
            failed = true;
        }
    }

    std::map<std::string, std::vector<Shown>> sheets;
    for (size_t i = 0; i < work.size(); ++i) {
        std::string sheet = sheetOf(*work[i]);
        if (!sheet.empty()) sheets[sheet].push_back({std::string(work[i]->path), pics[i]});
    }
    // These threads hold references into sheets and atlasShown, so neither may change until the
    // join. The cell size is copied because it goes out of scope at each turn of the loop.
    std::vector<std::thread> contactThreads;
    for (auto& [name, items] : sheets) {
        int cell = name == "backgrounds" || name == "windows" ? 420 : 150;
        contactThreads.emplace_back(
            [&, cell] { contactSheet(items, res / "contact" / ("gui_" + name + ".png"), cell); });
    }
    for (size_t a = 0; a < kAtlases.size(); ++a)
        contactThreads.emplace_back([&, a] {
            contactSheet(atlasShown[a],
                         res / "contact" / ("gui_atlas_" + std::string(kAtlases[a].name) + ".png"),
                         kAtlases[a].name == "GuiTexture" ? 280 : 170);
        });
    for (auto& t : contactThreads) t.join();

    Pictures all;
    // Files are keyed by path and atlas frames by frame name. Frames go in second, so a frame
    // whose name equals an earlier key replaces that picture.
    for (size_t i = 0; i < work.size(); ++i) all[std::string(work[i]->path)] = pics[i];
    for (const auto& shown : atlasShown)
        for (const Shown& s : shown) all[s.name] = s.pic;
    for (const char* which : {"battle", "battle_1", "battle_2", "battle_3", "battle_4", "battle_5",
                              "battle_6", "options", "menu", "map", "map_desktop", "book", "result", "heroes",
                              "achievements", "shop", "mission", "end", "fields"}) {
        Surface m = makeSurface(1280, 720);
        cairo_t* cr = cairo_create(m.get());
        drawMock(cr, which, all);
        cairo_destroy(cr);
        save(m.get(), res / "contact" / (std::string("gui_mock_") + which + ".png"));
    }
    // Tested only now, so a failed run still leaves its sheets and mocks to look at.
    if (failed) return 1;
    std::printf("artgen: %zu files and %zu atlas frames in %s\n", kFileCount, kFrameCount,
                res.string().c_str());
    return 0;
}
