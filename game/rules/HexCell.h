#pragma once
#include <array>
#include <cstring>
#include <cstddef>
#include <string>

namespace ch {

// Size of the battlefield in cells.
inline constexpr int MAP_W = 11;
inline constexpr int MAP_H = 9;

// One field cell: column x (1 = left) and row y (1 = top); even rows sit half a cell to the right.
// Any whole numbers are allowed (border decoration stands just outside the field); onField() and
// inside() say whether the cell is a real one. The default cell {0, 0} is the "no cell" value.
struct HexCell {
    int x = 0;
    int y = 0;

    constexpr bool inside(int width, int height) const {
        return x >= 1 && y >= 1 && x <= width && y <= height;
    }
    constexpr bool onField() const { return inside(MAP_W, MAP_H); }
    constexpr explicit operator bool() const { return onField(); }
    static constexpr HexCell none() { return HexCell{}; }

    // Row 0 counts as even; -1 is odd (plain parity, also below zero).
    static constexpr bool evenRow(int row) { return row % 2 == 0; }
    constexpr bool evenRow() const { return evenRow(y); }

    // The battle's name of a cell ("3_7"), as the duel's messages and the logs write it.
    std::string id() const { return joined('_'); }
    // The path search's own key ("3;7").
    std::string pathKey() const { return joined(';'); }

    friend constexpr bool operator==(HexCell a, HexCell b) { return a.x == b.x && a.y == b.y; }

  private:
    std::string joined(char mark) const {
        char buf[32];
        char* p = buf;
        auto put = [&p](int v) {
            char digits[12];
            int n = 0;
            const bool minus = v < 0;
            unsigned u = minus ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
            do {
                digits[n++] = static_cast<char>('0' + u % 10);
                u /= 10;
            } while (u);
            if (minus) *p++ = '-';
            while (n) *p++ = digits[--n];
        };
        put(x);
        *p++ = mark;
        put(y);
        return std::string(buf, p);
    }
};

// The six neighbours, clockwise from the upper left. This table is the only place that knows the
// order; everything that walks neighbours goes through hexNeighborOffsets().
enum class HexDir { UpperLeft, UpperRight, Right, LowerRight, LowerLeft, Left };
inline constexpr int HEX_DIRS = 6;

struct HexOffset {
    int dx;
    int dy;
};

inline constexpr std::array<HexOffset, HEX_DIRS> HEX_EVEN_ROW_OFFSETS{
    {{0, -1}, {+1, -1}, {+1, 0}, {+1, +1}, {0, +1}, {-1, 0}}};
inline constexpr std::array<HexOffset, HEX_DIRS> HEX_ODD_ROW_OFFSETS{
    {{-1, -1}, {0, -1}, {+1, 0}, {0, +1}, {-1, +1}, {-1, 0}}};

constexpr const std::array<HexOffset, HEX_DIRS>& hexNeighborOffsets(int row) {
    return HexCell::evenRow(row) ? HEX_EVEN_ROW_OFFSETS : HEX_ODD_ROW_OFFSETS;
}

constexpr HexCell hexStep(HexCell c, HexDir dir) {
    const HexOffset o = hexNeighborOffsets(c.y)[static_cast<int>(dir)];
    return HexCell{c.x + o.dx, c.y + o.dy};
}

// b is one of the six field cells around a.
constexpr bool hexAdjacent(HexCell a, HexCell b) {
    if (!b.onField()) return false;
    // The offsets' table as arithmetic: beside in the row, or a row up or down and, from an even
    // row, the same column or the next; from an odd one, the same or the one before. Wide enough
    // that a cell far off the field can't overflow.
    const long long dx = static_cast<long long>(b.x) - a.x;
    const long long dy = static_cast<long long>(b.y) - a.y;
    if (dy == 0) return dx == 1 || dx == -1;
    if (dy != 1 && dy != -1) return false;
    const long long left = HexCell::evenRow(a.y) ? 0 : -1;
    return dx == left || dx == left + 1;
}

// Steps between two cells over an open field (any whole numbers: the rows shift as on the
// field). No path between them is shorter.
constexpr int hexDistance(HexCell a, HexCell b) {
    // Axial coordinates: an odd row's cell x and the even row below's cell x share q + 1.
    auto half = [](int y) { return y >= -1 ? (y + 1) / 2 : -((-y) / 2); };  // floor((y + 1) / 2)
    const int dq = (b.x - half(b.y)) - (a.x - half(a.y));
    const int dr = b.y - a.y;
    const int ds = dq + dr;
    return ((dq < 0 ? -dq : dq) + (dr < 0 ? -dr : dr) + (ds < 0 ? -ds : ds)) / 2;
}

// Up to six neighbours inside 1..width x 1..height, in the fixed order; count says how many.
struct HexNeighbors {
    std::array<HexCell, HEX_DIRS> cells{};
    int count = 0;
    constexpr const HexCell* begin() const { return cells.data(); }
    constexpr const HexCell* end() const { return cells.data() + count; }
    constexpr int size() const { return count; }
    const HexCell& operator[](int i) const { return cells[static_cast<size_t>(i)]; }
};

constexpr HexNeighbors hexNeighbors(HexCell c, int width, int height) {
    HexNeighbors out;
    for (const HexOffset& o : hexNeighborOffsets(c.y)) {
        const HexCell n{c.x + o.dx, c.y + o.dy};
        if (n.inside(width, height)) out.cells[static_cast<size_t>(out.count++)] = n;
    }
    return out;
}

// A value per cell of the field and its border ring (columns 0..12, rows 0..10), 0 for none:
// the move area's blocked cells. Cells beyond the ring read as 0 and ignore writes.
class CellMarks {
  public:
    static constexpr bool covers(HexCell c) {
        return c.x >= 0 && c.y >= 0 && c.x <= MAP_W + 1 && c.y <= MAP_H + 1;
    }
    int get(HexCell c) const { return covers(c) ? marks_[size_t(c.x)][size_t(c.y)] : 0; }
    // A field cell's mark without the ring check.
    int fieldMark(HexCell c) const { return marks_[size_t(c.x)][size_t(c.y)]; }
    bool has(HexCell c) const { return get(c) != 0; }
    void set(HexCell c, int value) {
        if (covers(c)) marks_[size_t(c.x)][size_t(c.y)] = value;
    }
    void clear() { std::memset(marks_.data(), 0, sizeof marks_); }

  private:
    std::array<std::array<int, MAP_H + 2>, MAP_W + 2> marks_{};
};

}  // namespace ch
