#include "game/shell/Director.h"

#include "game/shell/Main.h"

namespace ch {

Scene::Scene(Main& m) : view(std::make_shared<Group>()), scope(m.engine), main_(m) {}

Scene::~Scene() {
    scope.clear();
    if (view) view->removeSelf();
}

void Director::changeScene(const SceneParams& params, const std::string& name) {
    auto it = factories_.find(name);
    if (it == factories_.end()) {
        // A scene that isn't built yet: say so and keep the one on screen.
        main_.log.line("director: no scene \"" + name + "\", staying on \"" + currentName_ + "\"");
        return;
    }
    if (current_) {
        if (current_->offersRemoveAllListeners()) current_->removeAllListeners();
        if (current_->offersRemoveAll()) current_->removeAll();
        current_->scope.clear();
        if (current_->view) current_->view->removeSelf();
        current_.reset();  // the old scene is gone before the new one is built
        currentName_.clear();
        main_.engine.sceneGone();
    }
    ScenePtr next = it->second(main_, params);
    if (!next) return;
    main_.mainGroup->insertAt(1, next->view);
    current_ = std::move(next);
    currentName_ = name;
}

void Director::clear() {
    if (current_) {
        current_->scope.clear();
        if (current_->view) current_->view->removeSelf();
    }
    current_.reset();
    currentName_.clear();
}

}  // namespace ch
