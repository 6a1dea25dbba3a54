#include "game/shell/Main.h"

#include <algorithm>
#include <cmath>

#include "game/battle/ItemUnitView.h"
#include "game/rules/Helpers.h"
#include "game/shell/DesktopIdentity.h"

namespace ch {

const std::vector<std::string>& knownBuilds() {
    static const std::vector<std::string> builds = {"android", "ios", "windows", "amazon",
                                                    "nook",    "ouya", "gamestick"};
    return builds;
}

Main::Main(Engine& e, const BuildConfig& cfg)
    : engine(e),
      log(e.log),
      director(*this),
      xml(e.log, e.files),
      gameData(e.log),
      dataImage(e),
      hints(*this),
      clientLib(e.log, cfg.server),
      lobbySettings(cfg.lobby),
      cfg_(cfg),
      scope_(e) {
    optionsBuild = cfg.build;
    if (std::find(knownBuilds().begin(), knownBuilds().end(), optionsBuild) == knownBuilds().end()) {
        log.line("Main: unknown build \"" + optionsBuild + "\", using \"windows\"");
        optionsBuild = "windows";
    }
    optionsPublisher = cfg.publisher;
    options_debug = cfg.debug;
    options_console = optionsBuild == "ouya" || optionsBuild == "gamestick";
    options_gamecenter = optionsPublisher == cfg.makerPublisher && optionsBuild == "android";
    // Text offset 2 on an ios device; this platform always reports a device.
    options_txt_offset = optionsBuild == "ios" && engine.device.environment() == "device" ? 2 : 0;
    if (options_console) {
        options_save_border_w = 30;
        options_save_border_h = 20;
    }
}

Main::~Main() {
    // Cleared before the director, because callbacks registered on scope_, such as the end of a
    // fade, call director.changeScene().
    scope_.clear();
    director.clear();
}

void Main::refreshScaleGraphics() {
    // Both sizes are read afresh on each call. The amazon branch below shortens _H, and reusing
    // the old value would shorten it again each time.
    _W = engine.contentWidth();
    _H = engine.contentHeight();
    scaleGraphics = 1;
    minScale = std::min(_W / 1024.0, _H / 768.0);
    log.line("WxH:\t" + std::to_string(int(_W)) + "x" + std::to_string(int(_H)));
    const double m = std::min(_W, _H);
    // The tests rise, so the last one that holds wins: a shorter side of 768 passes 450, 480 and
    // 600 and ends at 2. Below 450 the scale stays 1.
    if (m >= 450) scaleGraphics = 1.5;
    if (m >= 480) scaleGraphics = 1.6;
    if (m >= 600) scaleGraphics = 2;
    if (m >= 800) scaleGraphics = 2.5;
    if (m >= 1000) scaleGraphics = 3;
    if (m >= 1500) scaleGraphics = 4;
    _WB = 0;
    _HB = 0;
    scaleOUYA = 1;
    if (optionsBuild == "amazon") {
        // After the scales, which keep using the full height.
        if (_H == 1200) _H -= 40;
        else if (_H == 800) _H -= 30;
        else _H -= 20;
    }
    if (optionsBuild == "ouya") {
        // First _WE and _HE are the usable width and height. At 1920 x 1080 the scale is 3, so
        // they become 1710 and 960, scaleOUYA is 0.890625 and scaleGraphics drops to about 2.67.
        _WE = _W - 70 * scaleGraphics;
        _HE = _H - 40 * scaleGraphics;
        scaleOUYA = _WE / _W;
        scaleGraphics = scaleGraphics * scaleOUYA;
        if (options_debug) {
            // The old rectangle goes first so that repeated refreshes leave only one. It has to be
            // drawn here, while _WE and _HE are still sizes.
            if (debugArea_) debugArea_->removeSelf();
            debugArea_ = engine.newRect(_W / 2, _H / 2, _WE, _HE, engine.stage.get());
            debugArea_->setFillColor(0, 1, 0, 1);
            debugArea_->alpha = 0.3;
            debugArea_->name = "usableArea";
        }
        _WB = (_W - _WE) / 2;
        _HB = (_H - _HE) / 2;
        // Now _WE and _HE change meaning to the right and lower edge. In the 1920 x 1080 example
        // the borders are 105 and 60, so the edges lie at 1815 and 1020.
        _WE = _W - _WB;
        _HE = _H - _HB;
    } else {
        _WE = _W;
        _HE = _H;
    }
}

std::string Main::get_txt(const std::string& key) const {
    // Until start() has made the language registry, the key itself serves as the text.
    return language ? language->get_txt(key) : key;
}

void Main::start() {
    // 1-2: metrics and the root group.
    _W = engine.contentWidth();
    _H = engine.contentHeight();
    _WB = _HB = 0;
    _WE = _W;
    _HE = _H;
    scaleGraphics = 1;
    scaleOUYA = 1;
    minScale = std::min(_W / 1024.0, _H / 768.0);
    mainGroup = engine.newGroup(engine.stage.get());
    mainGroup->name = "mainGroup";
    // 3: services in their order. The platform services first, then the achievement registry,
    // whose group is the banner layer right above mainGroup.
    if (options_gamecenter) gameServices = std::make_unique<RecordingGameServices>(engine);
    if (optionsBuild == "windows") {
        // Each install is a player of its own online, with a rating of its own.
        auto store = std::make_unique<RecordingStoreClient>();
        const DesktopIdentity me = identity::load(engine.files, log);
        store->user = me.userId;
        store->name = store->nickname = me.nick;
        storeClient = std::move(store);
    }
    itemAchievement = std::make_unique<ItemAchievement>(*this, engine.stage.get(), gameServices.get(), storeClient.get());
    // login_obj, empty; it shares the registry's unlock list.
    profile = std::make_unique<Profile>(
        engine.files, log, ProfileState{race, options_save_fname, options_hotseat, options_survival, options_multiplayer},
        missionIdsFrom(gameData),
        UnlockListLink{[this] { return itemAchievement->getAchievments(); },
                       [this](std::vector<int> list) { itemAchievement->setAchievments(std::move(list)); }});
    itemAchievement->onUnlock = [this] { profile->login_obj()["unlockAchievments"] = itemAchievement->getAchievments(); };
    // (grid and path search,) the sound registry, the message column, the XML reader, the
    // language registry, the rich-text layout.
    quarnSoundsIns = std::make_unique<QuarnSounds>(engine, optionsBuild);
    quarnMsgsIns = std::make_unique<QuarnMsgs>(*this, engine.stage.get());
    language = std::make_unique<QuarnLang>(log, engine.files, xml, options_debug);
    quarnText = std::make_unique<QuarnText>(engine.fonts, [this] { return scaleGraphics; }, options_debug, fontMain);
    // 4: languages, then the saved choice.
    language->registerGameLanguages();
    language->loadSettings("en");
    // 6: the achievements with their platform ids.
    itemAchievement->registerGameAchievements();
    // 7: metrics.
    refreshScaleGraphics();
    // 8: the debug overlay at the top-left corner.
    if (options_debug) profiling = std::make_unique<QuarnProfiling>(*this, engine.stage.get());
    // 9: the hint bar's layer on top.
    hintGroup = engine.newGroup(engine.stage.get());
    hintGroup->name = "hintGroup";
    scope_.onSystem([this](const SystemEvent& e) { onSystem(e); });
    // 10: the boot queue.
    tasks_.clear();
    tasks_.push_back([this] {
        // The game has nothing to play without its data: a missing or broken file stops the start.
        data_xml = xml.loadRequired("data/data.xml");
        gameData.setRoot(data_xml);
    });
    tasks_.push_back([this] { dataImage.loadAll(); });
    tasks_.push_back([this] {
        for (const char* m : {"music_battle", "music_theme"}) quarnSoundsIns->add_sound(m, true);
    });
    tasks_.push_back([this] {
        for (const char* s : {"click_approve", "click_deny", "death_1", "death_2", "death_boss", "fanfare_01", "gold",
                              "hit_bat", "hit_bull", "hit_elephant", "hit_gorrila", "hit_lion", "hit_onhanger",
                              "hit_overlord", "hit_parrot", "hit_snake", "hit_treant", "hit_turtle", "hit_venom",
                              "spell_any", "spell_fireball", "spell_healing", "spell_bolt", "spell_resurrection",
                              "teleport"})
            quarnSoundsIns->add_sound(s, false);
    });
    tasks_.push_back([this] {
        game_art = std::make_unique<ItemAnima>(engine.files, log, ItemUnitView::sheetLoader(engine), engine.getTimer());
        if (options_debug) {
            // The registry's report, on the first frame after it was made.
            auto once = std::make_shared<bool>(false);
            scope_.onFrame([this, once](const FrameEvent&) {
                if (*once) return;
                *once = true;
                show_msg(game_art->loadingReport(engine.getTimer()));
            });
        }
    });
    tasks_.push_back([this] {
        if (optionsBuild == "windows") profile->loadData();
        profile->login_obj_get_units();
        musicPlay("music_theme");
        showMenu();
    });
    bootTotal_ = int(tasks_.size()) + 1;
    bootStart_ = engine.getTimer();
    loaderShow();
    bootListener_ = engine.frames.add([this](const FrameEvent& e) { bootFrame(e); });
    // The match-server connection is polled once a frame, for the whole run.
    scope_.onFrame([this](const FrameEvent&) { clientLib.poll(); });
    if (optionsBuild == "windows") scope_.onResize([this](const ResizeEvent& e) { onResize(e); });
}

void Main::bootFrame(const FrameEvent&) {
    if (booted_) return;
    // One task per frame, with a return after it, lets the loader text be redrawn between tasks.
    // The loader closes on the frame after the last task.
    if (!tasks_.empty()) {
        // Taken off the queue before it runs, so the count below covers only the work that
        // remains.
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        task();
        if (loaderText_) {
            const int left = int(tasks_.size());
            const int p = (bootTotal_ - left) * 100 / bootTotal_;
            loaderText_->text = get_txt("loading") + ": " + std::to_string(p) + "%";
        }
        return;
    }
    loaderClose();
    log.line("mainHandler:game loaded in " + std::to_string(engine.getTimer() - bootStart_) + "ms");
    booted_ = true;
    bootListener_.remove();
}

bool Main::loaderShow() {
    // A second call while the loader is up changes nothing and answers false.
    if (loader_) return false;
    loader_ = engine.newGroup(mainGroup.get());
    loader_->name = "loader";
    // The group's origin is the middle of the screen, so the background at 0, 0 covers it fully
    // and the logo and text are placed by their offset from the centre.
    loader_->x = _W / 2;
    loader_->y = _H / 2;
    auto bg = engine.newRect(0, 0, _W, _H, loader_.get());
    bg->setFillColor(0, 0, 0);
    auto logo = engine.newImage("image/gui/logoGame.png", loader_.get());
    logo->xScale = logo->yScale = 0.3 * scaleGraphics;
    logo->y = -50 * scaleGraphics;
    loaderText_ = engine.newText(get_txt("loading"), 0, 50 * scaleGraphics, "", 20 * scaleGraphics, loader_.get());
    loaderText_->name = "loaderText";
    loaderText_->anchorX = 0.5;
    return true;
}

void Main::loaderClose() {
    // Does nothing harmful when no loader is up; resetting both pointers lets loaderShow() build a
    // new one.
    if (loader_) loader_->removeSelf();
    loader_.reset();
    loaderText_.reset();
}

namespace {
// After the scene change the screen stays black this long; then the black lifts over this
// long. The full black holds longer, by at most the last figure, while the frames drawn still
// leave the new scene's pictures for later: a slow machine shows a longer black, not a scene
// that builds up as it brightens.
constexpr int64_t kFullBlackMs = 100, kFadeInMs = 300, kMostHeldMs = 400;
}  // namespace

void Main::show_fade_gfx(std::function<void()> fn) {
    // Above every layer, so the loader, banners, messages and hints fade too.
    auto first = engine.newRect(_W / 2, _H / 2, _W, _H, engine.stage.get());
    first->setFillColor(0, 0, 0);
    first->alpha = 0;
    first->name = "fade";
    scope_.tween(first, TweenProps{.alpha = 1},
                 TweenOptions{.time = 400, .ease = Ease::OutQuad, .onComplete = [this, first, fn] {
                                  if (fn) fn();
                                  auto second = engine.newRect(_W / 2, _H / 2, _W, _H, engine.stage.get());
                                  second->setFillColor(0, 0, 0);
                                  second->name = "fade";
                                  const int64_t changedAt = engine.getTimer();
                                  scope_.after(double(kFullBlackMs), [this, first, second, changedAt] {
                                      liftFadeWhenWhole(first, second, changedAt, true);
                                  });
                              }});
}

void Main::liftFadeWhenWhole(const DisplayPtr& first, const DisplayPtr& second, int64_t changedAt, bool firstLook) {
    const int64_t since = engine.getTimer() - changedAt;
    if (!engine.frameWhole() && since < kFullBlackMs + kMostHeldMs) {
        scope_.after(0, [this, first, second, changedAt] { liftFadeWhenWhole(first, second, changedAt, false); });
        return;
    }
    // The black lifts as it would have from the scene change, later by the time it was held; a
    // timer runs before the tweens, so the lifting takes its first step in this very frame.
    first->removeSelf();
    scope_.tween(second, TweenProps{.alpha = 0},
                 TweenOptions{.time = double(kFadeInMs), .delay = -double(firstLook ? since : kFullBlackMs),
                              .ease = Ease::InQuad, .onComplete = [second] { second->removeSelf(); }});
}

void Main::showScene(const std::string& name) {
    // The name is captured by value because the scene changes only once the screen is black, long
    // after this call has returned.
    show_fade_gfx([this, name] { director.changeScene(name); });
}

void Main::showMenu() { showScene(optionsBuild == "windows" ? "ScreenMenuSteam" : "ScreenMenu"); }

void Main::soundPlay(const std::string& name) {
    // The null check lets callers ask for a sound before start() has made the registry; the
    // request is then dropped.
    if (quarnSoundsIns) quarnSoundsIns->sound_play(name);
}

void Main::musicPlay(const std::string& name) {
    if (quarnSoundsIns) quarnSoundsIns->music_play(name);
}

void Main::setSound(bool b) {
    if (quarnSoundsIns) quarnSoundsIns->setSoundBol(b);
}

void Main::setMusic(bool b) {
    if (quarnSoundsIns) quarnSoundsIns->setMusicBol(b);
}

bool Main::soundSwith() { return quarnSoundsIns && quarnSoundsIns->switchSound(); }

// Switches first and reads the state afterwards, so the answer is the setting now in force. It is
// also false when there is no sound registry yet.
bool Main::musicSwith() {
    if (!quarnSoundsIns) return false;
    quarnSoundsIns->switchMusic();
    return quarnSoundsIns->getMusicBol();
}

void Main::onSystem(const SystemEvent& e) {
    // A system may end an application that is away without telling it: saves still queued go to
    // disk before it leaves.
    if (e.type == SystemEvent::Type::ApplicationSuspend || e.type == SystemEvent::Type::ApplicationExit)
        engine.files.waitForWrites();
    // Checked only after the wait for writes, so queued saves are finished even when there is no
    // sound to mute.
    if (!quarnSoundsIns) return;
    // Muted in memory only: writing "settings" here would leave the player's switches off for
    // good if the application were ended while away.
    if (e.type == SystemEvent::Type::ApplicationSuspend) quarnSoundsIns->suspend();
    else if (e.type == SystemEvent::Type::ApplicationResume) quarnSoundsIns->resume();
}

void Main::show_msg(const std::string& text) {
    if (!quarnMsgsIns) return;
    // Layers added later, such as the hint bar and the fade covers, would otherwise hide the
    // message.
    quarnMsgsIns->group->toFront();
    quarnMsgsIns->show_msg(text);
}

void Main::callbackServer(const std::string& msg) {
    Scene* s = director.getCurrHandler();
    // A message is dropped when there is no current scene or when that scene does not offer a
    // response.
    if (s && s->offersResponse()) s->response(msg);
}

void Main::onResize(const ResizeEvent&) {
    // The metrics come first, so that the menu is laid out for the new size. Whatever scene was
    // open is replaced by the menu.
    refreshScaleGraphics();
    showMenu();
}

}  // namespace ch
