/*
 * Runs the online lobby: it connects to the server, shows who the player is and which army is
 * chosen, searches for an opponent and starts the battle. connectStep(), resultStep() and
 * connectionMade() bring the connection up; from then on response() reacts to server messages,
 * told apart by their first letter. onFrame() counts the search time down and falls back to a
 * computer opponent when it runs low. Both kinds of match go through startBattle(), which leaves
 * the outcome in Main's multiplayer_obj and level list. left_ marks the lobby as handed over,
 * after which further battle, cancel and leave requests are ignored.
 */
#include "game/frontend/ScreenMultiplayer.h"

#include <algorithm>
#include <cmath>

#include "game/rules/ArmyString.h"
#include "game/frontend/ScreenMultiplayerRules.h"
#include "game/rules/Helpers.h"
#include "game/shell/Main.h"

namespace ch {

namespace {
const Color kWhite = Color::rgb(255, 255, 255);
const Color kTitleColor = Color::rgb(192, 123, 46);
const Color kBattleColor = Color::rgb(173, 167, 34);
const Color kCountColor = Color::rgb(255, 255, 204);

// Gives the value just when the key is there and holds a string; a missing key, a number or null
// gives "". Callers can therefore treat empty as "not usable" without a type error being thrown.
std::string jsonText(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

ScreenMultiplayer::ScreenMultiplayer(Main& m)
    : Scene(m), input_(m.engine), buttons_(m, HintRule::NotOnWindows) {
    view->name = "ScreenMultiplayer";
    buttons_.clickSound = "click_approve";
}

// A connection attempt may finish after the lobby is gone. Its callback checks the flag behind
// alive_ before it touches this, so the flag is lowered first.
ScreenMultiplayer::~ScreenMultiplayer() {
    *alive_ = false;
    input_.clear();
}

ScenePtr ScreenMultiplayer::create(Main& m, const SceneParams&) {
    auto s = std::make_shared<ScreenMultiplayer>(m);
    s->build();
    return s;
}

// ---- building

void ScreenMultiplayer::build() {
    // 1: state, screen, the first two presets.
    main_.multiplayer_obj.ai = false;
    // Messages kept for an earlier battle must not reach the next one.
    main_.multiplayer_obj.held.clear();
    // The player starts as a guest; the store or phone identity replaces nick and id later if
    // there is one.
    nick_ = lobby::kGuestNick;
    userId_ = lobby::kGuestId;
    searching_ = false;
    searchBudget_ = lobby::kSearchBudgetMs;
    // The remaining search time at which the computer steps in. It is drawn at random here and
    // again after a cancelled search, so the waiting time varies.
    fallbackThreshold_ = lobby::drawFallbackThreshold(main_.engine.random);
    // Seeded with the current time so that the first frame's difference covers just the time since
    // building.
    prevFrame_ = main_.engine.getTimer();
    // Drawn once per lobby and added to each count from the server, so the number shown moves when
    // the server's count moves and does not jump by itself.
    onlineExtra_ = lobby::drawOnlineExtra(main_.engine.random);
    // Comes before the presets, the identity and the connection, because these write into the
    // texts, the army row and the spinner made here.
    drawScreen();
    presets_ = lobby::lobbyPresets(false, false);
    index_ = 1;
    showPreset();
    // 2: the desktop store's identity.
    if (main_.optionsBuild == "windows") takeStoreIdentity();
    // 4: the connect step; 5: the buttons.
    connectStep();
    // Follows the connect step, which may already have reached its result when a connection from
    // an earlier visit is still live; makeButtons() catches up on that through connected_.
    makeButtons();
    // 6: the listeners.
    input_.onKey([this](const KeyEvent& e) { onKey(e); });
    // The frame listener belongs to input_ like the others, so removeAllListeners() also stops the
    // search countdown.
    input_.onFrame([this](const FrameEvent&) { onFrame(); });
    if (!main_.options_console) {
        input_.onTouch([this](const TouchEvent& e) {
            if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved)
                pointer(e.x, e.y);
            else
                release();
        });
    }
    if (main_.optionsBuild == "windows") input_.onMouse([this](const MouseEvent& e) { pointer(e.x, e.y); });
}

void ScreenMultiplayer::drawScreen() {
    Engine& e = main_.engine;
    const double W = main_._W, H = main_._H;
    cx_ = W / 2;
    cy_ = H / 2;
    k_ = main_.minScale;
    const double k = k_;
    const std::string& font = main_.fontMain;
    const double off = main_.options_txt_offset;
    // Shared by the lobby's fixed texts: it adds the font's vertical offset, so callers pass the
    // plain position, and returns the text for a different colour or anchor.
    auto text = [&](const std::string& t, double x, double y, double size, const std::string& name) {
        auto tx = e.newText(t, x, y + off, font, size, view.get());
        tx->color = kWhite;
        tx->name = name;
        return tx;
    };

    auto bg = e.newImage("image/gui/bgScreen.jpg", view.get());
    bg->name = "lobbyBackground";
    bg->anchorY = 0;
    bg->x = cx_;
    bg->y = 0;
    // The larger ratio makes the backdrop cover the screen; what is too wide spills over equally
    // at left and right, as the picture is centred on x and pinned to the top.
    bg->xScale = bg->yScale = std::max(W / 1920.0, H / 1080.0);
    auto wnd = e.newImage("image/windows/wndHeroes.png", view.get());
    wnd->name = "lobbyWindow";
    wnd->x = cx_;
    wnd->y = cy_;
    wnd->xScale = wnd->yScale = k;

    auto title = text(main_.get_txt("multiplayer"), cx_, cy_ - 262 * k, 30 * k, "title");
    title->color = kTitleColor;
    // In the screen's corner, below the window's frame even on a 4:3 screen.
    auto version = text(lobby::kHello, main_._W - 10 * k, main_._H - 2 * k, 18 * k, "version");
    // Both anchors at 1 put the text's lower right corner on the given point, so it grows inwards
    // from the screen's corner.
    version->anchorX = 1;
    version->anchorY = 1;

    // Left: who the player is.
    const double left = cx_ - 300 * k;
    // Stands for a guest until showNick() replaces it.
    nickText_ = text(main_.get_txt("guest"), left, cy_ - 218 * k, 24 * k, "nick");
    avatar_ = e.newImage("image/gui/avaUser.png", view.get());
    avatar_->name = "avatar";
    avatar_->x = left;
    avatar_->y = cy_ - 125 * k;
    avatar_->xScale = avatar_->yScale = 0.75 * k;

    // Centre: the connection, the players online, the rating.
    status_ = text(main_.get_txt("connection"), cx_, cy_ - 212 * k, 24 * k, "status");
    spinner_ = e.newImage("image/gui/icoLoading.png", view.get());
    spinner_->name = "spinner";
    spinner_->x = cx_;
    spinner_->y = cy_ - 160 * k;
    spinner_->xScale = spinner_->yScale = 0.7 * k;
    onlineText_ = text(main_.get_txt("online") + ": ", cx_, cy_ - 118 * k, 24 * k, "online");
    text(main_.get_txt("rating"), cx_, cy_ - 80 * k, 24 * k, "ratingLabel");
    auto flag = e.newImage("image/gui/icoFlagHard.png", view.get());
    flag->name = "ratingFlag";
    flag->x = cx_;
    flag->y = cy_ - 40 * k;
    flag->xScale = flag->yScale = 0.6 * k;
    // Shows 0 until an "x" message brings the rating.
    ratingText_ = text("0", cx_, cy_ + 2 * k, 28 * k, "rating");

    // Bottom: the army and its preset.
    text(main_.get_txt("selected_army"), cx_, cy_ + 36 * k, 24 * k, "armyLabel");
    // The group itself stays for the life of the lobby; showPreset() swaps its children.
    armyRow_ = e.newGroup(view.get());
    armyRow_->name = "armyRow";
    indexText_ = text("", cx_, cy_ + 214 * k, 24 * k, "presetIndex");
}

MenuButtonPtr ScreenMultiplayer::addButton(const MenuButtonSpec& spec, const std::string& name) {
    auto b = newMenuButton(main_, spec, view.get());
    b->name = name;
    buttons_.add(b);
    return b;
}

void ScreenMultiplayer::makeButtons() {
    const double k = k_;
    const std::string pics = "image/buttons/";
    const double rowY = cy_ + 256 * k;  // on the frame's lower edge, not over it
    addButton({.act = "back",
               .x = cx_ - 200 * k,
               .y = rowY,
               .picture = pics + "btnText.png",
               .onRelease = [this] { leave(false); },
               .labelSize = 2 * 20 * k * 0.8,
               .scale = 0.8 * k},
              "back");
    // "battle", "refresh" and "cancel" share one place.
    addButton({.act = "battle",
               .x = cx_ + 200 * k,
               .y = rowY,
               .picture = pics + "btnText.png",
               .onRelease = [this] { requestBattle(); },
               .labelSize = 2 * 20 * k,
               .labelColor = kBattleColor,
               .scale = 0.9 * k},
              "battle");
    // A retry runs the same connect step as the opening of the lobby.
    addButton({.act = "refresh",
               .x = cx_ + 200 * k,
               .y = rowY,
               .picture = pics + "btnText.png",
               .onRelease = [this] { connectStep(); },
               .labelSize = 2 * 16 * k,
               .scale = 0.9 * k},
              "refresh");
    addButton({.act = "cancel",
               .x = cx_ + 200 * k,
               .y = rowY,
               .picture = pics + "btnText.png",
               .onRelease = [this] { cancelSearch(); },
               .labelSize = 2 * 16 * k,
               .scale = 0.9 * k},
              "cancel");
    auto prev = addButton({.act = "previous",
                           .x = cx_ - 60 * k,
                           .y = cy_ + 214 * k,
                           .picture = pics + "btnUp.png",
                           .onRelease = [this] { stepPreset(-1); },
                           .scale = 1.5 * k},
                          "btnPrev1");
    prev->rotation = -90;  // the up arrow turned to point left
    auto next = addButton({.act = "next",
                           .x = cx_ + 60 * k,
                           .y = cy_ + 214 * k,
                           .picture = pics + "btnDown.png",
                           .onRelease = [this] { stepPreset(+1); },
                           .scale = 1.5 * k},
                          "btnNext1");
    next->rotation = -90;  // the down arrow turned to point right
    // Offered on Android while the player is not signed in. The button merely starts the sign-in;
    // checkPhoneIdentity() notices the result, as it is called from each frame.
    if (main_.optionsBuild == "android" && main_.itemAchievement && !main_.itemAchievement->google_ok()) {
        addButton({.act = "google",
                   .x = cx_ - 300 * k,
                   .y = cy_ - 12 * k,
                   .picture = pics + "btnGoogle.png",
                   .onRelease = [this] { main_.itemAchievement->iniGoogle(); },
                   .scale = 0.8 * k},
                  "google");
    }
    // Takes the identity at once if the player is already signed in, without waiting for the first
    // frame.
    checkPhoneIdentity();
    // Nothing is offered while the connection is undecided. connectionMade() and the server's
    // messages bring the buttons back one by one.
    for (const char* n : {"refresh", "battle", "cancel", "back"}) setShown(n, false);
    // A result step that already ran (a live connection) decided before the buttons existed;
    // "back" is offered at once so the player is never held in the lobby.
    if (connected_ >= 0) {
        setShown("back", true);
        // connected_ is 1 after success and 0 after failure; a negative value means no result yet.
        // A retry makes sense just for 0.
        setShown("refresh", connected_ == 0);
    }
}

// A name without a button is ignored. This is relied on: the connection's result can arrive before
// the buttons are made, and the "google" button exists on some devices only.
void ScreenMultiplayer::setShown(const char* name, bool shown) {
    if (auto b = buttons_.find(name)) b->isVisible = shown;
}

void ScreenMultiplayer::setStatus(const std::string& text) {
    if (status_) status_->text = text;
}

// ---- identity

void ScreenMultiplayer::takeStoreIdentity() {
    StoreClient* store = main_.storeClient.get();
    // Without a store client or a user id the guest identity and its presets stay.
    if (!store || store->userId().empty()) return;
    userId_ = store->userId();
    // The nickname is preferred; the account's user name fills in when it is empty.
    nick_ = store->userNickname().empty() ? store->userName() : store->userNickname();
    showNick(nick_);
    const std::string& account = main_.lobbySettings.storeAccount;
    // The first argument selects the store player's list. The second is true just for the
    // configured account; the check for empty keeps an unset account from matching anyone.
    presets_ = lobby::lobbyPresets(true, !account.empty() && userId_ == account);
    // The list may have changed its length, so the "index/count" text is written again. The index
    // is still 1, as the arrows do not exist yet.
    indexText_->text = std::to_string(index_) + "/" + std::to_string(presets_.size());
}

// Polled every frame while the lobby listens, because the sign-in finishes at a time of its own.
// identityTaken_ lets the part below run once; it is set even if the sign-in stored nothing
// usable, so that case is not tried again each frame.
void ScreenMultiplayer::checkPhoneIdentity() {
    if (identityTaken_ || main_.optionsBuild != "android") return;
    if (!main_.itemAchievement || !main_.itemAchievement->google_ok()) return;
    identityTaken_ = true;
    if (main_.profile) {
        const nlohmann::json& obj = main_.profile->login_obj();
        const std::string name = jsonText(obj, "google_user_name"), id = jsonText(obj, "google_user_id");
        // A sign-in that stored no usable name or id keeps the guest identity.
        if (!name.empty() && !id.empty()) {
            // Name and id are replaced together, so a real name is never paired with the guest's
            // id or the other way round.
            nick_ = name;
            userId_ = id;
        }
    }
    // kGuestNick is the name used towards the server; the player sees the translated word for a
    // guest instead.
    showNick(nick_ == lobby::kGuestNick ? main_.get_txt("guest") : nick_);
    setShown("google", false);
}

// ---- the preset army

void ScreenMultiplayer::showPreset() {
    // Empties the row before refilling it, so a new preset replaces the old one. army_ is set in
    // the same call and is what startBattle() later hands over. index_ counts from 1 and is used
    // unchecked, so it must stay within the list.
    armyRow_->removeAll();
    army_ = parseArmyString(main_.gameData, main_.log, presets_[size_t(index_ - 1)]);
    const double k = k_;
    for (size_t i = 0; i < army_.size() && i < 5; ++i) {
        const UnitRecord& u = army_[i];
        auto place = main_.engine.newGroup(armyRow_.get());
        place->name = "armyPlace" + std::to_string(i + 1);
        // Five places 115 units apart around the centre: i = 0 lies at -230, i = 2 at 0 and i = 4
        // at +230. A shorter army fills them from the left, so three units end at the centre.
        place->x = cx_ + (double(i) - 2) * 115 * k;
        // Sized with the window, so the row keeps clear of its label above and the preset
        // number below at every screen size.
        place->y = cy_ + 116 * k;
        place->xScale = place->yScale = 0.62 * k;
        // A unit without a picture still gets its badge and count.
        if (auto pic = main_.addObj("d_" + u.id)) {
            place->insert(pic);
            pic->xScale = -0.8;  // mirrored to face left
            pic->yScale = 0.8;
        }
        auto badge = main_.engine.newImage("image/gui/icoCount.png", place.get());
        badge->y = 62;
        badge->xScale = badge->yScale = 1.2;
        auto count = main_.engine.newText(std::to_string(static_cast<long long>(std::llround(u.count))), 0,
                                          62 + main_.options_txt_offset, "BankGothic Md BT", 24, place.get());
        count->name = "armyCount" + std::to_string(i + 1);
        // The text is shrunk along with its group, so the size is raised to keep at least 11.5 on
        // screen. With k = 1 the scale is 0.62, 11.5 / 0.62 is 18.5 and 24 is used; with k = 0.5
        // the scale is 0.31 and the size becomes about 37.
        count->fontSize = std::max(24.0, 11.5 / place->xScale);  // readable on a small phone
        count->color = kCountColor;
    }
    indexText_->text = std::to_string(index_) + "/" + std::to_string(presets_.size());
}

void ScreenMultiplayer::stepPreset(int by) {
    // wrapIndex() gets the size of the current list, as a store player's list can differ from the
    // guest's.
    index_ = lobby::wrapIndex(index_, by, int(presets_.size()));
    showPreset();
}

// ---- the connection

void ScreenMultiplayer::spin() {
    // The last tween of a turn calls spin() again, so the turning keeps itself going; this check
    // ends the chain once stopSpinner() has lowered the flag.
    if (!spinning_) return;
    spinner_->rotation = 0;
    // One turn takes a second: 500 ms to 180 degrees, 499 ms to 359, and a 1 ms step back to 0.
    // Each part starts when the one before completes, so they never work on the rotation at the
    // same time.
    scope.tween(
        spinner_, TweenProps{.rotation = 180},
        TweenOptions{.time = 500, .onComplete = [this] {
                         scope.tween(
                             spinner_, TweenProps{.rotation = 359},
                             TweenOptions{.time = 499, .onComplete = [this] {
                                              scope.tween(
                                                  spinner_, TweenProps{.rotation = 0},
                                                  TweenOptions{.time = 1, .onComplete = [this] { spin(); }});
                                          }});
                     }});
}

// Lowers the flag as well as cancelling the tweens: the flag keeps spin() from restarting, and
// connectStep() reads it to know that a new chain is needed.
void ScreenMultiplayer::stopSpinner() {
    spinning_ = false;
    main_.engine.motion.cancelTweens(spinner_.get());
    spinner_->isVisible = false;
}

void ScreenMultiplayer::connectStep() {
    spinner_->isVisible = true;
    // If the spinner is still turning from an earlier attempt, a second chain of tweens on the
    // same picture would fight with the first.
    if (!spinning_) {
        spinning_ = true;
        spin();
    }
    setStatus(main_.get_txt("connection"));
    // leave() does not close the connection, so a later visit can find it live. It is then used as
    // it is, and the result follows without the one-second wait.
    if (main_.client && main_.client->isActive()) {
        resultStep();
        return;
    }
    // An older connection still trying would deliver a second stream of messages.
    if (main_.client && main_.client->isConnecting()) main_.client->close();
    // The callback captures Main and not this, because the connection is owned by Main and may
    // outlive the lobby.
    Main& m = main_;
    main_.client =
        main_.clientLib.newServerConnection([&m](const std::string& msg) { m.callbackServer(msg); });
    // resultStep() is what starts the connecting, so the status and the spinner stay up for at
    // least a second even if the server answers at once.
    scope.after(1000, [this] { resultStep(); });
}

void ScreenMultiplayer::resultStep() {
    // A copy of the shared pointer keeps this connection alive for the whole function, even if
    // main_.client is replaced meanwhile.
    const std::shared_ptr<Connection> c = main_.client;
    if (!c) {
        connectionMade(false);
        return;
    }
    // Made only with a socket: a connection replaced after a failed attempt still has to connect,
    // or its hello would be lost.
    if (c->isActive()) {
        connectionMade(true);
        return;
    }
    // Connects over the next frames, so the spinner keeps turning meanwhile.
    std::weak_ptr<bool> alive = alive_;
    // The callback may come after the lobby is destroyed. It holds a weak reference to the flag
    // behind alive_: if the lock fails or the flag is down, this is not touched.
    c->startAsync([this, alive](bool ok) {
        if (auto a = alive.lock(); a && *a) connectionMade(ok);
    });
}

// The single end of an attempt, good or bad. It records the result for makeButtons(), which may
// run later, offers "back" in both cases and stops the spinner. "battle" is not shown here: it
// waits for the server's first "i" message.
void ScreenMultiplayer::connectionMade(bool made) {
    connected_ = made ? 1 : 0;
    if (made) {
        main_.multiplayer_obj.init = true;
        setStatus(main_.get_txt("connected"));
        // The hello is the first thing the lobby sends on a connection it has just found or made.
        send(lobby::kHello);
        setShown("refresh", false);
    } else {
        setStatus(main_.get_txt("could_connect"));
        setShown("refresh", true);
    }
    setShown("back", true);
    stopSpinner();
}

// Does nothing while there is no connection object, so callers need no check of their own.
void ScreenMultiplayer::send(const std::string& msg) {
    if (main_.client) main_.client->send(msg);
}

// ---- server messages

void ScreenMultiplayer::response(const std::string& msg) {
    main_.log.line("response:\t" + msg);
    // An empty message has no type letter, so it is neither held for the battle nor dispatched.
    if (msg.empty()) return;
    if (left_) {
        // Handed over: the battle is on its way; what the opponent already sent waits for it.
        if (!main_.multiplayer_obj.ai) lobby::holdForBattle(main_.multiplayer_obj, msg);
        return;
    }
    // The first character names the kind of message and the rest is its content. Unknown letters
    // have been logged above and are otherwise ignored.
    switch (msg[0]) {
        case 'i': {
            setShown("battle", true);
            setShown("back", true);
            // The extra is added to the server's number: "i12" with an extra of 5 shows 17. If the
            // number cannot be read, the old text stays, but the answer below is still sent.
            if (auto n = lobby::readCount(msg))
                onlineText_->text = main_.get_txt("online") + ": " + std::to_string(*n + onlineExtra_);
            else
                main_.log.line("ScreenMultiplayer: count \"" + msg.substr(1) + "\" is no number");
            // The server's "i" is answered with the player's id and then a request for the top
            // list, which comes back as an "l" message.
            send("i" + lobby::wireSafe(userId_));
            send("l");
            break;
        }
        case 'n':
            send("n" + lobby::wireSafe(nick_));
            break;
        case 'g':
            // The server has accepted the search. From the next frame on onFrame() takes time off
            // the budget, which build() or the last cancel has filled.
            searching_ = true;
            setStatus(main_.get_txt("search_arena"));
            setShown("cancel", true);
            break;
        case 's': {
            // Without a side the battle could not be set up, so the message is dropped. searching_
            // stays set, and the countdown towards the computer opponent goes on.
            auto match = lobby::readMatch(msg);
            if (!match) {
                main_.log.line("ScreenMultiplayer: match message without a side, ignored");
                break;
            }
            main_.multiplayer_obj.bg = match->bg;
            main_.multiplayer_obj.side = match->side;
            searching_ = false;
            // The other player's army is not known here, so the enemy half of the pair is passed
            // empty.
            startBattle({});
            break;
        }
        case 'x':
            // The rating is kept as text, just as it came, for the screen and for the battle.
            ratingText_->text = msg.substr(1);
            main_.multiplayer_obj.rating = msg.substr(1);
            break;
        case 'l':
            showTopList(msg);
            break;
        default:
            break;
    }
}

// A name from a player or a store is as long as they made it: the frame is not.
void ScreenMultiplayer::fitInside(Text& t, double maxWidth) {
    Fonts& fonts = main_.engine.fonts;
    // Widths are measured on a separate text with the same font and size, so the visible one
    // changes once, to the final result, and not with each shorter candidate.
    t.text = lobby::fitToWidth(t.text, maxWidth, [&](const std::string& s) {
        Text probe(&fonts);
        probe.text = s;
        probe.font = t.font;
        probe.fontSize = t.fontSize;
        return fonts.measure(probe).first;
    });
}

// Shortens what is shown and nothing else: nick_ keeps its full length for the server and the
// battle.
void ScreenMultiplayer::showNick(const std::string& shown) {
    nickText_->text = shown;
    // The avatar's column, between the window's edge and the centre's texts.
    fitInside(*nickText_, 270 * k_);
}

void ScreenMultiplayer::showTopList(const std::string& msg) {
    // Each list replaces the one before, so a second list is not drawn over the first.
    if (topList_) topList_->removeSelf();
    // The title and the rows live in one group, so removing that group clears the whole list.
    topList_ = main_.engine.newGroup(view.get());
    topList_->name = "topList";
    const double k = k_, x = cx_ + 205 * k;
    auto title =
        main_.engine.newText(main_.get_txt("top"), cx_ + 300 * k, cy_ - 218 * k + main_.options_txt_offset,
                             main_.fontMain, 24 * k, topList_.get());
    title->name = "topTitle";
    title->color = kWhite;
    const std::vector<lobby::TopRow> rows = lobby::readTopList(msg);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows are 19 units apart from -188 downwards, so the tenth is at -188 + 171 = -17. Ranks
        // are counted from 1.
        auto row = main_.engine.newText(lobby::topRowText(i + 1, rows[i]), x,
                                        cy_ + (-188 + 19 * double(i)) * k + main_.options_txt_offset,
                                        main_.fontMain, 18 * k, topList_.get());
        row->name = "topRow" + std::to_string(i + 1);
        // From the row's start to the window's inner edge.
        fitInside(*row, 205 * k);
        // Anchored at its left edge, the row starts 205 units right of the centre and, at its
        // greatest width of 205, ends at 410.
        row->anchorX = 0;
        row->color = kWhite;
    }
}

// ---- the search

void ScreenMultiplayer::requestBattle() {
    // After the hand-over a late press must not ask the server for another match.
    if (left_) return;
    main_.playSound("click_approve");
    // Asks for a match with a random number from 1 to 6. Searching does not begin here but with
    // the server's "g" reply, which also shows "cancel" in the place "battle" leaves free.
    send("c" + std::to_string(main_.engine.random.oneTo(6)));
    setShown("battle", false);
}

void ScreenMultiplayer::cancelSearch() {
    if (left_) return;
    main_.playSound("click_approve");
    // "k" withdraws the player from the search; gameVsComputer() and leave() send it too.
    send("k");
    setShown("battle", true);
    setShown("cancel", false);
    setStatus(main_.get_txt("connected"));
    searching_ = false;
    // Refills the time and draws a new threshold, so the next search does not inherit what is left
    // of this one.
    searchBudget_ = lobby::kSearchBudgetMs;
    fallbackThreshold_ = lobby::drawFallbackThreshold(main_.engine.random);
}

void ScreenMultiplayer::onFrame() {
    const int64_t now = main_.engine.getTimer();
    const double dt = double(now - prevFrame_);
    if (searching_) {
        searchBudget_ -= dt;
        setStatus(main_.get_txt("search_arena") + " (" + get_normal_time(searchBudget_) + ")");
        // With a budget of 60000 ms and a drawn threshold of 40000, for example, the computer
        // would step in after a little over 20 seconds of searching.
        if (searchBudget_ < fallbackThreshold_) {
            // Cleared before the game starts: if the battle scene is not there, the lobby lives
            // on, and the next frame would otherwise start another game.
            searching_ = false;
            gameVsComputer();
        }
    }
    checkPhoneIdentity();
    // Updated on every frame, searching or not; otherwise the idle time before a search would be
    // taken off its budget in one go.
    prevFrame_ = now;
}

// Withdraws from the server's search first, so that no player is matched with someone already in a
// battle. With no server to decide, the arena is drawn here and the player takes the left side.
void ScreenMultiplayer::gameVsComputer() {
    send("k");
    MultiplayerObj& mp = main_.multiplayer_obj;
    mp.bg = std::to_string(main_.engine.random.oneTo(6));
    mp.side = "l";
    // Has to be set before startBattle() raises left_: response() then drops late server messages,
    // where it would hold them for a battle against a player.
    mp.ai = true;
    // Picks the first or second preset of the basic list, whichever list the player has; oneTo()
    // counts from 1, the list from 0.
    const std::string preset = lobby::lobbyPresets(false, false)[size_t(main_.engine.random.oneTo(2) - 1)];
    startBattle(parseArmyString(main_.gameData, main_.log, preset));
}

void ScreenMultiplayer::startBattle(const std::vector<UnitRecord>& enemy) {
    // A second match message or a fallback arriving late must not start the battle twice.
    if (left_) return;
    main_.setMultiplayer(true);
    main_.multiplayer_obj.nick = nick_;
    main_.multiplayer_obj.userId = userId_;
    // Until the battle scene exists the lobby stays live, so the player can still leave.
    if (main_.director.hasScene("ScreenGame")) {
        // From here on response() holds the opponent's messages instead of handling them, so none
        // is lost while the scenes change.
        left_ = true;
        removeAllListeners();
    }
    // The player's own army comes first in the pair, whichever side was given; the side itself
    // travels in multiplayer_obj.
    main_.setArLevels({ArmyPair{armyByCell(army_), armyByCell(enemy)}});
    main_.showGame();
}

// Resets the multiplayer state before the menu opens, so a later battle is not taken for an online
// one. Unlike startBattle() it does not check whether the target scene exists.
void ScreenMultiplayer::leave(bool withSound) {
    if (left_) return;
    if (withSound) main_.playSound("click_approve");
    main_.setMultiplayer(false);
    main_.multiplayer_obj.ai = false;
    // Sent even if no search is running, as the lobby may be left at any point. The connection
    // stays open for the next visit.
    if (main_.client) main_.client->send("k");
    left_ = true;
    removeAllListeners();
    main_.showMenu();
}

// Ends the key, touch, mouse and frame listeners together. Timers and tweens run on scope and are
// not affected.
void ScreenMultiplayer::removeAllListeners() {
    main_.removeHint();
    input_.clear();
}

// ---- input

void ScreenMultiplayer::pointer(double x, double y) {
    buttons_.hover(x, y);
}

void ScreenMultiplayer::release() {
    buttons_.release();
}

// On a press, A or space asks for a battle and B or escape leaves with a click. "back" acts on its
// release, off the console; so does escape, but there left_ is already set by its press and the
// second call returns.
void ScreenMultiplayer::onKey(const KeyEvent& e) {
    const std::string& key = e.keyName;
    if (e.phase == KeyEvent::Phase::Up) {
        if (!main_.options_console && (key == "back" || key == "escape")) leave(false);
        return;
    }
    if (key == "buttonA" || key == "space")
        requestBattle();
    else if (key == "buttonB" || key == "escape")
        leave(true);
}

}  // namespace ch
