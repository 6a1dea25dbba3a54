#pragma once
#include <string>

namespace ch {

// What the menu's panels ask of the menu that owns them.
class MenuHost {
  public:
    virtual ~MenuHost() = default;
    virtual void showSave() = 0;
    virtual void showCredits() = 0;
    virtual bool getWindowShow() const = 0;
    virtual void removeSaveWindow(const std::string& file, int slot) = 0;
    virtual void showHeroes() = 0;
    // A question of the menu is open: the panels answer no input meanwhile.
    virtual bool dialogOpen() const = 0;
};

}  // namespace ch
