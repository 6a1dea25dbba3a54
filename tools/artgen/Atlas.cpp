/*
 * Places rectangles of given sizes on one sheet without overlap and writes a JSON table of frames.
 * packRects keeps a list of free rectangles that may overlap each other; it picks the tightest one
 * for each size, and split then cuts the taken area out of all of them. frameTable is independent
 * of that: it writes the positions handed to it, in the order given.
 */
#include "tools/artgen/Atlas.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <numeric>

namespace ch::art {
namespace {

bool contains(const Rect& a, const Rect& b) {
    return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;
}

// Strict comparisons: rectangles that only share an edge don't overlap, so frames can lie side by
// side.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Cut the used rectangle out of every free rectangle it touches, then drop contained ones.
void split(std::vector<Rect>& free, const Rect& used) {
    std::vector<Rect> next;
    for (const Rect& f : free) {
        if (!overlaps(f, used)) {
            next.push_back(f);
            continue;
        }
        // Up to four strips remain, each running the full height or width of f, so they may
        // overlap. Taking 30 x 20 from the top left corner of a free 100 x 100 leaves {30, 0, 70,
        // 100} and {0, 20, 100, 80}.
        if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
        if (used.x + used.w < f.x + f.w)
            next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
        if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
        if (used.y + used.h < f.y + f.h)
            next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
    }
    std::vector<Rect> pruned;
    for (size_t i = 0; i < next.size(); ++i) {
        bool inside = false;
        for (size_t j = 0; j < next.size() && !inside; ++j) {
            if (i == j) continue;
            // Of two equal rectangles keep the first.
            bool same = next[i].x == next[j].x && next[i].y == next[j].y && next[i].w == next[j].w &&
                        next[i].h == next[j].h;
            inside = same ? j < i : contains(next[j], next[i]);
        }
        if (!inside) pruned.push_back(next[i]);
    }
    free.swap(pruned);
}

}  // namespace

std::optional<std::vector<Rect>> packRects(const std::vector<Rect>& sizes, int sheetW, int sheetH, int pad,
                                           int mode) {
    // Sorts indices and not the sizes themselves, so out can be filled in input order.
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    auto key = [&](size_t i) {
        const Rect& r = sizes[i];
        switch (mode) {
            case 1:
                return r.h;
            case 2:
                return r.w;
            case 3:
                return r.w * r.h;
            default:
                return std::max(r.w, r.h);
        }
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (key(a) != key(b)) return key(a) > key(b);
        return sizes[a].w * sizes[a].h > sizes[b].w * sizes[b].h;
    });
    // The sheet grows by the padding so a frame may touch the right and bottom edges.
    std::vector<Rect> free{{0, 0, sheetW + pad, sheetH + pad}};
    std::vector<Rect> out(sizes.size());
    for (size_t idx : order) {
        int w = sizes[idx].w + pad, h = sizes[idx].h + pad;
        int bestShort = INT_MAX, bestLong = INT_MAX;
        Rect best{-1, -1, 0, 0};
        for (const Rect& f : free) {
            if (f.w < w || f.h < h) continue;
            int dw = f.w - w, dh = f.h - h;
            int s = std::min(dw, dh), l = std::max(dw, dh);
            // Ties on both leftovers go to the topmost, then the leftmost spot. A 50 x 40 piece in
            // a 60 x 90 gap has s = 10 and l = 50.
            if (s < bestShort || (s == bestShort && l < bestLong) ||
                (s == bestShort && l == bestLong && (f.y < best.y || (f.y == best.y && f.x < best.x)))) {
                bestShort = s;
                bestLong = l;
                best = {f.x, f.y, w, h};
            }
        }
        // No free rectangle was large enough, so best kept its -1. One size that fails gives up
        // the whole sheet.
        if (best.x < 0) return std::nullopt;
        split(free, best);
        // best includes the padding and was cut out that way; the result carries the size without
        // it.
        out[idx] = {best.x, best.y, sizes[idx].w, sizes[idx].h};
    }
    return out;
}

std::string frameTable(const std::string& image, int w, int h, const std::vector<TableFrame>& frames) {
    nlohmann::ordered_json doc;
    doc["image"] = image;
    doc["width"] = w;
    doc["height"] = h;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TableFrame& f : frames) {
        nlohmann::ordered_json e;
        e["name"] = f.name;
        e["x"] = f.r.x;
        e["y"] = f.r.y;
        e["w"] = f.r.w;
        e["h"] = f.r.h;
        if (f.srcW > 0) {
            e["sourceW"] = f.srcW;
            e["sourceH"] = f.srcH;
            e["offX"] = f.offX;
            e["offY"] = f.offY;
        }
        list.push_back(e);
    }
    doc["frames"] = list;
    // ordered_json keeps keys in the order they were set, and dump(1) indents by one space.
    return doc.dump(1) + "\n";
}

}  // namespace ch::art
