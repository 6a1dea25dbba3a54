#pragma once
// Packing frames into a fixed sheet and writing the frame table beside it.
#include <optional>
#include <string>
#include <vector>

namespace ch::art {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Max-rects packing (best short side fit), deterministic: frames are placed largest first with
// ties broken by input position. Each size gets `pad` free pixels to its right and below so
// filtering never bleeds a neighbour in. nullopt when they don't fit the sheet.
// order: 0 longest side first, 1 tallest first, 2 widest first, 3 largest area first.
std::optional<std::vector<Rect>> packRects(const std::vector<Rect>& sizes, int sheetW, int sheetH, int pad,
                                           int order = 0);

struct TableFrame {
    std::string name;
    Rect r;
    int srcW = 0, srcH = 0, offX = 0, offY = 0;  // srcW == 0: not trimmed
};

// The frame table text: {"image", "width", "height", "frames": [...]}, same bytes every run.
std::string frameTable(const std::string& image, int w, int h, const std::vector<TableFrame>& frames);

}  // namespace ch::art
