/*
 * Shows a row for each save slot and turns a release into choosing a slot, asking to delete it, or
 * closing. build reads every slot file once through the profile, and that reading decides whether
 * a row gets stars and a delete button or the new-game text; rows are not read again later.
 * onTouch sends began and moved touches to the button set's hover and the rest to release, which
 * runs the selected buttons' actions. Those actions set the save name in Main before they call the
 * parent.
 */
#include "game/frontend/WindowSave.h"

#include <cstdio>

#include "game/shell/Main.h"

namespace ch {

namespace {
const Color kWhite = Color::rgb(255, 255, 255);
// Row geometry in panel units (the background is 600 x 440, centred on the panel's origin).
constexpr double kRowTop = -90, kRowStep = 100;
constexpr double kPlaqueX = -25, kPlaqueScale = 0.85;  // 520 x 80 -> 442 x 68: -246 .. 196
constexpr double kNumberX = -212;
constexpr double kFlagX = -60, kStarsX = -36;
constexpr double kDeleteX = 234, kDeleteScale = 0.7;  // 80 -> 56: 206 .. 262, clear of the plaque
}  // namespace

std::string WindowSave::slotFile(int slot) {
    // Slot 1 gives "user01". The two-digit padding is part of the file name, so changing it would
    // orphan existing saves.
    char name[16];
    std::snprintf(name, sizeof name, "user%02d", slot);
    return name;
}

std::shared_ptr<WindowSave> WindowSave::create(Main& m, MenuHost& parent) {
    auto w = std::make_shared<WindowSave>(m, parent);
    w->build();
    return w;
}

WindowSave::WindowSave(Main& m, MenuHost& parent)
    : buttons(m, HintRule::IfAct), m_(m), parent_(parent), scope_(m.engine) {
    name = "WindowSave";
}

WindowSave::~WindowSave() {
    scope_.clear();
}

void WindowSave::build() {
    auto bg = m_.engine.newImage("image/windows/wndSave.png", this);
    bg->name = "saveBackground";
    if (!bg->placeholder) {
        bgWidth_ = bg->width();
        bgHeight_ = bg->height();
    }
    // Has to be set before the rows are built, since each used row prints it after the slash.
    totalStars_ = m_.profile ? m_.profile->get_total_stars() : 0;
    auto close = newMenuButton(m_,
                               MenuButtonSpec{.act = "close",
                                              // inside the top right corner piece, not on it
                                              .x = 222,
                                              .y = -134,
                                              .picture = "image/buttons/btnCancel.png",
                                              .onRelease = [this] { parent_.showSave(); },
                                              .scale = 0.7},
                               this);
    close->name = "saveClose";
    buttons.add(close);
    // Rows are built in slot order, which choose relies on: slot n must end up at rows_[n - 1].
    // Slot 1 stands at y -90, slot 2 at 10.
    for (int slot = 1; slot <= kSlots; ++slot) buildRow(slot, kRowTop + kRowStep * (slot - 1));
    // Registered last, when all rows and buttons exist for a touch to find.
    scope_.onTouch([this](const TouchEvent& e) { onTouch(e); });
}

void WindowSave::buildRow(int slot, double y) {
    Row row;
    row.slot = slot;
    row.file = slotFile(slot);
    if (m_.profile) {
        ProfileRead r = m_.profile->readProfileFile(row.file);
        // A slot counts as used only when its file was read and also decoded. An undecodable or
        // unreadable file is logged and shown as empty; any other status gives an empty row
        // without a log line.
        if (r.status == ProfileRead::Ok) {
            if (auto decoded = Profile::decodeProfile(r.text)) {
                row.used = true;
                row.stars = m_.profile->login_obj_get_stars(*decoded);
            } else {
                m_.log.line("WindowSave: " + row.file + " holds no profile, shown as an empty slot");
            }
        } else if (r.status == ProfileRead::Unreadable) {
            m_.log.line("WindowSave: " + row.file + " cannot be read (" + r.error +
                        "), shown as an empty slot");
        }
    }
    const std::string n = std::to_string(slot);
    // The slot button lies under the row's texts and has no hint.
    row.slotButton = newMenuButton(
        m_,
        MenuButtonSpec{
            .act = "", .x = kPlaqueX, .y = y, .picture = "image/buttons/btnSlot.png", .scale = kPlaqueScale},
        this);
    row.slotButton->name = "slot" + n;
    const int index = slot - 1;
    // Captures the index and not the row: row is a local that is moved into rows_ at the end of
    // this method, so a reference to it would dangle.
    row.slotButton->onRelease = [this, index] { choose(rows_[size_t(index)]); };
    buttons.add(row.slotButton);

    auto number = m_.engine.newText(n, kNumberX, y + m_.options_txt_offset, m_.fontMain, 26, this);
    number->color = kWhite;
    number->name = "slotNumber" + n;
    if (row.used) {
        auto flag = m_.addObj("flag_3");
        flag->x = kFlagX;
        flag->y = y;
        flag->name = "slotFlag" + n;
        insert(flag);
        row.starsText = m_.engine.newText(std::to_string(row.stars) + "/" + std::to_string(totalStars_),
                                          kStarsX, y + m_.options_txt_offset, m_.fontMain, 26, this);
        // Anchored at its left edge, so a longer count such as "12/60" grows to the right, away
        // from the flag.
        row.starsText->anchorX = 0;
        row.starsText->color = kWhite;
        row.starsText->name = "slotStars" + n;
        row.deleteButton = newMenuButton(m_,
                                         MenuButtonSpec{.act = "delete_save",
                                                        .x = kDeleteX,
                                                        .y = y,
                                                        .picture = "image/buttons/btnClose.png",
                                                        .scale = kDeleteScale},
                                         this);
        row.deleteButton->name = "delete" + n;
        // A copy for the lambda, which runs long after row has been moved away.
        const std::string file = row.file;
        row.deleteButton->onRelease = [this, file, slot] {
            m_.setSaveName(file);
            parent_.removeSaveWindow(file, slot);
        };
        buttons.add(row.deleteButton);
    } else {
        row.newGame = m_.engine.newText(m_.get_txt("new_game"), kPlaqueX, y + m_.options_txt_offset,
                                        m_.fontMain, 26, this);
        row.newGame->color = kWhite;
        row.newGame->name = "slotNewGame" + n;
        // Holds the texts of empty slots only. These are the words on the panel that refreshText
        // must renew; star counts read the same in every language.
        arSlots.push_back(row.newGame);
    }
    rows_.push_back(std::move(row));
}

void WindowSave::refreshText() {
    for (auto& t : arSlots) t->text = m_.get_txt("new_game");
}

void WindowSave::removeAllListener() {
    m_.removeHint();
    scope_.clear();
}

bool WindowSave::takeHandledRelease() {
    const bool h = handledRelease_;
    handledRelease_ = false;
    return h;
}

void WindowSave::onTouch(const TouchEvent& e) {
    // Cleared before the dialog test, so a release made under a question is never reported as
    // handled by this panel.
    handledRelease_ = false;
    // The menu's questions are modal for the panel too: no slot is chosen or restarted under one.
    if (parent_.dialogOpen()) return;
    if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved) {
        buttons.hover(e.x, e.y);
        return;
    }
    release();
}

void WindowSave::release() {
    m_.removeHint();
    auto list = buttons.list;  // an action may tear the panel down
    for (auto& b : list) {
        if (!b->_selected) continue;
        b->_selected = false;
        overTween(m_, b, false);
        // A selected button without an action is just deselected and the walk goes on to the next
        // one.
        if (!b->onRelease) continue;
        // Set before the action runs, because afterwards the panel may be gone and its members
        // must not be written.
        handledRelease_ = true;
        auto keep = b;
        keep->onRelease();
        // A delete button asks its question and the walk goes on; close and slot buttons end it.
        if (keep->act != "delete_save") return;
    }
}

// Used and empty slots take the same path. The save name and profile are set first, so the parent
// opens the heroes with this slot current. showHeroes stays last because row refers into rows_,
// which may not outlive that call.
void WindowSave::choose(const Row& row) {
    m_.setSaveName(row.file);
    if (m_.profile) m_.profile->loadSlot(row.file);
    parent_.showHeroes();
}

}  // namespace ch
