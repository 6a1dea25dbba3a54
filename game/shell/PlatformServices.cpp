/*
 * Simulates the phone game services and the desktop store in memory. Each request is logged as
 * text in `sent`; the phone side then answers through a callback deferred on its scope, whereas
 * the store side answers at once from its per-user sets. Tests steer the answers through the
 * public fields.
 */
#include "game/shell/PlatformServices.h"

namespace ch {

// ---- phone game services stand-in

void RecordingGameServices::init(const std::string& variant, std::function<void(const ServiceAnswer&)> done) {
    sent.push_back("init " + variant);
    // The outcome is fixed at the time of the call, so changing initOk afterwards does not alter
    // an answer already pending.
    const bool ok = initOk;
    scope_.after(0, [ok, done = std::move(done)] {
        if (done) done(ServiceAnswer{!ok, ok ? 0 : 1});
    });
}

void RecordingGameServices::login(bool userInitiated, std::function<void(const ServiceAnswer&)> done) {
    sent.push_back(userInitiated ? "login user" : "login auto");
    const int code = loginErrorCode;
    scope_.after(0, [this, code, done = std::move(done)] {
        if (code == 0) signedIn_ = true;
        if (done) done(ServiceAnswer{code != 0, code});
    });
}

void RecordingGameServices::requestLocalPlayer(std::function<void(const LocalPlayerAnswer&)> done) {
    sent.push_back("localPlayer");
    // Unlike the login code, signedIn_, alias and playerID are read when the answer runs, not when
    // it is requested.
    scope_.after(0, [this, done = std::move(done)] {
        if (!done) return;
        // Nobody is signed in: the services answer with an error and no player.
        if (!signedIn_)
            done(LocalPlayerAnswer{true, "", ""});
        else
            done(LocalPlayerAnswer{false, alias, playerID});
    });
}

void RecordingGameServices::unlockAchievement(const std::string& id) {
    sent.push_back("unlock " + id);
}

std::vector<std::string> RecordingGameServices::unlocked() const {
    std::vector<std::string> out;
    for (const auto& s : sent)
        if (s.rfind("unlock ", 0) == 0) out.push_back(s.substr(7));
    return out;
}

// ---- desktop store client stand-in

bool RecordingStoreClient::setAchievementUnlocked(const std::string& id) {
    sent.push_back("set " + id);
    store[user].insert(id);
    return true;
}

bool RecordingStoreClient::isAchievementUnlocked(const std::string& id, const std::string& userId) {
    sent.push_back("query " + id + " " + userId);
    // Looks up with find because operator[] would add an empty entry for a user who was merely
    // queried.
    auto it = store.find(userId);
    return it != store.end() && it->second.count(id) > 0;
}

void RecordingStoreClient::emitUserProgress(const std::string& userId) {
    progress_.dispatch(UserProgressEvent{userId.empty() ? user : userId});
}

}  // namespace ch
