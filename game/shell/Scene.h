#pragma once
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace ch {

class Main;

// What a screen module builds: its display group plus the optional operations the switcher
// and the server callback use. Its scope owns every listener, timer and tween it registers,
// so once the scene is destroyed none of its handlers can run.
class Scene {
public:
    explicit Scene(Main& m);
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GroupPtr view;
    Scope scope;

    virtual bool offersRemoveAllListeners() const { return false; }
    virtual void removeAllListeners() {}
    virtual bool offersRemoveAll() const { return false; }
    virtual void removeAll() {}
    virtual bool offersResponse() const { return false; }
    virtual void response(const std::string& /*msg*/) {}

protected:
    Main& main_;
};

using ScenePtr = std::shared_ptr<Scene>;

}  // namespace ch
