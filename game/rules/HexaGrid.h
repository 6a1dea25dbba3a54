#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/rules/HexCell.h"

namespace ch {

// A grid value of this or more makes a cell impassable.
inline constexpr int MAX_AVAILABLE = 10;

// Field pixels before the battle's scale.
inline constexpr double HEX_CELL_WIDTH = 72;
inline constexpr double HEX_HALF_WIDTH = 36;
inline constexpr double HEX_ROW_STEP = 35;  // body 24 + end 11
inline constexpr double HEX_SIDE = 30.6;    // the path estimate's unit

struct FieldPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(FieldPoint a, FieldPoint b) { return a.x == b.x && a.y == b.y; }
};

// Step costs per cell, addressed 1-based as (x, y), kept column by column in one block: cell
// (x, y) at (x - 1) * height + (y - 1). Raw columns of unequal length make a ragged grid, which
// the path search refuses.
class CostGrid {
  public:
    // Grids up to this size also keep their passable cells as rows of bits.
    static constexpr int ROW_BITS_WIDTH = 64;
    static constexpr int ROW_BITS_HEIGHT = 16;

    CostGrid() = default;
    CostGrid(int width, int height, int value)
        : width_(width > 0 ? width : 0),
          height_(height > 0 ? height : 0),
          stride_(height_),
          cells_(size_t(width_) * size_t(height_), value),
          keepsRows_(width_ <= ROW_BITS_WIDTH && height_ <= ROW_BITS_HEIGHT) {
        fillRows(value);
    }
    explicit CostGrid(const std::vector<std::vector<int>>& columns);

    int width() const { return width_; }
    // Length of the first column (0 without columns).
    int height() const { return height_; }
    bool ragged() const { return ragged_; }
    // The values column by column, as raw data gives them.
    std::vector<std::vector<int>> columns() const;
    // Every value, column by column (a ragged grid pads its short columns).
    const std::vector<int>& cells() const { return cells_; }

    bool has(int x, int y) const {
        // Unsigned, a cell left of or above the grid wraps round past its size.
        if (unsigned(x) - 1u >= unsigned(width_)) return false;
        return unsigned(y) - 1u < unsigned(ragged_ ? heights_[size_t(x - 1)] : height_);
    }
    bool has(HexCell c) const { return has(c.x, c.y); }
    // Outside the grid reads as impassable and ignores writes, so a stray cell can't corrupt it.
    int get(int x, int y) const { return has(x, y) ? cells_[at(x, y)] : MAX_AVAILABLE + 1; }
    int get(HexCell c) const { return get(c.x, c.y); }
    void set(int x, int y, int value) {
        if (!has(x, y)) return;
        int& cell = cells_[at(x, y)];
        if (cell == value) return;
        cell = value;
        ++changes_.count;
        if (keepsRows_) {
            uint64_t& row = passRows_[size_t(y - 1)];
            row = (row & ~(uint64_t(1) << (x - 1))) | (uint64_t(value < MAX_AVAILABLE) << (x - 1));
        }
    }
    void set(HexCell c, int value) { set(c.x, c.y, value); }
    // set(cellOf(item), value) for each item of a run, in order, with the grid's sizes read once:
    // a stack's or an obstacle's cell each, as the battle blocks them again and again.
    template <class It, class CellOf>
    void setEach(It first, It last, CellOf cellOf, int value) {
        if (ragged_) {
            for (; first != last; ++first) set(cellOf(*first), value);
            return;
        }
        const unsigned width = unsigned(width_), height = unsigned(height_);
        const size_t stride = size_t(stride_);
        int* cells = cells_.data();
        const uint64_t passBit = uint64_t(value < MAX_AVAILABLE);
        uint64_t changed = 0;
        for (; first != last; ++first) {
            const HexCell c = cellOf(*first);
            const unsigned x = unsigned(c.x) - 1u, y = unsigned(c.y) - 1u;
            if (x >= width || y >= height) continue;
            int& cell = cells[x * stride + y];
            if (cell == value) continue;
            cell = value;
            ++changed;
            if (keepsRows_) {
                uint64_t& row = passRows_[y];
                row = (row & ~(uint64_t(1) << x)) | (passBit << x);
            }
        }
        changes_.count += changed;
    }
    void fill(int value) {
        std::fill(cells_.begin(), cells_.end(), value);
        fillRows(value);
        ++changes_.count;
    }
    // Goes up with every write that changes a value, and with every assignment into the grid, so
    // a reader that kept a copy can tell the grid is as it was without comparing it.
    uint64_t changes() const { return changes_.count; }
    // The passable cells (value below MAX_AVAILABLE), a word a row (row y at y - 1, column x as
    // bit x - 1), kept with every write; null for a ragged grid or one past the row bits' size.
    // The path search floods these to find a walled-off goal without opening cells one by one.
    const uint64_t* rowBits() const { return keepsRows_ ? passRows_.data() : nullptr; }
    friend bool operator==(const CostGrid&, const CostGrid&) = default;

  private:
    // Left out of equality; an assignment counts as a change whatever the other grid's count.
    struct Changes {
        uint64_t count = 0;
        Changes() = default;
        Changes(const Changes&) = default;
        Changes& operator=(const Changes& other) {
            count = std::max(count, other.count) + 1;
            return *this;
        }
        friend bool operator==(const Changes&, const Changes&) { return true; }
    };
    size_t at(int x, int y) const { return size_t(x - 1) * size_t(stride_) + size_t(y - 1); }
    void fillRows(int value) {
        if (!keepsRows_) return;
        const uint64_t full = width_ == 64 ? ~uint64_t(0) : (uint64_t(1) << width_) - 1;
        for (int y = 0; y < height_; ++y) passRows_[size_t(y)] = value < MAX_AVAILABLE ? full : 0;
    }
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<int> cells_;
    std::vector<int> heights_;  // a ragged grid's column lengths; empty otherwise
    bool ragged_ = false;       // heights_ not empty, kept apart for the checks of every write
    bool keepsRows_ = false;
    std::array<uint64_t, ROW_BITS_HEIGHT> passRows_{};  // see rowBits()
    Changes changes_;
};

// The battlefield's geometry and its grid of step costs. init() makes a fresh grid; whoever holds
// the previous one (the path search until its next setMap) keeps it alive.
class HexaGrid {
  public:
    HexaGrid() = default;

    void init(int width, int height);
    void createGrid();  // a new grid of width x height, every value 1

    int width() const { return width_; }
    int height() const { return height_; }
    // The live grid the battle writes into; null before the first init.
    const std::shared_ptr<CostGrid>& grid() const { return grid_; }

    // Neighbours inside 1..width x 1..height, clockwise from the upper left.
    HexNeighbors getNeighbors(int x, int y) const { return hexNeighbors(HexCell{x, y}, width_, height_); }
    HexNeighbors getNeighbors(HexCell c) const { return getNeighbors(c.x, c.y); }

    // Defined for any cell, also off the field. Inline and without a branch: every selection asks
    // it for every stack.
    static constexpr FieldPoint getCellCenter(int x, int y) {
        const double shift = HEX_HALF_WIDTH * double(HexCell::evenRow(y));
        return FieldPoint{HEX_CELL_WIDTH * x + shift, HEX_ROW_STEP * y};
    }
    static constexpr FieldPoint getCellCenter(HexCell c) { return getCellCenter(c.x, c.y); }
    // The field cell under a point, or HexCell::none() outside the 11 x 9 field.
    static HexCell getCellByCoords(double px, double py);
    static constexpr double getLength() { return HEX_SIDE; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<CostGrid> grid_;
};

}  // namespace ch
