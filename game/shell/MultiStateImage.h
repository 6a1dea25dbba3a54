#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace ch {

// A group of pictures of which exactly one is visible, chosen by a 1-based index (cell states,
// switches, flags, count badges).
class MultiStateImage : public Group {
public:
    static std::shared_ptr<MultiStateImage> create(Engine& e, const std::vector<std::string>& pictures,
                                                   Group* parent = nullptr);
    void add(const DisplayPtr& picture);
    void setState(int index);  // outside 1..count: unchanged
    int state() const { return state_; }
    int count() const { return int(states_.size()); }
    const DisplayPtr& picture(int index) const { return states_.at(size_t(index - 1)); }

private:
    std::vector<DisplayPtr> states_;
    int state_ = 0;
};

}  // namespace ch
