#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace ch {

class Main;

// The button every scene builds: a picture with an additive highlight copy, an optional label
// and pad icon. The group's `name` starts as `act`; scenes may rename it.
class MenuButton : public Group {
public:
    std::string act;
    std::function<void()> onRelease;
    std::shared_ptr<Image> body;
    std::shared_ptr<Image> _over;
    bool _selected = false;
    double r = 0, rr = 0;
    std::shared_ptr<Text> tf;
    std::shared_ptr<Image> ico;
    std::shared_ptr<Image> body_mc2;
};
using MenuButtonPtr = std::shared_ptr<MenuButton>;

struct MenuButtonSpec {
    std::string act;
    double x = 0, y = 0;
    std::string picture;                 // resource path of the picture
    std::function<void()> onRelease;
    double labelSize = 0;                // 0: no label
    std::optional<Color> labelColor;     // default (192, 123, 46)
    std::string padIcon;                 // "_btnA", "_btnO", ... or a full name; console builds only
    double scale = 1;                    // picture and highlight scale
};

MenuButtonPtr newMenuButton(Main& m, const MenuButtonSpec& spec, Group* parent = nullptr);

// When a scene shows a button's hint while the pointer is over it.
enum class HintRule {
    NotOnWindows,  // act not empty and the build is not "windows"
    IfAct,         // act not empty
    Always
};

// A scene's buttons in creation order, with the shared hover and release rules.
class ButtonSet {
public:
    explicit ButtonSet(Main& m, HintRule rule = HintRule::Always) : m_(m), rule_(rule) {}
    void add(const MenuButtonPtr& b) { list.push_back(b); }
    std::vector<MenuButtonPtr> list;
    bool requireVisible = true;
    bool requireOpaque = false;  // a dimmed button (alpha below 1) is never highlighted
    std::string clickSound;  // played before a released button's action ("click_approve" in most scenes)

    // Pointer at (x, y) on screen: highlight and hint for the button under it.
    void hover(double x, double y);
    // Touch ended or cancelled: fires the first selected button; returns it (or null).
    MenuButtonPtr release(bool runAction = true);
    // Pad selection look: the label white and the highlight up, or back.
    void setSelectedLook(const MenuButtonPtr& b, bool selected);
    MenuButtonPtr find(const std::string& name) const;
    static bool isOver(const MenuButton& b, double x, double y);
    void setRule(HintRule r) { rule_ = r; }

private:
    void showHint(const MenuButton& b);
    Main& m_;
    HintRule rule_;
};

void overTween(Main& m, const MenuButtonPtr& b, bool on);
// A label on a plaque with a medal at its left end moves right of the medal and shrinks to fit.
void fitBesideMedal(MenuButton& b, const std::string& picture, double scale);
inline const Color kLabelColor = Color::rgb(192, 123, 46);

}  // namespace ch
