/*
 * Indexes the named frames of the atlas sheets in one map, from which addObj makes pictures. An
 * atlas has to be loaded before its frames are asked for, since a lookup loads nothing by itself.
 */
#include "game/shell/FrameRegistry.h"

namespace ch {

const std::vector<std::string>& FrameRegistry::atlasNames() {
    static const std::vector<std::string> names = {"SkillsTexture", "DecorTexture", "UnitsTexture",
                                                   "ParticlesTexture", "GuiTexture"};
    return names;
}

void FrameRegistry::loadAll() {
    for (const auto& n : atlasNames()) loadAtlas(n);
}

bool FrameRegistry::loadAtlas(const std::string& name) {
    auto sheet = e_.loadSheet("image/texture/" + name + ".png");
    // Nothing is added for a missing sheet, and loadAll goes on with the next atlas.
    if (!sheet) return false;
    for (size_t i = 0; i < sheet->frames.size(); ++i) {
        const auto& fname = sheet->frames[i].name;
        // Unnamed frames are skipped, as no lookup could ask for them.
        if (!fname.empty()) frames_[fname] = Entry{sheet, sheet->indexOf(fname)};
    }
    return true;
}

const FrameRegistry::Entry* FrameRegistry::find(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

std::shared_ptr<Image> FrameRegistry::addObj(const std::string& name) {
    const Entry* en = find(name);
    if (!en) {
        e_.log.line("addObj: no frame \"" + name + "\"");
        return e_.newImageFrame(nullptr, 0);
    }
    return e_.newImageFrame(en->image, en->sheet);
}

}  // namespace ch
