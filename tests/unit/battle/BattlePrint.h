#pragma once
#include <ostream>

#include "game/battle/HexaGrid.h"

namespace ch {

// Readable failures for the battle's value types.
inline void PrintTo(const HexCell& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }
inline void PrintTo(const FieldPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

}  // namespace ch
