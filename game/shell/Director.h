#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/shell/Scene.h"

namespace ch {

// Scene parameters: no caller passes any today; kept as a plain text map for the switcher's
// contract.
using SceneParams = std::map<std::string, std::string>;
using SceneFactory = std::function<ScenePtr(Main&, const SceneParams&)>;

// Holds the one scene on screen, tears it down and builds the next.
class Director {
public:
    explicit Director(Main& m) : main_(m) {}
    void registerScene(const std::string& name, SceneFactory factory) { factories_[name] = std::move(factory); }
    bool hasScene(const std::string& name) const { return factories_.count(name) > 0; }
    void changeScene(const SceneParams& params, const std::string& name);
    void changeScene(const std::string& name) { changeScene(SceneParams{}, name); }
    Scene* getCurrHandler() const { return current_.get(); }
    const std::string& currentName() const { return currentName_; }
    // Tears down the current scene (end of the run).
    void clear();

private:
    Main& main_;
    std::map<std::string, SceneFactory> factories_;
    ScenePtr current_;
    std::string currentName_;
};

}  // namespace ch
