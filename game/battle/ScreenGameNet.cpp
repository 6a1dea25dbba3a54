// The battle scene's online side: the messages to and from the match server, the turn timer,
// the status line, the players' names and ratings and the end-turn button's marks.
#include <algorithm>

#include "game/rules/BattleNet.h"
#include "game/battle/ScreenGame.h"
#include "game/battle/WindowResult.h"
#include "game/rules/GameData.h"
#include "game/rules/Helpers.h"
#include "game/shell/ClientLib.h"
#include "game/shell/Main.h"

namespace ch {

namespace {

constexpr int64_t TIMER_SHOWN_BELOW = 15000;
// The start may wait this long for the opponent's army and the turn order.
constexpr int64_t SYNC_TIMEOUT_MS = 30000;
// The server's "x" comes while the loser's own battle still plays the last fall: so long.
constexpr int64_t LAST_FALL_MS = 5000;

// A message as the log shows it: printable and short, whatever the server sent.
std::string printable(const std::string& msg) {
    std::string out;
    for (char c : msg.substr(0, 80)) out += (c >= 32 && c < 127) ? c : '?';
    if (msg.size() > 80) out += "...";
    return out;
}

}  // namespace

bool ScreenGame::isNetwork() const {
    return setup_.kind == BattleKind::NetworkHuman || setup_.kind == BattleKind::NetworkComputer;
}

void ScreenGame::buildNetHud() {
    if (!isNetwork() || !battle_) return;
    Engine& e = main_.engine;
    const double W = main_._W, sg = main_.scaleGraphics, ms = main_.minScale;
    auto send = [this](const std::string& msg) {
        if (main_.client) main_.client->send(msg);
    };
    if (setup_.kind == BattleKind::NetworkHuman) {
        net_ = &rules_->connect(send);
        if (main_.client && main_.client->isActive()) {
            netConn_ = main_.client;
            netConnGeneration_ = netConn_->generation();
        }
        // What reached the lobby while the screen faded into the battle.
        std::vector<std::string> held;
        held.swap(main_.multiplayer_obj.held);
        for (const std::string& m : held) net_->response(m);
    } else {
        battle_->setNetSend(send);
        main_.multiplayer_obj.held.clear();
    }

    timerText_ = e.newText("00:00", 0, 0, main_.fontMain, 24 * sg, hud_.get());
    timerText_->setFillColor(1, 1, 0.8);
    timerText_->isVisible = false;
    timerText_->name = "turn_timer";
    statusText_ = e.newText(setup_.kind == BattleKind::NetworkHuman ? main_.get_txt("loading") + "..." : "",
                            W / 2, 50 * sg, main_.fontMain, 20 * sg, hud_.get());
    statusText_->name = "net_status";

    // Names and ratings under the portraits; both start as a guest's.
    auto label = [&](const std::string& text, bool right, double y, const std::string& name) {
        auto t = e.newText(text, 0, y, main_.fontMain, 20 * ms, hud_.get());
        t->wrapWidth = (right ? 200 : 300) * ms;
        t->align = right ? Align::Right : Align::Left;
        t->anchorX = right ? 1 : 0;
        t->x = right ? W - 50 * sg - 40 * sg + 60 * ms : 10 * sg;
        t->name = name;
        return t;
    };
    const double under = portraitLeft_ ? portraitLeft_->y + portraitLeft_->height() * 0.9 * ms / 2 : 120 * ms;
    nickLeft_ = label(main_.get_txt("guest"), false, under + 14 * ms, "nick_left");
    ratingLeft_ = label("0", false, under + 38 * ms, "rating_left");
    nickRight_ = label(main_.get_txt("guest"), true, under + 14 * ms, "nick_right");
    ratingRight_ = label("0", true, under + 38 * ms, "rating_right");
    const bool ownLeft = setup_.side != "r";
    const MultiplayerObj& mp = main_.multiplayer_obj;
    auto ownNick = ownLeft ? nickLeft_ : nickRight_;
    auto ownRating = ownLeft ? ratingLeft_ : ratingRight_;
    if (mp.nick == "guest" || mp.nick.empty()) {
        ownRating->text = "";
    } else {
        ownNick->text = mp.nick;
        ownRating->text = mp.rating;
    }

    // The arrow that marks the end-turn button once the player's stack has done its part.
    if (auto defense = buttons_.find("descript_defense")) {
        endArrow_ = main_.addObj("arrowTutor");
        if (endArrow_) {
            hud_->insert(endArrow_);
            endArrow_->xScale = endArrow_->yScale = sg / 2;
            endArrow_->rotation = -135;
            endArrow_->x = defense->x + 25 * sg;
            endArrow_->y = defense->y - 25 * sg;
            endArrow_->isVisible = false;
            endArrow_->name = "end_turn_arrow";
        }
    }
}

void ScreenGame::netStarted() {
    netStartedAt_ = main_.engine.getTimer();
    if (net_) net_->started();
    obstaclesShown_ = battle_->obstacles().size();  // the field is drawn with these next
}

void ScreenGame::netFrame() {
    if (net_) net_->frame();
    watchNet();
}

void ScreenGame::watchNet() {
    if (!net_) return;
    if (battle_->battleOver()) {
        // Its own end came after the server's answer: the result window shows that one.
        if (ratingAfter_.empty() && !ratingEarly_.empty()) ratingAfter_ = ratingEarly_;
        return;
    }
    const int64_t now = main_.engine.getTimer();
    if (netConn_ && (main_.client != netConn_ || !netConn_->isActive() ||
                     netConn_->generation() != netConnGeneration_)) {
        // A new connection would not find this match on the server: the duel is over.
        netConn_.reset();
        main_.log.line("ScreenGame: the connection to the server was lost, the battle ends");
        battle_->endFromOutside(false, "c");
    } else if (ratingEarlyAt_ >= 0 && now - ratingEarlyAt_ >= LAST_FALL_MS) {
        // The server has rated the match while this battle goes on: it ended it.
        const bool up = toNumber(ratingEarly_).value_or(0) > toNumber(main_.multiplayer_obj.rating).value_or(0);
        main_.log.line("ScreenGame: the server ended the match, rating " + printable(ratingEarly_));
        battle_->endFromOutside(up, "s");
        ratingAfter_ = ratingEarly_;
        ratingShown_ = false;
    } else if (!battle_->armiesComplete() && netStartedAt_ >= 0 && now - netStartedAt_ >= SYNC_TIMEOUT_MS) {
        main_.log.line("ScreenGame: the opponent's army and turn order did not come, the battle ends");
        battle_->endFromOutside(false, "t");
    }
}

void ScreenGame::syncNetHud() {
    if (!isNetwork() || !battle_ || !timerText_) return;
    // Obstacles that side "l" sent after the field was drawn.
    const auto& obstacles = battle_->obstacles();
    for (; obstaclesShown_ < obstacles.size(); ++obstaclesShown_) showObstacle(obstacles[obstaclesShown_]);
    const UnitPtr& cur = battle_->current();
    const bool ownLeft = setup_.side != "r";
    if (net_ && net_->opponentKnown() && !opponentShown_) {
        opponentShown_ = true;
        auto nick = ownLeft ? nickRight_ : nickLeft_;
        auto rating = ownLeft ? ratingRight_ : ratingLeft_;
        if (net_->opponentNick() == "guest") {
            nick->text = main_.get_txt("guest");
            rating->text = "";
        } else {
            nick->text = net_->opponentNick();
            rating->text = net_->opponentRating();
        }
    }
    if (battle_->armiesComplete() && !statusText_->text.empty()) statusText_->text = "";
    if (result_ && !ratingAfter_.empty() && !ratingShown_) {
        ratingShown_ = true;
        result_->refreshRating(ratingAfter_);
    }

    // The portrait of the side to act is lit.
    if (portraitLeft_ && portraitRight_ && cur) {
        const bool leftActs = cur->ally == ownLeft;
        portraitLeft_->isVisible = leftActs;
        portraitRight_->isVisible = !leftActs;
    }

    // The timer beside the acting side's portrait: "your turn", and the last 15 seconds counted.
    if (cur && !battle_->battleOver()) {
        const int64_t left = battle_->timeTurnUnit();
        std::string text;
        if (left < TIMER_SHOWN_BELOW)
            text = get_normal_time(double(left));
        else if (cur->ally)
            text = main_.get_txt("your_turn");
        timerText_->text = text;
        timerText_->isVisible = !text.empty();
        const bool leftActs = cur->ally == ownLeft;
        const double sg = main_.scaleGraphics, gap = 30 * sg;
        // Beside the portrait of the side to act and past its name, below the turn queue that
        // runs along the top, so a long name or a full queue stays readable.
        double y = nickLeft_ ? nickLeft_->y : 100 * sg;
        if (queue_ && queue_->numChildren())
            y = std::max(y, queue_->contentBounds().yMax + timerText_->height() / 2 + 4 * sg);
        timerText_->y = y;
        auto nameEdge = [](std::initializer_list<std::shared_ptr<Text>> texts, bool right) {
            double edge = right ? 1e9 : -1e9;
            for (const auto& t : texts) {
                if (!t || t->text.empty()) continue;
                const Bounds b = t->contentBounds();
                edge = right ? std::min(edge, b.xMin) : std::max(edge, b.xMax);
            }
            return edge;
        };
        if (leftActs && portraitLeft_) {
            timerText_->anchorX = 0;
            timerText_->x =
                std::max(portraitLeft_->x + portraitLeft_->width() * 0.9 * main_.minScale / 2 + gap,
                         nameEdge({nickLeft_, ratingLeft_}, false) + 10 * sg);
        } else if (portraitRight_) {
            timerText_->anchorX = 1;
            timerText_->x =
                std::min(portraitRight_->x - portraitRight_->width() * 0.9 * main_.minScale / 2 - gap,
                         nameEdge({nickRight_, ratingRight_}, true) - 10 * sg);
        }
    } else {
        timerText_->isVisible = false;
    }

    // The end-turn button turns yellow and is pointed at once the player's stack is done.
    const bool done = battle_->turnDone() && cur && cur->ally && !battle_->battleOver();
    if (auto defense = buttons_.find("descript_defense")) {
        if (defense->body) defense->body->color = done ? Color::f(1, 1, 0) : Color::f(1, 1, 1);
    }
    if (endArrow_) endArrow_->isVisible = done;
    if (cur && !cur->ally && cursor_) cursor_->setState(CURSOR_BLOCK);
}

void ScreenGame::response(const std::string& msg) {
    main_.log.line("response:" + printable(msg));
    if (msg.empty()) return;
    if (msg[0] == 'x') {
        // The new rating.
        // Shown by the result window; one that comes with the opponent's leaving reaches the
        // battle a frame before its window exists. Before the end it is the lobby's business.
        if (!battle_) return;
        if (!battle_->battleOver()) {
            // In a duel it means the server has ended the match (unless this battle ends soon).
            if (net_ && ratingEarlyAt_ < 0) {
                ratingEarly_ = msg.substr(0, 41).substr(1);
                ratingEarlyAt_ = main_.engine.getTimer();
            }
            return;
        }
        ratingAfter_ = msg.substr(0, 41).substr(1);
        ratingShown_ = false;
        return;
    }
    if (net_) net_->response(msg);
}

std::string ScreenGame::netDigest() const {
    return battle_ ? BattleNet::digest(*battle_) : std::string();
}

}  // namespace ch
