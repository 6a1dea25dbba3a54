#include "game/rules/HexaGrid.h"

#include <cmath>

#include "game/rules/Helpers.h"

namespace ch {

void HexaGrid::init(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    createGrid();
}

void HexaGrid::createGrid() {
    grid_ = std::make_shared<CostGrid>(width_, height_, 1);
}

FieldPoint HexaGrid::getCellCenter(int x, int y) {
    const double shift = HexCell::evenRow(y) ? HEX_HALF_WIDTH : 0;
    return FieldPoint{HEX_CELL_WIDTH * x + shift, HEX_ROW_STEP * y};
}

HexCell HexaGrid::getCellByCoords(double px, double py) {
    if (!std::isfinite(px) || !std::isfinite(py)) return HexCell::none();
    const double row = mathRound(py / HEX_ROW_STEP);
    if (row < 1 || row > MAP_H) return HexCell::none();
    const int y = static_cast<int>(row);
    const double col = HexCell::evenRow(y) ? mathRound((px - HEX_HALF_WIDTH) / HEX_CELL_WIDTH)
                                           : mathRound(px / HEX_CELL_WIDTH);
    if (col < 1 || col > MAP_W) return HexCell::none();
    return HexCell{static_cast<int>(col), y};
}

}  // namespace ch
