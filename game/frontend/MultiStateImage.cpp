/*
 * Loads each picture file into one group and shows a single picture at a time, chosen by state.
 */
#include "game/frontend/MultiStateImage.h"

#include <algorithm>

namespace ch {

std::shared_ptr<MultiStateImage> MultiStateImage::create(Engine& e, const std::vector<std::string>& files,
                                                         double scale, Group* parent) {
    auto m = std::make_shared<MultiStateImage>();
    for (const auto& f : files) {
        auto im = e.newImage(f, m.get());
        im->xScale = im->yScale = scale;
        m->images_.push_back(im);
    }
    m->setState(1);
    if (parent) parent->insert(m);
    return m;
}

void MultiStateImage::setState(int index) {
    // With no pictures the upper bound would be 0, below the lower bound 1, which std::clamp does
    // not allow.
    if (images_.empty()) return;
    state_ = std::clamp(index, 1, int(images_.size()));
    for (size_t i = 0; i < images_.size(); ++i) images_[i]->isVisible = int(i) + 1 == state_;
}

}  // namespace ch
