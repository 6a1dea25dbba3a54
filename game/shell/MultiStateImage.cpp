/*
 * Stacks pictures in one group and switches between them by visibility; the first picture added
 * becomes state 1 and later ones start hidden.
 */
#include "game/shell/MultiStateImage.h"

namespace ch {

std::shared_ptr<MultiStateImage> MultiStateImage::create(Engine& e, const std::vector<std::string>& pictures,
                                                         Group* parent) {
    auto m = std::make_shared<MultiStateImage>();
    for (const auto& p : pictures) m->add(e.newImage(p));
    if (parent) parent->insert(m);
    return m;
}

void MultiStateImage::add(const DisplayPtr& picture) {
    insert(picture);
    states_.push_back(picture);
    if (states_.size() == 1) setState(1);
    else picture->isVisible = false;
}

// Indexes count from 1, so with three pictures setState(3) shows states_[2], while 0 and 4 change
// nothing.
void MultiStateImage::setState(int index) {
    if (index < 1 || index > count()) return;
    state_ = index;
    for (int i = 1; i <= count(); ++i) states_[size_t(i - 1)]->isVisible = i == index;
}

}  // namespace ch
