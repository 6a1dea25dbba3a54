// The online battle reads whatever the opponent's device sends through the server.
#include <memory>

#include "tests/fuzz/Targets.h"
#include "tests/unit/battlenet/DuelFixture.h"

namespace ch::fuzz {

// Each ";" ends one message to side "r" of a duel whose armies are on the field; after each, a
// frame passes. A refused message changes nothing, and the battle stays whole whatever arrives.
void battleMessages(const uint8_t* data, size_t size) {
    struct Game {
        std::unique_ptr<Duel> duel;
        int uses = 0;
        void fresh() {
            duel = std::make_unique<Duel>();
            duel->play = false;
            duel->start();
            duel->until([&] { return duel->r.b().armiesComplete(); }, 20);
        }
    };
    static Game g;
    if (!g.duel || g.uses++ % 100 == 0 || g.duel->r.b().battleOver()) g.fresh();
    NetDevice& r = g.duel->r;
    const auto feed = [&](const std::string& m) {
        const std::string before = BattleNet::digest(r.b());
        const size_t lines = r.f.log.lines().size();
        const NetVerdict v = r.net->response(m);
        if (v == NetVerdict::Rejected || v == NetVerdict::Ignored) {
            check(BattleNet::digest(r.b()) == before, "a refused message changed the battle: " + m);
            check(r.f.log.lines().size() <= lines + 1, "a refused message logged more than a line: " + m);
        }
        r.frame();
        const std::string broken = brokenInvariant(r.b());
        check(broken.empty(), broken + " after " + m);
    };
    std::string msg;
    for (size_t i = 0; i < size && !r.b().battleOver(); ++i) {
        if (data[i] == ';') {
            feed(msg);
            msg.clear();
        } else {
            msg += static_cast<char>(data[i]);
        }
    }
    if (!msg.empty() && !r.b().battleOver()) feed(msg);
    r.f.log.clear();
}

}  // namespace ch::fuzz
