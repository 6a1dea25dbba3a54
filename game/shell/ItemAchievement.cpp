/*
 * Unlocks achievements, reports them to the platform and shows their banners one after another.
 * createAchievement() looks up the id for the current build, submits it, marks the entry in list_
 * and puts the number in queue_; show() then fades a banner in and out and starts the next. A
 * number must be registered before it can be granted, and registration must come before a loaded
 * list is adopted, because each one appends a zero to list_. Answers from the desktop store fill
 * confirmed_, which ends repeated reports for those ids.
 */
#include "game/shell/ItemAchievement.h"

#include <algorithm>
#include <cstdio>

#include "game/shell/Main.h"

namespace ch {

const std::vector<AchievementDef>& achievementTable() {
    // The Android ids are this game's own configuration for its phone game services entry.
    static const std::vector<AchievementDef> table = {
        {1, "recruit", "qzand_ach_recruit"},
        {2, "captain", "qzand_ach_captain"},
        {3, "warlord", "qzand_ach_warlord"},
        {4, "rich", "qzand_ach_rich"},
        {5, "wounded", "qzand_ach_wounded"},
        {6, "killer", "qzand_ach_killer"},
        {7, "bloodthirsty", "qzand_ach_bloodthirsty"},
        {8, "magician", "qzand_ach_magician"},
        {9, "wizard", "qzand_ach_wizard"},
        {10, "hero", "qzand_ach_hero"},
        {11, "war", "qzand_ach_war"},
        {12, "mage", "qzand_ach_mage"},
        {13, "stars", "qzand_ach_stars"},
        {14, "friends", "qzand_ach_friends"},
    };
    return table;
}

namespace {
const char* const kDir = "achievement/image/";
// Name of the sign-in answer handler, shown with the error code of a failed sign-in.
const char* const kSignInCallback = "loginListener";

std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}
}  // namespace

ItemAchievement::ItemAchievement(Main& m, Group* parent, GameServices* services, StoreClient* store)
    : m_(m), services_(services), store_(store), scope_(m.engine) {
    m_.log.line("quarnAchievement  2.0");
    group = m_.engine.newGroup(parent);
    group->name = "itemAchievement";
    if (store_)
        progressListener_ = store_->onUserProgress([this](const UserProgressEvent& e) { onUserProgress(e); });
    // onStart() uses services_ without a null check, which holds because it is registered only
    // when the pointer is set.
    if (services_ && m_.options_gamecenter)
        startListener_ = m_.engine.system.add([this](const SystemEvent& e) { onStart(e); });
}

// The service callbacks hold their own copy of this shared pointer, so the flag outlives the
// object and tells them to stop before they touch a member.
ItemAchievement::~ItemAchievement() {
    *alive_ = false;
}

void ItemAchievement::addItemGCID(int n, const std::string& iosId, const std::string& androidId,
                                  const std::string& desktopId) {
    // Register each number once: a repeat replaces the ids here but still lengthens list_.
    ids_[n] = Ids{iosId, androidId, desktopId};
    list_.push_back(0);
}

void ItemAchievement::registerGameAchievements() {
    // Entry 1 gets the iOS id "grp.qz_u.recruit" and the desktop id "qz1_ach1"; its Android id
    // comes straight from the table.
    for (const auto& a : achievementTable())
        addItemGCID(a.n, "grp.qz_u." + a.word, a.androidId, "qz1_ach" + std::to_string(a.n));
}

std::string ItemAchievement::idFor(int n) const {
    auto it = ids_.find(n);
    if (it == ids_.end()) return "";
    const std::string& b = m_.optionsBuild;
    if (b == "ios") return it->second.ios;
    if (b == "android") return it->second.android;
    if (b == "windows") return it->second.desktop;
    // Builds other than these three have no id, so createAchievement() refuses every grant on
    // them.
    return "";
}

bool ItemAchievement::createAchievement(int n) {
    const std::string id = idFor(n);
    if (id.empty()) {
        m_.log.line("ERROR:I DONT HAVE THIS REWARD");
        return false;
    }
    // Sent before the unlocked check: the service may have missed an earlier report.
    if ((m_.options_gamecenter || m_.optionsBuild == "windows") && !confirmed_.count(id))
        network_submit_achievement(id, 100);
    // Achievement n sits at index n - 1, so n must be at least 1; a list of 3 entries grows to 5
    // when n is 5.
    if (int(list_.size()) < n) list_.resize(n, 0);
    if (list_[n - 1] == 1) return true;
    list_[n - 1] = 1;
    ++bannerCount_;
    queue_.push_back(n);
    buildBanner(n);
    if (onUnlock) onUnlock();
    // Passes the oldest waiting number, which need not be n; while another banner is up the call
    // does nothing and n gets its turn later.
    show(queue_.front());
    return true;
}

void ItemAchievement::buildBanner(int n) {
    Engine& e = m_.engine;
    const double sg = m_.scaleGraphics;
    auto b = e.newGroup(group.get());
    b->name = "achBanner" + std::to_string(n);
    b->xScale = b->yScale = 0.5 * sg;
    // Waiting banners all stand at the same spot, so each stays nearly transparent until show()
    // raises it to 1.
    b->alpha = 0.01;
    auto frame = e.newImage(std::string(kDir) + "achievmentO.png", b.get());
    // A missing picture falls back to the first achievement's, as the achievements screen does.
    std::string pic = std::string(kDir) + "achievement_" + twoDigits(n) + ".png";
    if (!Files::exists(e.files.resPath(pic))) pic = std::string(kDir) + "achievement_01.png";
    auto picture = e.newImage(pic, b.get());
    picture->xScale = picture->yScale = 0.7;
    picture->x = -120;
    auto text = e.newText(m_.get_txt("ach" + std::to_string(n)), 35, 0, m_.fontMain, 26, b.get());
    text->name = "achBannerText";
    // Lower edge 10 * scaleGraphics above the bottom of the screen.
    const double half = std::max({frame->height() / 2, picture->height() * 0.7 / 2, text->height() / 2});
    b->x = m_._W / 2;
    // half is in the banner's own units and needs its scale. With sg 2 the scale is 1, so a half
    // of 50 puts the centre at _H - 20 - 50.
    b->y = m_._H - 10 * sg - half * b->yScale;
    banners_[n] = b;
}

GroupPtr ItemAchievement::banner(int n) const {
    auto it = banners_.find(n);
    return it == banners_.end() ? nullptr : it->second;
}

// idle_ admits one banner at a time. With two queued at 0 ms, the first starts to fade out at 2000
// ms and the second fades in from 2500 ms.
void ItemAchievement::show(int n) {
    if (!idle_ || bannerCount_ <= 0) return;
    idle_ = false;
    if (auto b = banner(n)) scope_.tween(b, TweenProps{.alpha = 1}, TweenOptions{.time = 500});
    scope_.after(2000, [this, n] {
        if (auto b = banner(n)) {
            scope_.tween(b, TweenProps{.alpha = 0}, TweenOptions{.time = 500, .onComplete = [this, n] {
                                                                     if (auto gone = banner(n))
                                                                         gone->removeSelf();
                                                                     banners_.erase(n);
                                                                 }});
        }
        --bannerCount_;
        idle_ = true;
        // The number stays at the front while its banner is up, so a grant made meanwhile cannot
        // change which entry is removed here.
        if (!queue_.empty()) queue_.pop_front();
        // The wait equals the fade-out time, and the queue is checked again because it may have
        // changed by then.
        scope_.after(500, [this] {
            if (!queue_.empty()) show(queue_.front());
        });
    });
}

void ItemAchievement::setAchievments(std::vector<int> list) {
    if (int(list.size()) < registeredCount()) list.resize(registeredCount(), 0);
    list_ = std::move(list);
}

// percent appears in the debug message only; both services receive a plain unlock.
void ItemAchievement::network_submit_achievement(const std::string& id, int percent) {
    if (m_.options_debug) m_.show_msg("reward_sent:" + id + " (" + std::to_string(percent) + "%)");
    if (m_.optionsBuild == "android" && services_)
        services_->unlockAchievement(id);
    else if (m_.optionsBuild == "windows" && store_)
        store_->setAchievementUnlocked(id);
}

// Asks the store about each desktop id that is not confirmed yet. Once an id is in confirmed_,
// createAchievement() no longer sends it.
void ItemAchievement::onUserProgress(const UserProgressEvent& e) {
    if (!store_) return;
    for (const auto& [n, ids] : ids_) {
        if (ids.desktop.empty() || confirmed_.count(ids.desktop)) continue;
        if (store_->isAchievementUnlocked(ids.desktop, e.userId)) {
            confirmed_.insert(ids.desktop);
            if (m_.options_debug) m_.show_msg("reward_unlocked:" + ids.desktop);
        }
    }
}

void ItemAchievement::onStart(const SystemEvent& e) {
    if (e.type != SystemEvent::Type::ApplicationStart) return;
    startListener_.remove();  // once per run
    auto alive = alive_;
    services_->init("android", [this, alive](const ServiceAnswer& a) {
        if (!*alive) return;
        if (!a.isError && googleOk_) iniGoogle();
    });
}

void ItemAchievement::iniGoogle() {
    if (!services_ || !m_.options_gamecenter) {
        m_.log.line("quarnAchievement: no phone game services on this build");
        return;
    }
    auto alive = alive_;
    services_->login(true, [this, alive](const ServiceAnswer& a) {
        if (!*alive) return;
        services_->requestLocalPlayer([this, alive](const LocalPlayerAnswer& p) {
            if (!*alive || p.isError) return;
            // The sign-in counts only now that the local player is known, not when the login is
            // answered.
            googleOk_ = true;
            if (m_.profile) {
                m_.profile->login_obj()["google_user_name"] = p.alias;
                m_.profile->login_obj()["google_user_id"] = p.playerID;
            }
        });
        if (a.isError) m_.show_msg(std::string(kSignInCallback) + "#Code: " + std::to_string(a.errorCode));
    });
}

}  // namespace ch
