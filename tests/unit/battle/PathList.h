#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/rules/HexCell.h"

namespace ch {

// The path search as first written kept its steps in keyed sets: the tests keep it as the
// reference the search by cell index must match.
// One node of that search; parent links back toward the start.
struct PathStep {
    HexCell coords;
    int g = 0;     // sum of the grid values of the cells entered from the start
    double h = 0;  // estimate to the goal
    double f = 0;  // g + h
    std::shared_ptr<PathStep> parent;
    std::string key;  // coords.pathKey()
};
using PathStepPtr = std::shared_ptr<PathStep>;

// A keyed set of steps with the f each was stored with. Steps stay in the order they were first
// added, which is what makes the smallest-f pick deterministic: among equal f the earliest wins.
class PathList {
  public:
    void clear() { entries_.clear(); }
    void addElement(const PathStepPtr& step);     // count + 1
    void updateElement(const PathStepPtr& step);  // stores step and f again, keeps its place
    void removeElement(const PathStepPtr& step);  // count - 1 when it was there
    PathStepPtr getElementWithMinF() const;       // null when empty
    PathStepPtr getElement(const PathStep& step) const;
    bool hasElement(const PathStep& step) const { return find(step.key) >= 0; }
    bool hasKey(const std::string& key) const { return find(key) >= 0; }
    PathStepPtr getByKey(const std::string& key) const;
    int numChildren() const { return static_cast<int>(entries_.size()); }

  private:
    struct Entry {
        std::string key;
        PathStepPtr step;
        double f;
    };
    int find(const std::string& key) const;
    std::vector<Entry> entries_;
};

}  // namespace ch
