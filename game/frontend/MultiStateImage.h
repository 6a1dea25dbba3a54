#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace ch {

// A group of pictures of which exactly one shows, chosen by a 1-based index (switch icons,
// flags).
class MultiStateImage : public Group {
public:
    static std::shared_ptr<MultiStateImage> create(Engine& e, const std::vector<std::string>& files,
                                                   double scale = 1, Group* parent = nullptr);
    // Out-of-range indexes are clamped, so one picture always shows.
    void setState(int index);
    int state() const { return state_; }
    int count() const { return int(images_.size()); }
    const std::shared_ptr<Image>& image(int index) const { return images_.at(size_t(index - 1)); }

private:
    std::vector<std::shared_ptr<Image>> images_;
    int state_ = 1;
};
using MultiStateImagePtr = std::shared_ptr<MultiStateImage>;

}  // namespace ch
