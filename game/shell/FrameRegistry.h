#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"

namespace ch {

// Every frame of the five interface atlases by name; all pictures of one atlas share its texture.
class FrameRegistry {
public:
    struct Entry {
        std::shared_ptr<ImageSheet> image;
        int sheet = 0;  // 1-based frame index
    };
    static const std::vector<std::string>& atlasNames();

    explicit FrameRegistry(Engine& e) : e_(e) {}
    // Builds the atlases in their order; a later atlas would replace an earlier name.
    void loadAll();
    bool loadAtlas(const std::string& name);
    bool has(const std::string& name) const { return frames_.count(name) > 0; }
    size_t size() const { return frames_.size(); }
    const Entry* find(const std::string& name) const;
    // A new picture of the frame at its size, not inserted anywhere. An unknown name is a
    // programming error: it logs and gives a placeholder rather than crashing the player's game.
    std::shared_ptr<Image> addObj(const std::string& name);

private:
    Engine& e_;
    std::unordered_map<std::string, Entry> frames_;
};

}  // namespace ch
