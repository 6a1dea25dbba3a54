/*
 * Plays the opponent's side of a duel from text messages and sends this side's own through a
 * callback. Each message is split into a letter and fields, checked against the battle, and then
 * applied, stored, held or refused with a log line. The start has a fixed order: started() sends
 * this army, frame() builds the opponent's once five stacks have arrived, then "p" and "o" settle
 * the turn order and beginPlay() opens play. Messages that come too soon wait in early_ or held_
 * and are handled again later.
 */
#include "game/rules/BattleNet.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/rules/GameData.h"

namespace ch {

namespace {

// The opponent's army is built when this many stacks have arrived, so a smaller one never starts
// the battle.
constexpr size_t ARMY_SIZE = 5;
constexpr size_t EARLY_LIMIT = 200;  // a start's worth of messages is under 20

// Accepts just the pictures that decorFrame gives for 1 to 30, so a message cannot name another
// frame.
bool isObstacleFrame(int frame) {
    for (int i = 1; i <= 30; ++i)
        if (decorFrame(i) == frame) return true;
    return false;
}

// A message as a log line may show it: printable, and short.
std::string shown(const std::string& msg) {
    std::string out;
    for (char c : msg.substr(0, 60)) out += (c >= 32 && c < 127) ? c : '?';
    if (msg.size() > 60) out += "...";
    return out;
}

// A heal's amount is at most a priest's highest roll, or half a bat's heaviest blow.
double maxHeal(const BattleState& b, const ItemUnit& healer) {
    // maxBlow already includes the doubling of a critical hit. Half of it is thus a priest's plain
    // top roll in one case and half of a bat's critical blow in the other.
    double most = 0;
    for (const UnitPtr& u : b.turnList())
        if (!u->dead && BattleState::hostile(healer, *u)) most = std::max(most, maxBlow(healer, *u) / 2);
    return std::max(most, maxBlow(healer, healer) / 2);
}

}  // namespace

// An upper limit for one blow, used to judge the numbers an opponent sends. Damage of 2 to 5 from
// 10 creatures gives a roll of 50, so the limit is at least 100 with the critical doubling. A
// caller that knows the hit was not critical halves it.
double maxBlow(const ItemUnit& dealer, const ItemUnit& target) {
    const double lo = std::max(0, dealer.damage.min);
    const double hi = std::max(lo, double(dealer.damage.max));
    // The roll at its top, rounded up, for every creature of the stack.
    const double roll = (std::ceil(lo) + std::ceil(hi - lo)) * std::max(0, dealer.count);
    // The plain roll is the lower bound here, so a strong defence does not pull the limit below
    // it.
    return 2 * std::max(roll, combatModified(roll, dealer.attack, target.defense));
}

// The first character is the letter and the rest is cut at each colon. "a3:4_5:ATTACK" gives 'a'
// and three fields, "y" alone gives none, and "f:" gives two empty ones. Empty fields are kept, so
// the handlers can check the exact number.
std::optional<BattleMessage> splitBattleMessage(const std::string& text) {
    if (text.empty()) return std::nullopt;
    BattleMessage m;
    m.letter = text[0];
    if (text.size() == 1) return m;
    size_t from = 1;
    while (true) {
        const size_t colon = text.find(':', from);
        m.fields.push_back(text.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    return m;
}

// Takes digits alone, with no sign, space or point. At most nine of them are allowed, so the
// largest value, 999999999, fits an int and the sum below cannot overflow.
std::optional<int> wholeField(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Reads a cell written as column, underscore, row, such as "4_5". A second underscore ends up in
// the row's text and fails there, so "4_5_6" is refused.
std::optional<HexCell> cellField(const std::string& text) {
    const size_t bar = text.find('_');
    if (bar == std::string::npos) return std::nullopt;
    auto x = wholeField(text.substr(0, bar));
    auto y = wholeField(text.substr(bar + 1));
    if (!x || !y) return std::nullopt;
    const HexCell c{*x, *y};
    if (!c.onField()) return std::nullopt;
    return c;
}

BattleNet::BattleNet(BattleState& battle, Log& log, Send send)
    : battle_(battle), log_(log), send_(std::move(send)), side_(battle.setup().side == "r" ? "r" : "l") {
    // The callback holds this object's address, so the BattleNet must live as long as the battle
    // may send through it.
    battle_.setNetSend([this](const std::string& m) {
        if (send_) send_(m);
    });
}

// An empty text stands for a stack without a slot. The handlers compare this text with the slot
// field as it came, character by character.
std::string BattleNet::multText(const ItemUnit& u) {
    if (const int* n = std::get_if<int>(&u.multID)) return std::to_string(*n);
    if (const std::string* t = std::get_if<std::string>(&u.multID)) return *t;
    return "";
}

// Works once. It sends this side's part of the start, then handles what arrived early. started_ is
// set first, because otherwise response() would put the early messages back into the queue.
void BattleNet::started() {
    if (started_) return;
    started_ = true;
    if (send_) {
        // First of all, so the opponent knows before the first turn that this game ends its turns.
        send_("z");
        aliveAt_ = battle_.services_.clock.now();
        // One side alone lays the obstacles, so both devices share one field. They go out before
        // the stacks, because onObstacle refuses them once the army is built.
        if (side_ == "l")
            for (const Obstacle& o : battle_.obstacles())
                send_("d" + std::to_string(o.frame) + ":" + std::to_string(o.cell.x) + ":" +
                      std::to_string(o.cell.y));
        for (const UnitPtr& u : battle_.turnList()) {
            if (!u->ally) continue;
            send_("u" + multText(*u) + ":" + u->id + ":" + std::to_string(u->count) + ":" + u->cellID());
        }
    }
    std::vector<std::string> early;
    // Swapped into a local list, so the loop does not walk a member that the handlers might touch.
    early.swap(early_);
    for (const std::string& m : early) response(m);
}

NetVerdict BattleNet::response(const std::string& msg) {
    if (!started_) {
        // Keeps the queue from growing without end if the battle never starts.
        if (early_.size() >= EARLY_LIMIT) return reject(msg, "too many messages before the battle started");
        early_.push_back(msg);
        return NetVerdict::Held;
    }
    return handle(msg);
}

NetVerdict BattleNet::reject(const std::string& msg, const std::string& why) {
    log_.line("Battle: message \"" + shown(msg) + "\" refused: " + why);
    return NetVerdict::Rejected;
}

// Assumes started() has run. Unknown letters are ignored, not refused, because they may belong to
// someone else.
NetVerdict BattleNet::handle(const std::string& msg) {
    auto m = splitBattleMessage(msg);
    if (!m) return NetVerdict::Ignored;
    // After the end nothing on the field changes; a late "w" or "q" is expected.
    if (battle_.battleOver()) return NetVerdict::Ignored;
    switch (m->letter) {
        case 'u':
            return onArmy(msg, *m);
        case 'd':
            return onObstacle(msg, *m);
        case 'p':
            return onPlayer(msg, *m);
        case 'o':
            return onOrder(msg, *m);
        case 'r':
            return onMove(msg, *m);
        case 'h':
            return onArrival(msg, *m);
        case 'a':
            return onAttack(msg, *m);
        case 'f':
            return onNumbers(msg, *m);
        case 't':
            return onDeath(msg, *m);
        case 'y':
            if (!m->fields.empty()) return reject(msg, "\"y\" carries no fields");
            return onTurnEnd(msg);
        case 'e':
            return onTimeUp(msg, *m);
        case 'z':
            return onAlive(msg, *m);
        case 'w':
        case 'q':
            return onLeft(msg, *m);
        default:
            return NetVerdict::Ignored;  // the lobby's letters, "x" (the scene's)
    }
}

// A dead stack does not block its cell even while it is still in the list. The stack passed as
// except is overlooked, so it does not stand in its own way.
bool BattleNet::cellTaken(HexCell c, const ItemUnit* except) const {
    for (const UnitPtr& u : battle_.turnList())
        if (u.get() != except && !u->dead && BattleState::cellOf(*u) == c) return true;
    return battle_.obstacleAt(c);
}

// Dead stacks are found too, as long as they are listed. onDeath relies on this to tell a repeated
// death from an unknown stack.
UnitPtr BattleNet::byTurn(int idTurn) const {
    for (const UnitPtr& u : battle_.turnList())
        if (u->idTurn == idTurn) return u;
    return nullptr;
}

// True only between the start of play and its end-of-turn gaps, when a stack of the other side has
// the turn. The handlers that read current_ call this first, which also protects them from a null
// one.
bool BattleNet::opponentActing() const {
    return battle_.armiesComplete() && battle_.current() && !battle_.current()->ally;
}

// ---- the start

NetVerdict BattleNet::onArmy(const std::string& msg, const BattleMessage& m) {
    // An arriving stack is only stored here, and the field does not change until buildArmy. That
    // is why its cell is compared with the other arrivals as well as with the stacks already
    // standing.
    if (built_ || arrivals_.size() >= ARMY_SIZE)
        return reject(msg, "the opponent's army is already complete");
    if (m.fields.size() != 4) return reject(msg, "\"u\" needs slot, unit, count and cell");
    const auto slot = wholeField(m.fields[0]);
    if (!slot || *slot < 1 || *slot > 5) return reject(msg, "slot is not 1 to 5");
    for (const Arrival& a : arrivals_)
        if (a.slot == *slot) return reject(msg, "slot " + std::to_string(*slot) + " came twice");
    const BattleSetup& s = battle_.setup();
    std::optional<UnitRecord> rec = s.getUnit ? s.getUnit(m.fields[1]) : std::nullopt;
    if (!rec) return reject(msg, "unit is not in the game data");
    const auto count = wholeField(m.fields[2]);
    if (!count || *count < 1) return reject(msg, "count is not a positive whole number");
    const auto cell = cellField(m.fields[3]);
    if (!cell) return reject(msg, "cell is not on the field");
    if (cellTaken(*cell)) return reject(msg, "cell is taken");
    for (const Arrival& a : arrivals_)
        if (a.cell == *cell) return reject(msg, "cell is taken");
    arrivals_.push_back(Arrival{*slot, m.fields[1], *count, *cell});
    return NetVerdict::Stored;
}

NetVerdict BattleNet::onObstacle(const std::string& msg, const BattleMessage& m) {
    if (side_ != "r") return reject(msg, "side \"l\" lays its own obstacles");
    if (built_) return reject(msg, "obstacles come before the army");
    if (m.fields.size() != 3) return reject(msg, "\"d\" needs picture, column and row");
    const auto frame = wholeField(m.fields[0]);
    const auto x = wholeField(m.fields[1]);
    const auto y = wholeField(m.fields[2]);
    if (!frame || !isObstacleFrame(*frame)) return reject(msg, "no such obstacle picture");
    if (!x || !y || !HexCell{*x, *y}.onField()) return reject(msg, "cell is not on the field");
    const HexCell cell{*x, *y};
    if (cellTaken(cell)) return reject(msg, "cell is taken");
    for (const Arrival& a : arrivals_)
        if (a.cell == cell) return reject(msg, "cell is taken");
    if (battle_.obstacles().size() >= 40) return reject(msg, "too many obstacles");
    // The obstacle goes into the list, the cost grid and blocked_. cellTaken reads the list, while
    // walks are searched on the grid, so one without the others would make the two disagree.
    battle_.obstacles_.push_back(Obstacle{cell, *frame});
    battle_.costGridMut().set(cell, CELL_BUSY_DECOR);
    battle_.markBlocked();
    battle_.blocked_.set(cell, CELL_BUSY_DECOR);
    return NetVerdict::Applied;
}

// Expected to be called again and again. It builds the opponent's army once the last stack is
// stored, and repeats "z" every ALIVE_EVERY_MS until the battle is over.
void BattleNet::frame() {
    if (started_ && !built_ && arrivals_.size() >= ARMY_SIZE) buildArmy();
    const int64_t now = battle_.services_.clock.now();
    if (started_ && send_ && !battle_.battleOver() && now - aliveAt_ >= ALIVE_EVERY_MS) {
        aliveAt_ = now;
        send_("z");
    }
}

void BattleNet::buildArmy() {
    // Set before the held messages are handled at the end, or onPlayer and onOrder would hold them
    // once more.
    built_ = true;
    BattleState& b = battle_;
    std::string race;
    for (const UnitPtr& u : b.turnList_)
        if (u->ally) {
            // The first two characters of the id name the race, so "r3_2" gives "r3". When both
            // armies share it, the opponent's stacks are tinted to tell them apart.
            race = u->id.substr(0, 2);
            break;
        }
    const bool opponentLeft = side_ == "r";
    for (const Arrival& a : arrivals_) {
        std::optional<UnitRecord> rec = b.setup_.getUnit(a.id);
        if (!rec) continue;  // checked on arrival
        rec->count = a.count;
        UnitPtr u = b.makeStack(*rec, a.cell, false);
        if (!u) continue;
        // The slot is kept as text, the form in which later messages name the stack.
        u->multID = std::to_string(a.slot);
        u->setDir(opponentLeft ? 1 : -1);
        if (!race.empty() && u->id.substr(0, 2) == race) u->sprite.tint = TINT_GREY_DUEL;
        b.turnList_.push_back(u);
        b.hooks_.stackAdded(*u);
    }
    b.restoreAllStats();
    b.sortDepth();
    b.blockOccupiedCells();
    b.syncStarted_ = true;
    if (send_) send_("p");
    ++b.round_;
    b.hooks_.roundBanner(b.round_);
    // Comes last, since "p" and "o" sort or number the full turnList_ and need the opponent's
    // stacks in it.
    handleHeld();
}

void BattleNet::handleHeld() {
    std::vector<std::string> held;
    held.swap(held_);
    for (const std::string& m : held) handle(m);
}

// The checks on the fields come before the message is held, so a bad one is refused at once. gotP_
// covers those already applied and the search in held_ those still waiting, and together they let
// one "p" through.
NetVerdict BattleNet::onPlayer(const std::string& msg, const BattleMessage& m) {
    if (gotP_) return reject(msg, "a second \"p\"");
    if (m.fields.size() != 2) return reject(msg, "\"p\" needs nick and rating");
    if (!wholeField(m.fields[1])) return reject(msg, "rating is not a whole number");
    if (m.fields[0].size() > 40) return reject(msg, "nick is too long");
    if (!built_) {
        if (std::any_of(held_.begin(), held_.end(), [](const std::string& h) { return h[0] == 'p'; }))
            return reject(msg, "a second \"p\"");
        held_.push_back(msg);
        return NetVerdict::Held;
    }
    gotP_ = true;
    opponentNick_ = m.fields[0];
    opponentRating_ = m.fields[1];
    BattleState& b = battle_;
    // Side "l" fixes the order for the whole duel: which side goes first among equal speeds is
    // drawn once, here, and the "o" tells the other device.
    const bool ownFirst = side_ != "l" || b.services_.random.next() < 0.5;
    // Faster stacks come first, and ownFirst settles equal speeds between the sides. Stacks of one
    // side with equal speed keep their order, as the sort is stable. On side "r" no number is
    // drawn and this order holds only until the "o" replaces it.
    std::stable_sort(b.turnList_.begin(), b.turnList_.end(), [ownFirst](const UnitPtr& x, const UnitPtr& y) {
        if (x->speed != y->speed) return x->speed > y->speed;
        return x->ally == ownFirst && y->ally != ownFirst;
    });
    if (side_ == "l") {
        // Names the stacks by their cells in turn order, such as "o4_5:9_2", and numbers them from
        // 1. onOrder gives the same numbers on the other device.
        std::string order = "o";
        int n = 0;
        for (const UnitPtr& u : b.turnList_) {
            u->idTurn = ++n;
            order += (n > 1 ? ":" : "") + u->cellID();
        }
        if (send_) send_(order);
        beginPlay();
    }
    return NetVerdict::Applied;
}

// Replaces the turn order with the one side "l" drew, and then starts play. It works on a separate
// list until each field has passed, so a refused "o" leaves the old order and may be followed by a
// good one.
NetVerdict BattleNet::onOrder(const std::string& msg, const BattleMessage& m) {
    if (side_ != "r") return reject(msg, "side \"l\" fixes the turn order");
    if (gotO_) return reject(msg, "a second \"o\"");
    if (!built_) {
        if (std::any_of(held_.begin(), held_.end(), [](const std::string& h) { return h[0] == 'o'; }))
            return reject(msg, "a second \"o\"");
        held_.push_back(msg);
        return NetVerdict::Held;
    }
    BattleState& b = battle_;
    if (m.fields.size() != b.turnList_.size()) return reject(msg, "the order must name every stack once");
    std::vector<UnitPtr> order;
    // With as many fields as stacks and no stack named twice, the new list must hold every stack.
    // Without this set a repeated cell would push another stack out of the battle.
    std::set<const ItemUnit*> seen;
    for (const std::string& f : m.fields) {
        const auto cell = cellField(f);
        if (!cell) return reject(msg, "cell is not on the field");
        UnitPtr u = b.unitAt(*cell, true);
        if (!u) return reject(msg, "no stack on " + cell->id());
        if (!seen.insert(u.get()).second) return reject(msg, "a stack is named twice");
        order.push_back(u);
    }
    gotO_ = true;
    for (size_t i = 0; i < order.size(); ++i) order[i]->idTurn = static_cast<int>(i + 1);
    b.turnList_ = order;
    beginPlay();
    return NetVerdict::Applied;
}

void BattleNet::beginPlay() {
    BattleState& b = battle_;
    // The starting tallies are taken before the first turn, because endBattle works out the losses
    // of both sides from them.
    b.startAlly_ = b.tallyArmy(true);
    b.startEnemy_ = b.tallyArmy(false);
    // Set before the first stack is selected, since opponentActing answers false until then.
    b.armiesComplete_ = true;
    b.selectedUnit(1);
}

// ---- play

bool BattleNet::isAhead(const UnitPtr& u) const {
    // Both the current stack and u must belong to the opponent, and u must still have its turn to
    // come. With number 3 acting, number 5 is ahead and number 2 is late.
    const BattleState& b = battle_;
    if (!u || !b.current_ || b.current_ == u || b.current_->ally || u->ally || u->went || u->dead)
        return false;
    // Sorted as a copy by idTurn, so turnList_ keeps whatever order it has at the moment.
    std::vector<UnitPtr> order = b.turnList_;
    std::stable_sort(order.begin(), order.end(),
                     [](const UnitPtr& x, const UnitPtr& y) { return x->idTurn < y->idTurn; });
    const auto cur = std::find(order.begin(), order.end(), b.current_);
    const auto to = std::find(order.begin(), order.end(), u);
    // A stack before the current one has had its turn here: its message is late, not ahead.
    return cur != order.end() && to != order.end() && to > cur;
}

void BattleNet::catchUpTo(const UnitPtr& u) {
    // The opponent's device began this turn before this one heard the "y" that started it, so
    // its timer ran out first: the turns between pass here as that timer passed them there.
    BattleState& b = battle_;
    // The loop stops at u, at a new round, or after as many turns as there are stacks, so it
    // cannot run on if u is never reached. The caller has to look at current_ afterwards.
    const int round = b.round_;
    for (size_t i = 0; i < b.turnList_.size() && b.current_ && b.current_ != u && b.round_ == round; ++i)
        b.endMultTurn(true);
    moveDest_ = HexCell::none();
}

// Checks the walk fully, brings this device's turn up to that stack if needed, and then starts the
// walk. The result is Applied even when the stack could not be selected, because the turns may
// have moved on by then.
NetVerdict BattleNet::onMove(const std::string& msg, const BattleMessage& m) {
    if (m.fields.size() != 4) return reject(msg, "\"r\" needs slot, cell, mode and flag");
    const auto dest = cellField(m.fields[1]);
    if (!dest) return reject(msg, "cell is not on the field");
    if (m.fields[2] != "TP" && m.fields[2] != "RUN") return reject(msg, "mode is not RUN or TP");
    if (m.fields[3] != "0" && m.fields[3] != "1") return reject(msg, "attack flag is not 0 or 1");
    BattleState& b = battle_;
    if (!b.armiesComplete()) return reject(msg, "the battle has not begun");
    if (b.current_ && b.current_->ally) return reject(msg, "it is this device's turn");
    UnitPtr u;
    // Looks among the opponent's living stacks only, so a slot number can never move one of this
    // device's own.
    for (const UnitPtr& s : b.turnList_)
        if (!s->ally && !s->dead && multText(*s) == m.fields[0]) u = s;
    if (!u) return reject(msg, "no opponent's stack in that slot");
    const HexCell from = BattleState::cellOf(*u);
    // After its walk a stack may still strike from where it now stands (a shooter that walked to
    // a place to shoot from): that "r" names its own cell.
    if (u->went && *dest != from) return reject(msg, "that stack has moved already");
    if (*dest != from && cellTaken(*dest)) return reject(msg, "cell is taken");
    const bool tp = u->type == UnitType::Teleport;
    if (m.fields[2] != (tp ? "TP" : "RUN")) return reject(msg, "mode does not fit the stack");
    if (b.current_ == u && (b.moving_ || b.attacking_))
        return reject(msg, "the current stack is still acting");

    // A walk keeps to the stack's reach, as a tap does, also where this grid sees no way there.
    if (*dest != from)
        if (auto why = b.reachRefusal(*u, *dest, b.current_ != u)) return reject(msg, *why);

    // The opponent may be a stack ahead of this device (its timer ran out first).
    if (b.current_ && b.current_ != u) {
        // An opponent that sent "z" announces its timeouts with "e", so for it no turns are
        // skipped here.
        if (b.opponentEndsTurns_ || !isAhead(u)) return reject(msg, "that stack is not the current one");
        catchUpTo(u);
    }
    if (!b.current_) b.selectedUnit(0, u);
    if (b.current_ != u) return NetVerdict::Applied;  // it could not be selected (blind or dead)
    b.prepareGrid();
    // The stack's own cell is marked free before the search, as the walk starts on it.
    b.costGridMut().set(from, CELL_EMPTY);
    PathResult path;
    if (!tp && *dest != from) path = b.services_.paths.createPath(from, *dest);
    if (tp || *dest == from || !path.found()) {
        // A teleport, a blow from where it stands, or a way this grid can't see: go straight.
        path = PathResult{};
        path.status = PathResult::STATUS_OK;
        path.path.push_back(from);
        if (*dest != from) path.path.push_back(*dest);
    }
    // Remembered because "h" is checked against it, and because an attack or the end of the turn
    // finishes the walk there.
    moveDest_ = *dest;
    log_.line("_curUnit:" + u->nick + " " + u->cellID());
    // Started without a target, since the blow after a walk arrives as its own "a" message.
    b.startMove(std::move(path), HexCell::none(), true);
    return NetVerdict::Applied;
}

// Puts the stack on its final cell and closes the walk. An "h" passes now as false, which lets a
// teleporter finish vanishing. An attack or the end of a turn passes true, because the stack must
// stand there at once.
void BattleNet::finishMove(ItemUnit& u, HexCell cell, bool now) {
    BattleState& b = battle_;
    if (!now && u.type == UnitType::Teleport && b.path_ && b.path_->path.size() >= 2 && u.act() == Anim::Tp) {
        // Still vanishing: it reappears on the cell the message names.
        b.path_->path[1] = cell;
        return;
    }
    b.standOn(u, cell);
    if (u.act() == Anim::Run || u.act() == Anim::Tp || u.act() == Anim::Tp2) u.setAct(Anim::Stay);
    // Without a path there is no walk to close, so the stack is only placed. Otherwise it counts
    // as moved, and the grid, the shot and the move area are worked out again from its new cell.
    if (b.path_) {
        b.path_.reset();
        b.moving_ = false;
        u.went = true;
        b.blockOccupiedCells();
        b.checkShot();
        b.refreshMoveArea();
        b.setCurrentCell(HEX_CUR);
    }
    b.sortDepth();
}

NetVerdict BattleNet::onArrival(const std::string& msg, const BattleMessage& m) {
    if (m.fields.size() != 2) return reject(msg, "\"h\" needs turn and cell");
    const auto turn = wholeField(m.fields[0]);
    // Two armies of five stacks give the turns 1 to 10.
    if (!turn || *turn < 1 || *turn > 10) return reject(msg, "turn is not 1 to 10");
    const auto cell = cellField(m.fields[1]);
    if (!cell) return reject(msg, "cell is not on the field");
    if (!opponentActing()) return reject(msg, "the opponent is not acting");
    UnitPtr u = byTurn(*turn);
    if (!u || u != battle_.current()) return reject(msg, "that stack is not the current one");
    // Without an "r" before it there is no destination, so an "h" alone cannot move a stack.
    if (!moveDest_ || *cell != moveDest_) return reject(msg, "not where the stack was sent");
    finishMove(*u, *cell, false);
    return NetVerdict::Applied;
}

NetVerdict BattleNet::onAttack(const std::string& msg, const BattleMessage& m) {
    if (m.fields.size() != 3) return reject(msg, "\"a\" needs slot, cell and action");
    const auto cell = cellField(m.fields[1]);
    if (!cell) return reject(msg, "cell is not on the field");
    if (m.fields[2] != "ATTACK" && m.fields[2] != "HEAL") return reject(msg, "action is not ATTACK or HEAL");
    if (!opponentActing()) return reject(msg, "the opponent is not acting");
    BattleState& b = battle_;
    UnitPtr cur = b.current_;
    bool ahead = false;
    if (multText(*cur) != m.fields[0]) {
        // A stack ahead of this device (its timer ran out first): a shot comes without "r".
        cur.reset();
        // The same search as in onMove, among the opponent's living stacks. If it finds none, cur
        // stays null and isAhead answers false.
        for (const UnitPtr& s : b.turnList_)
            if (!s->ally && !s->dead && multText(*s) == m.fields[0]) cur = s;
        if (b.opponentEndsTurns_ || !isAhead(cur)) return reject(msg, "slot is not the current stack's");
        ahead = true;
    }
    if (b.attacking_ && !ahead) return reject(msg, "the current stack is attacking");
    UnitPtr target = b.unitAt(*cell, true);
    if (!target) return reject(msg, "no stack on that cell");
    if (!BattleState::hostile(*cur, *target) && cur->type != UnitType::Priest)
        return reject(msg, "only a priest treats its own side");
    // Reach is measured from where the walk will end if one is under way, because the stack's
    // shown cell may lag behind the message.
    const HexCell before = b.path_ && moveDest_ && !ahead ? moveDest_ : BattleState::cellOf(*cur);
    // A target beside the stack is a blow. Anything farther, or the stack's own cell, counts as a
    // shot and needs one left.
    const bool shot = *cell == before || !hexAdjacent(before, *cell);
    if (shot && cur->arrow < 1) return reject(msg, "out of reach and no shots left");
    if (ahead) {
        catchUpTo(cur);
        if (b.current_ != cur) return NetVerdict::Applied;  // it could not be selected (blind)
    }
    // The walk is finished before the attack, since startAttack takes the direction and the
    // weapon's start from where the stack stands. After catching up moveDest_ is empty, so this
    // step is skipped.
    if (b.path_ && moveDest_) finishMove(*cur, moveDest_, true);
    b.path_.reset();
    b.moving_ = false;
    b.targetCell_ = *cell;
    // A fresh list, so targets of an earlier blow are not struck again. startAttack may add a
    // mage's neighbours to it.
    b.targetList_ = {target};
    b.startAttack();
    if (shot) {
        cur->went = true;
        --cur->arrow;
    }
    return NetVerdict::Applied;
}

// Applies damage or a heal that the opponent's device has rolled. Three fields are damage and a
// fourth marks a heal. The amount is compared with the most the acting stacks could deal, and one
// above that changes nothing.
NetVerdict BattleNet::onNumbers(const std::string& msg, const BattleMessage& m) {
    if (m.fields.size() != 3 && m.fields.size() != 4)
        return reject(msg, "\"f\" needs amount, cell and flags");
    const auto amount = wholeField(m.fields[0]);
    if (!amount) return reject(msg, "amount is not a whole number");
    const auto cell = cellField(m.fields[1]);
    if (!cell) return reject(msg, "cell is not on the field");
    if (m.fields[2] != "0" && m.fields[2] != "1") return reject(msg, "critical flag is not 0 or 1");
    const bool heal = m.fields.size() == 4;
    if (heal && (m.fields[3] != "1" || m.fields[2] != "0"))
        return reject(msg, "a heal reads amount:cell:0:1");
    if (!opponentActing()) return reject(msg, "the opponent is not acting");
    UnitPtr u = battle_.unitAt(*cell, true);
    if (!u) return reject(msg, "no stack on that cell");
    // Only the current stack's blow, heal or the retaliation against it, at most what it can deal.
    const ItemUnit& cur = *battle_.current_;
    // Stays 0 when no dealer fits, so only an amount of 0 would pass then.
    double most = 0;
    if (heal) {
        // A heal of the acting stack's enemy: a bat healing itself with its retaliation.
        most = BattleState::hostile(cur, *u) ? maxBlow(*u, cur) / 2 : maxHeal(battle_, cur);
    } else if (u.get() == &cur) {
        for (const UnitPtr& s : battle_.turnList())
            if (!s->dead && BattleState::hostile(*s, cur)) most = std::max(most, maxBlow(*s, cur));
    } else if (BattleState::hostile(cur, *u)) {
        most = maxBlow(cur, *u);
    } else {
        return reject(msg, "damage to the acting stack's own side");
    }
    // With a limit of 100 from maxBlow, a plain hit may bring up to 50 and a critical one up to
    // 100.
    if (!heal && m.fields[2] == "0") most /= 2;  // only a critical hit doubles
    if (*amount > most) return reject(msg, "more than that blow can deal");
    if (heal)
        battle_.applyHeal(*amount, *u);
    else
        battle_.applyDamage(*u, *amount, m.fields[2] == "1");
    return NetVerdict::Applied;
}

// Turn, unit and cell must all point to the same stack, so a message that is out of step does not
// kill another one.
NetVerdict BattleNet::onDeath(const std::string& msg, const BattleMessage& m) {
    if (m.fields.size() != 3) return reject(msg, "\"t\" needs turn, unit and cell");
    const auto turn = wholeField(m.fields[0]);
    if (!turn || *turn < 1 || *turn > 10) return reject(msg, "turn is not 1 to 10");
    const auto cell = cellField(m.fields[2]);
    if (!cell) return reject(msg, "cell is not on the field");
    if (!opponentActing()) return reject(msg, "the opponent is not acting");
    UnitPtr u = byTurn(*turn);
    if (!u) return reject(msg, "no stack with that turn");
    if (u->id != m.fields[1]) return reject(msg, "unit does not match the stack");
    if (BattleState::cellOf(*u) != *cell) return reject(msg, "cell does not match the stack");
    // A death follows the numbers: only a stack that "f" brought to nothing falls.
    if (u->count > 0) return reject(msg, "that stack still stands");
    if (u->dead) return NetVerdict::Ignored;  // this device's frame saw it fall first
    battle_.killUnit(*u);
    return NetVerdict::Applied;
}

// Ends the opponent's turn at its own word. The walk is closed before moveDest_ is cleared,
// because finishMove needs the destination, and both come before the turn passes to the next
// stack.
NetVerdict BattleNet::onTurnEnd(const std::string& msg) {
    if (!opponentActing()) return reject(msg, "the opponent is not acting");
    // A walk cut short by the hand-over ends where it was going, not between two cells.
    if (battle_.path_ && moveDest_) finishMove(*battle_.current_, moveDest_, true);
    moveDest_ = HexCell::none();
    battle_.endMultTurn(false);
    return NetVerdict::Applied;
}

NetVerdict BattleNet::onTimeUp(const std::string& msg, const BattleMessage& m) {
    if (m.fields.size() != 1) return reject(msg, "\"e\" needs the turn");
    const auto turn = wholeField(m.fields[0]);
    if (!turn || *turn < 1 || *turn > 10) return reject(msg, "turn is not 1 to 10");
    if (!battle_.opponentEndsTurns_) return reject(msg, "the opponent never said it ends its turns");
    if (!opponentActing()) return reject(msg, "the opponent is not acting");
    // The number ties the message to one turn, so an "e" that arrives late cannot end the next
    // stack's turn.
    if (battle_.current_->idTurn != *turn) return reject(msg, "that stack is not the current one");
    // As this device's own timer would: nothing goes back.
    if (battle_.path_ && moveDest_) finishMove(*battle_.current_, moveDest_, true);
    moveDest_ = HexCell::none();
    // The timer is set back before the turn passes, so the next stack does not begin with the time
    // already used up.
    battle_.timeTurnUnit_ = TIME_TURN_UNIT;
    battle_.endMultTurn(true);
    return NetVerdict::Applied;
}

NetVerdict BattleNet::onAlive(const std::string& msg, const BattleMessage& m) {
    if (!m.fields.empty()) return reject(msg, "\"z\" carries no fields");
    // From here on "e" is accepted, and a message from a stack that is not current is refused
    // instead of being caught up with.
    battle_.opponentEndsTurns_ = true;
    return NetVerdict::Applied;
}

// Either letter ends the battle as a win for this device, with "q" as the reason. The side a "w"
// names is checked for its form and has no further effect.
NetVerdict BattleNet::onLeft(const std::string& msg, const BattleMessage& m) {
    if (m.letter == 'q' && !m.fields.empty()) return reject(msg, "\"q\" carries no fields");
    if (m.letter == 'w' &&
        !(m.fields.empty() || (m.fields.size() == 1 && (m.fields[0] == "l" || m.fields[0] == "r"))))
        return reject(msg, "\"w\" carries a side or nothing");
    battle_.endBattle(true, "q");
    return NetVerdict::Applied;
}

// Sums up the battle in one line of text, so that two devices can be compared. A stack reads like
// "1 r3_2 x10 hp7 @4_5": turn, unit, count, front health and cell. Dead and empty stacks are left
// out, because one device may remove them sooner than the other.
std::string BattleNet::digest(const BattleState& b) {
    std::vector<UnitPtr> list;
    for (const UnitPtr& u : b.turnList())
        if (!u->dead && u->count > 0) list.push_back(u);
    // Sorted by turn number, so a different order of turnList_ does not change the text.
    std::stable_sort(list.begin(), list.end(),
                     [](const UnitPtr& x, const UnitPtr& y) { return x->idTurn < y->idTurn; });
    std::string out = "round " + std::to_string(b.round()) + " turn " +
                      (b.current() ? std::to_string(b.current()->idTurn) : std::string("-"));
    for (const UnitPtr& u : list)
        out += " | " + std::to_string(u->idTurn) + " " + u->id + " x" + std::to_string(u->count) + " hp" +
               std::to_string(u->health) + " @" + u->cellID();
    return out;
}

}  // namespace ch
