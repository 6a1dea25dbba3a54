#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace ch {

// ---- phone game services (the "android" build)

struct ServiceAnswer {
    bool isError = false;
    int errorCode = 0;
};

struct LocalPlayerAnswer {
    bool isError = false;
    std::string alias;
    std::string playerID;
};

// The phone game services as the game calls them. Answers arrive later, on the event thread.
class GameServices {
  public:
    virtual ~GameServices() = default;
    // variant: which platform's services ("android").
    virtual void init(const std::string& variant, std::function<void(const ServiceAnswer&)> done) = 0;
    virtual void login(bool userInitiated, std::function<void(const ServiceAnswer&)> done) = 0;
    virtual void requestLocalPlayer(std::function<void(const LocalPlayerAnswer&)> done) = 0;
    // Fire and forget: the answer changes nothing in the game.
    virtual void unlockAchievement(const std::string& id) = 0;
};

// Stands in for the phone game services on this machine: records what the game sent and answers
// on the next frame as configured, so every build runs and tests can check the traffic.
class RecordingGameServices : public GameServices {
  public:
    explicit RecordingGameServices(Engine& engine) : scope_(engine) {}

    void init(const std::string& variant, std::function<void(const ServiceAnswer&)> done) override;
    void login(bool userInitiated, std::function<void(const ServiceAnswer&)> done) override;
    void requestLocalPlayer(std::function<void(const LocalPlayerAnswer&)> done) override;
    void unlockAchievement(const std::string& id) override;

    // How the stand-in answers.
    bool initOk = true;
    int loginErrorCode = 0;  // 0: the sign-in succeeds
    std::string alias = "Player";
    std::string playerID = "qzp-0001";

    bool signedIn() const { return signedIn_; }
    // "init android", "login user", "login auto", "localPlayer", "unlock <id>", in order.
    std::vector<std::string> sent;
    std::vector<std::string> unlocked() const;

  private:
    Scope scope_;  // pending answers die with the stand-in
    bool signedIn_ = false;
};

// ---- desktop store client (the "windows" build)

struct UserProgressEvent {
    std::string userId;
};

// The desktop store client as the game calls it.
class StoreClient {
  public:
    virtual ~StoreClient() = default;
    virtual bool setAchievementUnlocked(const std::string& id) = 0;
    virtual bool isAchievementUnlocked(const std::string& id, const std::string& userId) = 0;
    virtual std::string userId() const = 0;
    virtual std::string userName() const = 0;
    virtual std::string userNickname() const = 0;
    // User-progress events (the store has stored or refreshed a user's achievements).
    [[nodiscard]] virtual Listener onUserProgress(std::function<void(const UserProgressEvent&)> fn) = 0;
};

// Stands in for the desktop store client: keeps the unlocks it was told of per user, records
// every call, and sends a user-progress event when a test (or a later real client) says so.
// The game signs it in as the install's own identity (DesktopIdentity.h).
class RecordingStoreClient : public StoreClient {
  public:
    bool setAchievementUnlocked(const std::string& id) override;
    bool isAchievementUnlocked(const std::string& id, const std::string& userId) override;
    std::string userId() const override { return user; }
    std::string userName() const override { return name; }
    std::string userNickname() const override { return nickname; }
    [[nodiscard]] Listener onUserProgress(std::function<void(const UserProgressEvent&)> fn) override {
        return progress_.add(std::move(fn));
    }

    // Delivers a user-progress event for userId (default: the signed-in user).
    void emitUserProgress(const std::string& userId = "");

    std::string user = "76500000000000001";
    std::string name = "Player";
    std::string nickname = "Player";
    // "set <id>", "query <id> <user>", in order.
    std::vector<std::string> sent;
    // What the store holds as unlocked, user id -> achievement ids.
    std::map<std::string, std::set<std::string>> store;

  private:
    EventHub<UserProgressEvent> progress_;
};

}  // namespace ch
