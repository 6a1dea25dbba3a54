#include "tests/unit/battle/PathList.h"

namespace ch {

int PathList::find(const std::string& key) const {
    // At most 99 cells: a scan beats hashing at this size and keeps the order for free.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key == key) return static_cast<int>(i);
    return -1;
}

void PathList::addElement(const PathStepPtr& step) {
    if (!step) return;
    const int at = find(step->key);
    // A key is held once; adding it again refreshes the entry instead of making a twin.
    if (at >= 0) {
        entries_[size_t(at)] = Entry{step->key, step, step->f};
        return;
    }
    entries_.push_back(Entry{step->key, step, step->f});
}

void PathList::updateElement(const PathStepPtr& step) {
    if (!step) return;
    const int at = find(step->key);
    if (at >= 0) entries_[size_t(at)] = Entry{step->key, step, step->f};
}

void PathList::removeElement(const PathStepPtr& step) {
    if (!step) return;
    const int at = find(step->key);
    if (at >= 0) entries_.erase(entries_.begin() + at);
}

PathStepPtr PathList::getElementWithMinF() const {
    double best = 2147483647.0;
    PathStepPtr pick;
    for (const Entry& e : entries_) {
        if (e.f < best) {
            best = e.f;
            pick = e.step;
        }
    }
    return pick;
}

PathStepPtr PathList::getElement(const PathStep& step) const {
    return getByKey(step.key);
}

PathStepPtr PathList::getByKey(const std::string& key) const {
    const int at = find(key);
    return at >= 0 ? entries_[size_t(at)].step : nullptr;
}

}  // namespace ch
