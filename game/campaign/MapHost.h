#pragma once
#include <string>

namespace ch {

// What the campaign map offers the windows it shows.
class MapHost {
  public:
    virtual ~MapHost() = default;
    virtual void refreshLevel() = 0;
    virtual void closeMap() = 0;
    virtual bool getWindowShow(const std::string& name) const = 0;
    virtual void selectedMap() = 0;
};

}  // namespace ch
