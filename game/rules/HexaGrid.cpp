#include "game/rules/HexaGrid.h"

#include <cmath>

#include "game/rules/Helpers.h"

namespace ch {

CostGrid::CostGrid(const std::vector<std::vector<int>>& columns)
    : width_(int(columns.size())), height_(columns.empty() ? 0 : int(columns.front().size())) {
    for (const auto& col : columns) stride_ = std::max(stride_, int(col.size()));
    const bool even = std::all_of(columns.begin(), columns.end(),
                                  [&](const std::vector<int>& col) { return int(col.size()) == height_; });
    cells_.assign(size_t(width_) * size_t(stride_), MAX_AVAILABLE + 1);
    for (size_t x = 0; x < columns.size(); ++x) {
        std::copy(columns[x].begin(), columns[x].end(), cells_.begin() + std::ptrdiff_t(x * size_t(stride_)));
        if (!even) heights_.push_back(int(columns[x].size()));
    }
    ragged_ = !heights_.empty();
    keepsRows_ = even && width_ <= ROW_BITS_WIDTH && height_ <= ROW_BITS_HEIGHT;
    if (keepsRows_) {
        for (int x = 1; x <= width_; ++x)
            for (int y = 1; y <= height_; ++y)
                if (cells_[at(x, y)] < MAX_AVAILABLE) passRows_[size_t(y - 1)] |= uint64_t(1) << (x - 1);
    }
}

std::vector<std::vector<int>> CostGrid::columns() const {
    std::vector<std::vector<int>> out;
    for (int x = 1; x <= width_; ++x) {
        const int h = heights_.empty() ? height_ : heights_[size_t(x - 1)];
        const auto first = cells_.begin() + std::ptrdiff_t(at(x, 1));
        out.emplace_back(first, first + h);
    }
    return out;
}

void HexaGrid::init(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    createGrid();
}

void HexaGrid::createGrid() {
    grid_ = std::make_shared<CostGrid>(width_, height_, 1);
}

namespace {

// mathRound(v / step), mostly without the division or a branch on where v lies in its cell: the
// product by the inverse is within a few units in the last place of the quotient, so only a
// quotient that close to a half (or one too big for the cast) takes the division.
double roundedQuotient(double v, double step, double inverse) {
    const double t = v * inverse + 0.5;
    if (std::fabs(t) < 1e9) {
        double fl = static_cast<double>(static_cast<long long>(t));
        if (fl > t) fl -= 1;
        const double part = t - fl;
        if (part > 1e-6 && part < 1 - 1e-6) return fl;
    }
    return mathRound(v / step);
}

}  // namespace

HexCell HexaGrid::getCellByCoords(double px, double py) {
    if (!std::isfinite(px) || !std::isfinite(py)) return HexCell::none();
    const double row = roundedQuotient(py, HEX_ROW_STEP, 1 / HEX_ROW_STEP);
    if (row < 1 || row > MAP_H) return HexCell::none();
    const int y = static_cast<int>(row);
    const double col = HexCell::evenRow(y)
                           ? roundedQuotient(px - HEX_HALF_WIDTH, HEX_CELL_WIDTH, 1 / HEX_CELL_WIDTH)
                           : roundedQuotient(px, HEX_CELL_WIDTH, 1 / HEX_CELL_WIDTH);
    if (col < 1 || col > MAP_W) return HexCell::none();
    return HexCell{static_cast<int>(col), y};
}

}  // namespace ch
