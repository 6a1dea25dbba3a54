/*
 * Builds a grid of unit portraits, one row per race, above a strip that shows the name, figures
 * and description of the selected kind. The cells are filled once from the race data and the
 * profile; the indices of the open ones go to unlocked_, and both hit testing and the key cursor
 * search that list, so a locked portrait can't be reached. Touch and key input both end in
 * selectCell, which alone rewrites the strip. Closing is left to the host scene, which also says
 * whether the window is shown.
 */
#include "game/battle/WindowEncyclopedia.h"

#include <algorithm>
#include <cmath>

#include "game/shell/Main.h"

namespace ch {

namespace {
const Color kWhite = Color::rgb(255, 255, 255);

std::string typeIcon(const std::string& type) {
    if (type == "archer") return "image/gui/icoTypeA.png";
    if (type == "mage" || type == "priest") return "image/gui/icoTypeM.png";
    return "image/gui/icoTypeW.png";  // warrior, fly, teleport, boss
}

// Bottom strip of the window, below the two rows of portraits (window units).
constexpr double kInfoY = 178;
// With the name at 178, the three lines of figures stand at 210, 242 and 274.
constexpr double kInfoStep = 32;
constexpr double kDescriptWidth = 265;  // leaves room for "back" on its right
// The picture is drawn taller than painted, so the title, the figures and "back" all stand
// inside its frame (the battle scales the window to the screen, which is at least 768 high).
constexpr double kWindowStretch = 1.15;
}  // namespace

// The constructor leaves the window empty; the pictures, cells and input handlers come from build,
// so windows are to be made through here.
std::shared_ptr<WindowEncyclopedia> WindowEncyclopedia::create(Main& m, EncyclopediaHost& scene) {
    auto w = std::make_shared<WindowEncyclopedia>(m, scene);
    w->build();
    return w;
}

WindowEncyclopedia::WindowEncyclopedia(Main& m, EncyclopediaHost& scene)
    : m_(m), scene_(scene), input_(m.engine), controls_(m, HintRule::Always) {
    name = "WindowEncyclopedia";
}

WindowEncyclopedia::~WindowEncyclopedia() {
    removeAllListener();
}

// The handlers registered in build capture this as a plain pointer, so they must be dropped before
// the window is gone; the destructor calls this for that reason.
void WindowEncyclopedia::removeAllListener() {
    input_.clear();
}

// The order matters: the name and the value texts have to exist before the first selectCell near
// the end, which writes into them.
void WindowEncyclopedia::build() {
    Engine& e = m_.engine;
    bg_ = e.newImage("image/windows/windowEncyclopedia.png", this);
    bg_->yScale = kWindowStretch;
    const double ww = bg_->width();
    // The height is multiplied by the stretch here because the title is placed from the top edge
    // as drawn, not as painted.
    const double wh = bg_->height() * kWindowStretch;
    auto title = e.newText(m_.get_txt("encyclopedia"), 0, -wh / 2 + 88, m_.fontMain, 40, this);
    title->color = Color::rgb(93, 201, 236);
    title->name = "encycTitle";

    // Figures: health, attack, defense in the first column; damage, shots, speed in the second.
    struct Control {
        const char* key;
        const char* picture;
        double x, y;
    };
    const double x1 = -ww / 2 + 90, x2 = -ww / 2 + 225;
    // The order is a contract with selectCell, which writes its k-th figure into the k-th text
    // made from this table. Move a line here and the same figure must move there.
    const Control controls[] = {
        {"tutorial_7_1", "image/gui/icoHealth.png", x1, kInfoY + kInfoStep},
        {"hint_attack", "image/gui/icoAtk.png", x1, kInfoY + 2 * kInfoStep},
        {"hint_defense", "image/gui/icoDef.png", x1, kInfoY + 3 * kInfoStep},
        {"tutorial_7_2", "image/gui/icoDamage.png", x2, kInfoY + kInfoStep},
        {"tutorial_7_3", "image/gui/icoArrow.png", x2, kInfoY + 2 * kInfoStep},
        {"tutorial_7_4", "image/gui/icoSpeed.png", x2, kInfoY + 3 * kInfoStep},
    };
    name_ = e.newText("name", (x1 + x2) / 2 + 20, kInfoY, m_.fontMain, 22, this);
    name_->color = Color::rgb(187, 159, 104);
    name_->name = "encycName";
    for (const auto& c : controls) {
        auto b =
            newMenuButton(m_, MenuButtonSpec{.act = c.key, .x = c.x, .y = c.y, .picture = c.picture}, this);
        controls_.add(b);
        auto v = e.newText("0", c.x + 22, c.y, m_.fontMain, 20, this);
        // Anchored at its left end, so a longer number grows away from the icon instead of over
        // it.
        v->anchorX = 0;
        v->color = kWhite;
        v->name = std::string("encycValue_") + c.key;
        values_.push_back(v);
    }

    // Lock states now: the armies are placed after this, so kinds first met in this battle
    // stay locked here.
    const nlohmann::json units = m_.profile ? m_.profile->login_obj_get_units() : nlohmann::json::object();
    // A kind is locked only by an explicit false in the profile. A missing id, a value that isn't
    // boolean or the lack of a profile leaves it open. The contains test must come first, because
    // indexing a const json object with an absent key is undefined.
    auto lockedFor = [&](const std::string& id) {
        return units.is_object() && units.contains(id) && units[id].is_boolean() && !units[id].get<bool>();
    };
    // A race missing from the data costs only its own row; the other is still built.
    for (int row = 1; row <= 2; ++row) {
        auto race = m_.gameData.getRaceXml(std::to_string(row));
        if (!race) {
            m_.log.line("Encyclopedia: no race " + std::to_string(row));
            continue;
        }
        const int n = int(race->child.size());
        // Columns count from 1 to match the key cursor, hence the i - 1 when reading the data.
        for (int i = 1; i <= n; ++i) {
            const auto& u = race->child[size_t(i - 1)];
            EncycCell c;
            c.skin = u->attr("r");
            c.nick = u->attr("name");
            c.type = u->attr("type");
            c.health = u->attr("health");
            c.attack = u->attr("attack");
            c.defense = u->attr("defense");
            c.arrow = u->attr("arrow");
            c.speed = u->attr("speed");
            // Damage is written as "min,max": "3,5" gives 3 and 5. Without a comma both ends take
            // the whole text, so "4" is shown as "4-4".
            const std::string dmg = u->attr("damage");
            const auto comma = dmg.find(',');
            c.damageMin = dmg.substr(0, comma);
            c.damageMax = comma == std::string::npos ? dmg : dmg.substr(comma + 1);
            c.i = i;
            c.j = row;
            c.locked = lockedFor(c.skin);
            c.view = e.newGroup(this);
            // The columns share 750 units whatever their number: with 5 kinds they stand 150
            // apart, the first 150 from the left edge and the last 750. The rows lie at -100 and
            // 65.
            c.view->x = i * 750.0 / n - ww / 2;
            c.view->y = -100 + 165.0 * (row - 1);
            c.view->name = "encyc_" + c.skin;
            auto cellBg = m_.addObj("bgEncycUnit");
            c.view->insert(cellBg);
            c.lock = m_.addObj("lockEncycUnit");
            c.lock->isVisible = c.locked;
            c.lock->name = "lockEncycUnit";
            c.view->insert(c.lock);
            c.portrait = m_.addObj("d_" + c.skin);
            c.portrait->xScale = c.portrait->yScale = 0.6;
            c.portrait->alpha = 0.5;
            c.portrait->isVisible = !c.locked;
            c.view->insert(c.portrait);
            c.icoSelected = m_.addObj("borderEncycUnit");
            c.icoSelected->isVisible = false;
            c.view->insert(c.icoSelected);
            c.icoType = e.newImage(typeIcon(c.type), c.view.get());
            c.icoType->xScale = c.icoType->yScale = 0.6;
            c.icoType->y = 70;
            c.icoType->isVisible = !c.locked;
            if (!c.locked) {
                // The index is taken before the push below, when the size is still the place this
                // cell is about to get. maxI_ becomes the furthest open column of either row,
                // which is where the key cursor wraps.
                unlocked_.push_back(cells_.size());
                maxI_ = std::max(maxI_, i);
            }
            cells_.push_back(std::move(c));
        }
    }
    // The window opens on the first kind of row 1.
    if (!cells_.empty()) selectCell(0);

    // With the console option the back button gets no action, since onKey does the closing;
    // otherwise its release calls the scene.
    const bool console = m_.options_console;
    back_ = newMenuButton(m_,
                          MenuButtonSpec{.act = "back",
                                         // Right of the description, above the frame's corner.
                                         .x = ww / 2 - 170,
                                         .y = kInfoY + 40,
                                         .picture = "image/buttons/btnText.png",
                                         .onRelease = console ? std::function<void()>()
                                                              : [this] { scene_.closeEncyclopedia(); },
                                         .labelSize = 40,
                                         .padIcon = "_btnA",
                                         .scale = 0.7},
                          this);
    back_->name = "encycBack";
    controls_.add(back_);

    if (console)
        input_.onKey([this](const KeyEvent& ev) { onKey(ev); });
    else
        input_.onTouch([this](const TouchEvent& ev) { onTouch(ev); });
}

// An index out of range or a locked kind changes nothing, so the earlier selection stays. If the
// opening kind is locked, selected_ remains -1 until an open one is picked.
void WindowEncyclopedia::selectCell(size_t index) {
    if (index >= cells_.size()) return;
    const EncycCell& c = cells_[index];
    // A kind not met yet shows nothing of itself: the window keeps its placeholders.
    if (c.locked) return;
    // Locked cells never get the border, so clearing the open ones is enough.
    for (size_t k : unlocked_) cells_[k].icoSelected->isVisible = false;
    c.icoSelected->isVisible = true;
    selected_ = int(index);
    name_->text = m_.get_txt(c.nick);
    // Same order as the table of controls in build. The loop below runs over values_, so this
    // array needs at least as many entries as there are texts.
    const std::string figures[] = {c.health, c.attack, c.defense, c.damageMin + "-" + c.damageMax,
                                   c.arrow,  c.speed};
    for (size_t k = 0; k < values_.size(); ++k) values_[k]->text = figures[k];
    // Each selection makes a new text group, so the old one is first taken out of the window;
    // otherwise descriptions would be drawn over each other.
    if (descript_) descript_->removeSelf();
    descript_.reset();
    // At a minScale of 0.5 the Korean size is 11.5 / 0.5 = 23; at 1.0 it would be 12 and is raised
    // to 16. The floor of 0.1 keeps the division from blowing up.
    const bool kr = m_.language && m_.language->current_id() == "kr";
    // Korean is set smaller, but never below 11 pixels on the screen (the battle scales the
    // window by minScale).
    descriptSize_ = kr ? std::max(16.0, std::ceil(11.5 / std::max(m_.minScale, 0.1))) : 20;
    if (m_.quarnText) {
        descript_ = m_.quarnText->newText(m_.get_txt("descript_" + c.nick), kDescriptWidth, descriptSize_);
        descript_->x = -bg_->width() / 2 + 330;
        descript_->y = kInfoY - 25;
        descript_->name = "encycDescript";
        insert(descript_);
    }
}

// Returns an index into cells_, or -1 where the place is empty or its kind is locked.
int WindowEncyclopedia::cellAt(int i, int j) const {
    for (size_t k : unlocked_)
        if (cells_[k].i == i && cells_[k].j == j) return int(k);
    return -1;
}

// Passing over a portrait selects it, without a press. The other phases only release the button
// set, which is how "back" takes effect.
void WindowEncyclopedia::onTouch(const TouchEvent& e) {
    using P = TouchEvent::Phase;
    if (e.phase == P::Began || e.phase == P::Moved) {
        controls_.hover(e.x, e.y);
        for (size_t k : unlocked_) {
            Bounds b = cells_[k].view->contentBounds();
            if (e.x >= b.xMin && e.x <= b.xMax && e.y >= b.yMin && e.y <= b.yMax) {
                // Moves arrive in quick succession; the test avoids rebuilding the description
                // while the pointer stays on one portrait.
                if (int(k) != selected_) selectCell(k);
                break;
            }
        }
        return;
    }
    // Closing by touch is silent: the set has no click sound.
    controls_.release();
}

void WindowEncyclopedia::onKey(const KeyEvent& e) {
    if (e.phase != KeyEvent::Phase::Down) return;
    const std::string& k = e.keyName;
    // A key pressed while the window is closed, or the first one after armed_ was cleared, does
    // nothing but arm the window. That way a single press can't both open the window and act in
    // it.
    if (scene_.getShowEncyc() && armed_) {
        if (k == "buttonB" || k == "escape") {
            armed_ = false;
            scene_.closeEncyclopedia();
            return;
        }
        bool moved = true;
        if (k == "down")
            curJ_ = curJ_ + 1 > 2 ? 1 : curJ_ + 1;
        else if (k == "up")
            curJ_ = curJ_ - 1 < 1 ? 2 : curJ_ - 1;
        else if (k == "right")
            curI_ = curI_ + 1 > maxI_ ? 1 : curI_ + 1;
        else if (k == "left")
            curI_ = curI_ - 1 < 1 ? maxI_ : curI_ - 1;
        else
            moved = false;
        // The cursor wraps: with maxI_ at 5, right from 5 goes to 1 and left from 1 to 5. It moves
        // even onto a place with no open kind; the selection then stays where it was, and the next
        // press goes on from the new place.
        if (moved) {
            const int at = cellAt(curI_, curJ_);
            if (at >= 0) selectCell(size_t(at));
        }
    }
    armed_ = true;
}

}  // namespace ch
