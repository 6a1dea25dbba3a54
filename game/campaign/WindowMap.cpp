/*
 * Lays out the mission briefing panel and turns its input into calls on the map that owns it.
 * build() runs once and places everything from the centre of the background image; refreshInfo()
 * then refills the parts that depend on the mission from m_.missionId, the missions data and the
 * profile. Starting the battle and closing are passed on to the MapHost, while the difficulty is
 * changed here, in m_.options_diff. Where the race has no missions data, build() stops after the
 * background, so the panel has neither buttons nor listeners.
 */
#include "game/campaign/WindowMap.h"

#include "game/shell/Main.h"

namespace ch {

WindowMap::WindowMap(Main& m, MapHost& map)
    : buttons(m, HintRule::Always), m_(m), map_(map), scope_(m.engine) {}

WindowMap::~WindowMap() {
    // The listeners capture a bare this, so they have to be gone before the panel is.
    scope_.clear();
}

std::shared_ptr<WindowMap> WindowMap::create(Main& m, MapHost& map) {
    // build() can't move into the constructor: it calls shared_from_this(), which throws until a
    // shared_ptr owns the object.
    auto w = std::make_shared<WindowMap>(m, map);
    w->name = "WindowMap";
    w->build();
    return w;
}

void WindowMap::removeAllListener() {
    scope_.clear();
}

void WindowMap::build() {
    Engine& e = m_.engine;
    auto bg = e.newImage("image/windows/wndMission.png", this);
    bg->name = "wndMission";
    // The picture's own size replaces the 860 x 600 defaults, and the layout below and
    // panelHeight() follow it.
    w_ = bg->width();
    h_ = bg->height();
    if (!m_.gameData.get_missions_xml(m_.race)) {
        m_.log.line("ERROR Mission: missions_xml = nil");
        // title, picture and the other children stay null from here on; refreshInfo() tests this
        // flag before it touches them.
        empty_ = true;
        return;
    }
    // Left and top edge as seen from the panel's centre. With 860 x 600 they are -430 and -300,
    // which puts the mission picture at (-200, -50).
    const double L = -w_ / 2, T = -h_ / 2;

    std::vector<std::string> pics;
    for (int i = 1; i <= 6; ++i) pics.push_back("image/gui/icoImgMap_" + std::to_string(i) + ".png");
    picture = MultiStateImage::create(e, pics, this);
    picture->name = "missionPicture";
    picture->x = L + 230;
    picture->y = T + 250;
    picture->setState(1);

    title = e.newText(m_.get_txt("name"), 0, T + 62, m_.fontMain, 36, this);
    title->name = "missionTitle";
    title->color = Color::rgb(255, 230, 160);

    completed = e.newText("", L + 230, T + 368, m_.fontMain, 20, this);
    completed->name = "missionCompleted";
    completed->color = Color::rgb(255, 255, 204);

    // Its foot on the difficulty button's upper edge: fonts with tall lines (Korean, Chinese)
    // grow upwards, not under the button.
    label = e.newText(m_.get_txt("difficulty"), L + 215, T + 445 - 37, m_.fontMain, 20, this);
    label->name = "difficultyLabel";
    label->color = Color::rgb(255, 255, 204);
    label->anchorY = 1;

    // The difficulty handler gets a weak pointer because the panel owns btnDiff and the button
    // owns its handler: a shared one would close a cycle and the panel would never be freed.
    std::weak_ptr<WindowMap> weak = std::static_pointer_cast<WindowMap>(shared_from_this());
    btnDiff = newMenuButton(m_,
                            MenuButtonSpec{.act = "desc_diff_1",
                                           .x = L + 215,
                                           .y = T + 445,
                                           .picture = "image/buttons/btnDiff.png",
                                           .onRelease =
                                               [weak] {
                                                   if (auto w = weak.lock()) w->switchDifficulty();
                                               },
                                           .padIcon = "_btnU"},
                            this);
    btnDiff->name = "difficulty";
    // The difficulty's name is the button's own label.
    diffText = e.newText("", 0, m_.options_txt_offset, m_.fontMain, 26, btnDiff.get());
    diffText->name = "difficultyText";
    diffText->color = Color::rgb(255, 255, 204);

    btnBack = newMenuButton(m_,
                            MenuButtonSpec{.act = "back",
                                           .x = 0,
                                           .y = h_ / 2 - 80,
                                           .picture = "image/buttons/btnText.png",
                                           .onRelease = [this] { map_.closeMap(); },
                                           .labelSize = 40,
                                           .padIcon = "_btnA",
                                           .scale = 0.8},
                            this);
    btnBattle = newMenuButton(m_,
                              MenuButtonSpec{.act = "battle",
                                             .x = 262,
                                             .y = h_ / 2 - 82,
                                             .picture = "image/buttons/btnText.png",
                                             .onRelease = [this] { map_.selectedMap(); },
                                             .labelSize = 40,
                                             .labelColor = Color::rgb(173, 167, 34),
                                             .padIcon = "_btnO",
                                             .scale = 0.9},
                              this);
    btnBattle->name = "battle";
    btnBack->name = "briefingBack";  // the map has a "back" of its own
    buttons.add(btnBattle);
    buttons.add(btnBack);
    buttons.add(btnDiff);
    // Needs diffText and btnDiff, so it comes after both are made; it gives the label its first
    // text.
    applyDifficulty();

    // Consoles listen to keys alone, the others to touch; hovering with the mouse is added on the
    // windows build.
    if (m_.options_console) {
        scope_.onKey([this](const KeyEvent& ev) { onKey(ev); });
    } else {
        scope_.onTouch([this](const TouchEvent& ev) { onTouch(ev); });
        if (m_.optionsBuild == "windows")
            scope_.onMouse([this](const MouseEvent& ev) { onPointer(ev.x, ev.y); });
    }
}

// Brings the profile, the label and the hint in line with m_.options_diff. At 2 the label shows
// the text of "diff_2" and the button's act becomes "desc_diff_2". As build() calls it too, making
// the panel already writes optionsDiff to the profile.
void WindowMap::applyDifficulty() {
    const std::string d = std::to_string(m_.options_diff);
    if (m_.profile) m_.profile->login_obj()["optionsDiff"] = m_.options_diff;
    diffText->text = m_.get_txt("diff_" + d);
    btnDiff->act = "desc_diff_" + d;  // the hint follows the difficulty
}

void WindowMap::switchDifficulty() {
    // Steps 1, 2, 3 and back to 1; a value outside that range, such as 0 or 7, also becomes 1.
    m_.options_diff = m_.options_diff >= 3 || m_.options_diff < 1 ? 1 : m_.options_diff + 1;
    applyDifficulty();
}

// Can be called again for every newly chosen mission: texts are overwritten, while the description
// and the unit are removed and made anew. It needs a profile to read the mission's record from.
void WindowMap::refreshInfo() {
    if (empty_) return;
    const MissionRecord rec = m_.profile->login_obj_get_lvl(m_.missionId);
    auto entry = GameData::get_xml_by_attr(m_.gameData.get_missions_xml(m_.race), "id", m_.missionId);
    // An unknown mission id leaves the stem empty; the unit is then left out and the picture falls
    // back to state 1.
    const std::string stem = entry ? entry->attr("name") : "";
    title->text = m_.get_txt("level_name_" + stem);

    if (descript) descript->removeSelf();
    descript = m_.quarnText->newText(m_.get_txt("level_descript_" + m_.race + "_" + stem), 270, 24);
    descript->name = "missionDescript";
    descript->x = 40;
    descript->y = -h_ / 2 + 130;
    insert(descript);

    if (unit) unit->removeSelf();
    // Cleared even if no new unit follows, so a mission without a unit picture doesn't keep the
    // last one's.
    unit = nullptr;
    const std::string frame = entry ? "d_" + entry->attr("frameUnit") : "";
    if (entry && m_.dataImage.has(frame)) {
        unit = m_.addObj(frame);
        unit->name = "missionUnit";
        unit->x = picture->x;
        unit->y = picture->y;
        // The negative x scale mirrors the unit.
        unit->xScale = -0.6;
        unit->yScale = 0.6;
        unit->alpha = 0.5;
        insert(unit);
    }
    // A frame attribute that is no number counts as 1, like a missing mission.
    const int pic = entry ? int(toNumber(entry->attr("frame")).value_or(1)) : 1;
    picture->setState(pic);
    // rec.diff is empty until there is a result to show. A stored 2 gives the "completed" text, a
    // colon and the text of "diff_2".
    completed->text =
        rec.diff ? m_.get_txt("completed") + ": " + m_.get_txt("diff_" + std::to_string(*rec.diff)) : "";
}

void WindowMap::onPointer(double x, double y) {
    buttons.hover(x, y);
}

void WindowMap::onTouch(const TouchEvent& ev) {
    // Moves count like the first touch, so a finger may slide from one button to another before it
    // lifts.
    if (ev.phase == TouchEvent::Phase::Began || ev.phase == TouchEvent::Phase::Moved)
        return onPointer(ev.x, ev.y);
    buttons.release();
}

void WindowMap::onKey(const KeyEvent& ev) {
    if (ev.phase != KeyEvent::Phase::Down) return;
    // The key-down that opened the panel from the map belongs to the map.
    if (!pressDown_) {
        // Nothing resets this flag, so just the first key-down in the panel's life is swallowed.
        pressDown_ = true;
        return;
    }
    // The listener lives as long as the panel does, also while it is parked; without this test a
    // key pressed on the map could start a battle.
    if (!map_.getWindowShow("map")) return;
    const std::string& k = ev.keyName;
    if (k == "buttonA" || k == "space")
        map_.selectedMap();
    else if (k == "buttonB" || k == "escape")
        map_.closeMap();
    else if (k == "buttonX" || k == "u")
        switchDifficulty();
}

}  // namespace ch
