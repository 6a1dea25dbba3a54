/*
 * GoogleTest finds these PrintTo overloads through the argument's namespace, so they must stay in
 * ch; a failed comparison then shows a cell as (3, 7).
 */
#pragma once
#include <ostream>

#include "game/rules/HexaGrid.h"
#include "game/rules/ItemAnima.h"

namespace ch {

// Readable failures for the battle's value types.
inline void PrintTo(const HexCell& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ")";
}
inline void PrintTo(const FieldPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const AnimSequence& s, std::ostream* os) {
    *os << s.name << " start " << s.start << " count " << s.count << " time " << s.time << " loop "
        << s.loopCount;
}

}  // namespace ch
