#pragma once

namespace ch {
class Director;
// The driver's own scene of interface pieces (buttons, dialog), for looking at and driving them.
void registerKitScene(Director& d);
}  // namespace ch
