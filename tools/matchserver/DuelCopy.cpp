#include "tools/matchserver/DuelCopy.h"

#include "engine/Files.h"
#include "game/rules/GameData.h"
#include "game/rules/QuarnXml.h"

namespace ch {

namespace {

constexpr int kArmy = 5;

int sideIndex(char side) { return side == 'r' ? 1 : 0; }

}  // namespace

DuelRules::DuelRules(UnitLookup units) : units_(std::move(units)) {
    quiet_.setEcho(false);
    quiet_.setKeep(false);
    files_ = std::make_unique<Files>("", "");
    art_ = std::make_unique<ItemAnima>(*files_, quiet_);
    // Every set counts as read: a stack needs its set, the copy never a picture or a frame.
    for (AnimSet* set : art_->list()) {
        set->tableRead = true;
        set->needsPicture = false;
    }
}

DuelRules::~DuelRules() = default;

std::unique_ptr<DuelRules> DuelRules::load(const std::string& resDir, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<DuelRules> {
        if (error) *error = why;
        return nullptr;
    };
    if (resDir.empty()) return fail("no game resources named");
    const std::string path = resDir + "/data/data.xml";
    std::string why;
    const std::optional<std::string> text = Files::readFile(path, &why);
    if (!text) return fail(path + ": " + why);
    XmlParseResult parsed = XmlParser::parseXmlText(*text);
    if (!parsed.ok() || !parsed.node) return fail(path + ": " + (parsed.ok() ? "no element" : parsed.error));
    auto rules = std::make_unique<DuelRules>(nullptr);
    rules->data_ = std::make_unique<GameData>(rules->quiet_, parsed.node);
    const GameData* d = rules->data_.get();
    rules->units_ = [d](const std::string& id) { return d->getUnit(id); };
    if (!rules->units_("r1_1")) return fail(path + ": no unit r1_1 in it");
    return rules;
}

DuelCopy::DuelCopy(DuelRules& rules) : rules_(rules) {
    log_.setEcho(false);
    log_.setKeep(false);
    log_.setSink([this](const std::string& line) {
        static const std::string kRefused = " refused: ";
        const size_t at = line.find(kRefused);
        if (line.rfind("Battle: message", 0) == 0 && at != std::string::npos)
            refusal_ = line.substr(at + kRefused.size());
    });
}

DuelCopy::~DuelCopy() = default;

std::optional<std::string> DuelCopy::message(char side, const std::string& msg) {
    if (msg.empty()) return std::nullopt;
    if (msg.size() == 1 && msg[0] == 'z') {
        runs(side);
        return std::nullopt;
    }
    if (!battle_) return start(side, msg);
    return play(side, msg);
}

std::optional<std::string> DuelCopy::start(char side, const std::string& msg) {
    const auto m = splitBattleMessage(msg);
    switch (msg[0]) {
        case 'd':
            if (side != 'l') return "side \"r\" lays no obstacles";
            leftStart_.push_back(msg);
            return std::nullopt;
        case 'u': {
            // A game stands its own army in its first or last column, slot by slot.
            if (m->fields.size() != 4) return "\"u\" needs slot, unit, count and cell";
            const auto slot = wholeField(m->fields[0]);
            const auto count = wholeField(m->fields[2]);
            const auto cell = cellField(m->fields[3]);
            if (!slot || *slot < 1 || *slot > kArmy) return "slot is not 1 to 5";
            if (!count || *count < 1) return "count is not a positive whole number";
            const HexCell home{side == 'l' ? 1 : MAP_W, 2 * *slot - 1};
            if (!cell || *cell != home) return "not the cell a game stands that slot on";
            std::optional<UnitRecord> rec = rules_.units()(m->fields[1]);
            if (!rec) return "unit is not in the game data";
            auto& army = armies_[sideIndex(side)];
            if (army.count(*slot)) return "slot came twice";
            rec->count = *count;
            army[*slot] = *rec;
            if (side == 'l') leftStart_.push_back(msg);
            return std::nullopt;
        }
        case 'p':
            return std::nullopt;
        case 'o':
            if (side != 'l') return "side \"l\" fixes the turn order";
            if (armies_[0].size() != kArmy || armies_[1].size() != kArmy) return "\"o\" before both armies";
            if (auto why = build()) return why;
            if (auto why = fed(msg)) return unbuilt(*why);
            // A game orders the stacks by speed, the fastest first; only the ties are its own.
            for (size_t i = 1; i < battle_->turnList().size(); ++i)
                if (battle_->turnList()[i]->speed > battle_->turnList()[i - 1]->speed)
                    return unbuilt("the order does not go by speed");
            return std::nullopt;
        default:
            return "the battle has not begun";
    }
}

std::optional<std::string> DuelCopy::build() {
    // The copy is side "r"'s device: its own army stands by the set-up, side "l"'s comes as
    // messages, with the obstacles, the way that device builds it.
    BattleSetup s;
    s.kind = BattleKind::NetworkHuman;
    s.side = "r";
    s.arLevels.push_back(ArmyPair{armies_[1], armies_[0]});
    s.getUnit = rules_.units();
    battle_ = std::make_unique<BattleState>(
        BattleServices{log_, clock_, random_, cosmetic_, rules_.art(), grid_, paths_}, std::move(s), hooks_);
    net_ = std::make_unique<BattleNet>(*battle_, log_, nullptr);
    auto undo = [&](const std::string& why) { return unbuilt(why); };
    if (!battle_->startBattle()) return undo("the field cannot be laid out");
    net_->started();
    for (const std::string& m : leftStart_)
        if (auto why = fed(m)) return undo(why->empty() ? "refused at the start" : *why);
    net_->frame();  // the army is built once its five messages are in
    if (!net_->armyBuilt() || battle_->turnList().size() != 2 * kArmy) return undo("an army does not stand");
    stacks_ = battle_->turnList();  // held, so the keys below stay theirs after a stack leaves
    for (const UnitPtr& u : stacks_) sideOf_[u.get()] = u->ally ? 'r' : 'l';
    for (int i = 0; i < 2; ++i)
        if (spoke_[i]) net_->response("z");
    return std::nullopt;
}

std::optional<std::string> DuelCopy::unbuilt(const std::string& why) {
    // Refused at the order: nothing stands, and the next "o" builds the battle again.
    net_.reset();
    battle_.reset();
    sideOf_.clear();
    stacks_.clear();
    return why;
}

void DuelCopy::view(char side, bool own) {
    for (const UnitPtr& u : battle_->turnList()) {
        auto it = sideOf_.find(u.get());
        if (it != sideOf_.end()) u->ally = (it->second == side) == own;
    }
}

std::optional<std::string> DuelCopy::fed(const std::string& msg) {
    refusal_.clear();
    if (net_->response(msg) != NetVerdict::Rejected) return std::nullopt;
    return refusal_.empty() ? std::string("refused") : refusal_;
}

std::optional<std::string> DuelCopy::play(char side, const std::string& msg) {
    const char letter = msg[0];
    if (letter == 'd' || letter == 'u' || letter == 'o' || letter == 'p') return "the battle has begun";
    // After the last fall the duel is decided; what the winner's game still says changes nothing.
    if (winner()) return std::nullopt;
    // The fallen leave the field by the time anything else happens (a game's frames take them off
    // once their death is played); only their own "t" may still come.
    if (letter != 't') takeOffFallen();
    const auto m = splitBattleMessage(msg);
    const UnitPtr& cur = battle_->current();
    if (!cur) return "no stack has the turn";
    auto owner = sideOf_.find(cur.get());
    if (owner == sideOf_.end() || owner->second != side) return "the stack that acts is not that side's";
    // A move or an act is first the acting game's order: the check its own field made.
    std::optional<BattleOrder> order;
    if (letter == 'r' && m->fields.size() == 4) {
        const auto cell = cellField(m->fields[1]);
        if (cell && *cell != BattleState::cellOf(*cur) && !cur->went) order = BattleOrder::move(*cell);
    } else if (letter == 'a' && m->fields.size() == 3 && !battle_->path() && !battle_->moving() &&
               !battle_->attacking()) {
        if (const auto cell = cellField(m->fields[1])) order = BattleOrder::act(*cell);
    }
    if (order) {
        view(side, true);
        const std::optional<std::string> why = validate(*order, *battle_);
        view(side, false);
        if (why) return *why;
    }
    // Then the message as the other game takes it: the acting side is the opponent.
    view(side, false);
    return fed(msg);
}

void DuelCopy::takeOffFallen() {
    std::vector<UnitPtr> fallen;
    for (const UnitPtr& u : battle_->turnList())
        if (u->dead) fallen.push_back(u);
    for (const UnitPtr& u : fallen) battle_->removeUnit(*u);
}

char DuelCopy::winner() const {
    if (!begun()) return 0;
    int standing[2] = {0, 0};
    for (const UnitPtr& u : battle_->turnList()) {
        auto it = sideOf_.find(u.get());
        if (it != sideOf_.end() && !u->dead && u->count > 0) ++standing[sideIndex(it->second)];
    }
    if (standing[0] && !standing[1]) return 'l';
    if (standing[1] && !standing[0]) return 'r';
    return 0;
}

std::string DuelCopy::digest() const { return battle_ ? BattleNet::digest(*battle_) : std::string(); }

}  // namespace ch
