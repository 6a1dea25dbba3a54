#include "game/shell/Main.h"

namespace ch {

void registerScenes(Director& d) {
    (void)d;  // each screen registers here as it is built
}

}  // namespace ch
