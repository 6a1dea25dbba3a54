#include "game/campaign/WindowHero.h"

#include <algorithm>

#include "game/campaign/MapRules.h"
#include "game/shell/Main.h"

namespace ch {

namespace {

const double kSlotX[] = {0, 155, 25, 155}, kSlotY[] = {0, -170, -140, -65};
constexpr double kBarScale = 0.4, kFillW = 759;
constexpr double kBarX = -180, kBarY = 50;  // middle of the experience bar, clear of the frame
// The sheet's picture is drawn taller than it is painted, so the title, the hover text and
// "back" all find room inside the frame; the shop scales the whole sheet to the screen.
constexpr double kWindowStretch = 1.15;

// A label over four dark copies offset 2 px diagonally: it reads on any background.
std::shared_ptr<Text> outlined(Main& m, Group& parent, const std::string& text, double x, double y,
                               Color color, double anchorX, const std::string& name) {
    for (auto [dx, dy] : {std::pair{-2, -2}, {2, -2}, {-2, 2}, {2, 2}}) {
        auto o = m.engine.newText(text, x + dx, y + dy, m.fontMain, 24, &parent);
        o->color = Color::rgb(45, 32, 24);
        o->anchorX = anchorX;
    }
    auto t = m.engine.newText(text, x, y, m.fontMain, 24, &parent);
    t->color = color;
    t->anchorX = anchorX;
    t->name = name;
    return t;
}

bool over(const DisplayObject& o, double x, double y) {
    return o.contentBounds().contains(x, y);
}

}  // namespace

HeroSheetFigures WindowHero::readFigures(Main& m) {
    HeroSheetFigures f;
    const Profile& p = *m.profile;
    f.attack = int(p.login_obj_get_item_count("userAttack")) + p.getSkillValue("attack");
    f.defense = int(p.login_obj_get_item_count("userDefense")) + p.getSkillValue("armor");
    f.magic = int(p.login_obj_get_item_count("userMagic")) + p.getSkillValue("magic");
    for (int n = 1; n <= 3; ++n)
        if (p.getHeroFlag("artifact" + std::to_string(n))) f.artifacts.push_back(n);
    // Groups come as "attack_": the count looks for that, the pictures and texts use "attack".
    for (const std::string& g : skillGroups(p.login_obj_get_skills())) {
        if (f.skills.size() == 7) break;  // seven places on the sheet
        f.skills.push_back({g.substr(0, g.size() - 1), p.getSkillCount(g)});
    }
    f.level = int(p.login_obj_get_item_count("level"));
    f.exp = int(p.login_obj_get_item_count("exp"));
    f.need = 125 * f.level * (f.level + 1);
    if (f.level >= Main::MAX_LEVEL) {
        f.expText = std::to_string(f.need) + "/" + std::to_string(f.need);
        f.fill = 1;
    } else {
        f.expText = std::to_string(f.exp) + "/" + std::to_string(f.need);
        // A hero without a level has no need to divide by: the bar stays at its least.
        f.fill = f.need > 0 ? std::clamp(double(f.exp) / f.need, 0.01, 1.0) : 0.01;
    }
    return f;
}

double WindowHero::frameHeight(Main& m) {
    auto wnd = m.engine.newImage("image/windows/wndHero.png");
    return (wnd->height() > 0 ? wnd->height() : 620) * kWindowStretch;
}

std::shared_ptr<WindowHero> WindowHero::create(Main& m, HeroSheetHost& shop) {
    auto w = std::make_shared<WindowHero>(m, shop);
    w->build();
    return w;
}

WindowHero::WindowHero(Main& m, HeroSheetHost& shop)
    : m_(m), shop_(shop), input_(m.engine), buttons_(m, HintRule::Always) {
    name = "WindowHero";
}

WindowHero::~WindowHero() {
    input_.clear();
}

void WindowHero::build() {
    Main& m = m_;
    fig_ = readFigures(m);

    auto wnd = m.engine.newImage("image/windows/wndHero.png", this);
    wnd->name = "wndHero";
    wnd->yScale = kWindowStretch;
    auto invent = m.addObj("inventHero");
    invent->x = 155;  // under the head and chest slots
    invent->y = -60;
    insert(invent);
    for (int n = 1; n <= 3; ++n) {
        auto slot = m.addObj("slotArtEmpty");
        slot->x = kSlotX[n];
        slot->y = kSlotY[n];
        insert(slot);
    }
    // Over the figures' column: the equipment panel fills the right half up to the frame.
    auto title = m.engine.newText(m.get_txt("hero"), -180, -262 + m.options_txt_offset, m.fontMain, 46, this);
    title->name = "heroTitle";
    title->color = Color::rgb(173, 167, 34);

    // Attack, defense and magic beside their icons.
    auto figures = m.engine.newGroup(this);
    figures->name = "heroFigures";
    figures->x = -195;
    figures->y = -150;
    figures->xScale = figures->yScale = 0.8;
    figures->insert(m.addObj("icoHeroChar"));
    if (m.race == "1" || m.race == "2") {
        auto face = m.addObj(m.race == "1" ? "icoHeroWar" : "icoHeroMag");
        face->x = -66;
        face->xScale = face->yScale = 0.8;
        figures->insert(face);
    }
    const int values[] = {fig_.attack, fig_.defense, fig_.magic};
    const char* names[] = {"attackValue", "defenseValue", "magicValue"};
    for (int i = 0; i < 3; ++i) {
        auto t = m.engine.newText(std::to_string(values[i]), 82, -40 + 40 * i + m.options_txt_offset,
                                  m.fontMain, 26, figures.get());
        t->name = names[i];
        t->anchorX = 1;
        t->color = Color::rgb(255, 255, 255);
    }

    for (int n : fig_.artifacts) {
        const std::string frame = "artifact" + m.race + "_" + std::to_string(n);
        auto a = m.addObj(frame);
        a->name = frame;
        a->x = kSlotX[n];
        a->y = kSlotY[n];
        insert(a);
        artPics_.push_back(a);
    }

    for (int i = 1; i <= 7; ++i) {
        auto lock = m.addObj("icoSkillLock");
        lock->x = -310 + 96 * i * 0.8;
        lock->y = 180;
        lock->xScale = lock->yScale = 0.8;
        insert(lock);
    }
    for (size_t j = 0; j < fig_.skills.size(); ++j) {
        const auto& s = fig_.skills[j];
        const std::string frame = s.group + "_" + std::to_string(s.level);
        auto pic = m.addObj(frame);
        pic->name = frame;
        pic->x = -310 + 96 * double(j + 1) * 0.8;
        pic->y = 180;
        pic->xScale = pic->yScale = 0.8;
        insert(pic);
        skillPics_.push_back(pic);
    }

    // Experience toward the next level: the label, the number and the bar.
    // The label ends and the number begins at one point, a little apart so their outlines don't touch.
    outlined(m, *this, m.get_txt("exp") + ": ", kBarX + 17, kBarY - 40 + m.options_txt_offset,
             Color::rgb(255, 226, 89), 1, "expLabel");
    outlined(m, *this, fig_.expText, kBarX + 23, kBarY - 40 + m.options_txt_offset, Color::rgb(183, 120, 0),
             0, "expValue");
    auto bar = m.addObj("expBar");
    bar->x = kBarX;
    bar->y = kBarY;
    bar->xScale = bar->yScale = kBarScale;
    insert(bar);
    const double left = kBarX - kFillW * kBarScale / 2;
    auto fill = m.addObj("expBar_bar");
    fill->name = "expFill";
    fill->anchorX = 0;
    fill->x = left;
    fill->y = kBarY;
    fill->xScale = kBarScale * fig_.fill;
    fill->yScale = kBarScale;
    insert(fill);
    auto point = m.addObj("expBar_point");
    point->name = "expPoint";
    point->x = left + kFillW * kBarScale * fig_.fill;
    point->y = kBarY;
    point->xScale = point->yScale = kBarScale;
    insert(point);

    hoverGroup_ = m.engine.newGroup(this);
    hoverGroup_->name = "heroHover";

    MenuButtonSpec bs;
    bs.act = "back";
    bs.y = 300;
    bs.picture = "image/buttons/btnText.png";
    bs.labelSize = 40;
    bs.scale = 0.8;
    bs.padIcon = "_btnA";
    bs.onRelease = [this] { shop_.closeHero(); };
    back_ = newMenuButton(m, bs, this);
    back_->name = "heroBack";
    buttons_.add(back_);

    if (m.options_console) {
        input_.onKey([this](const KeyEvent& e) { onKey(e); });
        return;
    }
    input_.onTouch([this](const TouchEvent& e) {
        if (e.phase == TouchEvent::Phase::Began || e.phase == TouchEvent::Phase::Moved) {
            pointer(e.x, e.y);
            return;
        }
        buttons_.release();  // drops the hint; "back" acts when it is the one lit
    });
    if (m.optionsBuild == "windows")
        input_.onMouse([this](const MouseEvent& e) { buttons_.hover(e.x, e.y); });
}

void WindowHero::pointer(double x, double y) {
    buttons_.hover(x, y);
    for (size_t j = 0; j < skillPics_.size(); ++j)
        if (over(*skillPics_[j], x, y)) {
            const auto& s = fig_.skills[j];
            hover(s.group + "_descript_" + std::to_string(s.level));
        }
    for (auto& a : artPics_)
        if (over(*a, x, y)) hover(a->name);
}

void WindowHero::hover(const std::string& key) {
    if (key == hoverKey_) return;
    hoverKey_ = key;
    hoverGroup_->removeAll();
    if (!m_.quarnText) return;
    auto text = m_.quarnText->newText(m_.get_txt(key), 600, 22, false, true);
    text->name = "heroHoverText";
    // The block's middle sits at 232, between the skills and "back".
    const Bounds b = text->localBounds();
    text->x = -300;
    text->y = 232 - (b.yMax - b.yMin) / 2;
    hoverGroup_->insert(text);
}

void WindowHero::onKey(const KeyEvent& e) {
    if (e.phase != KeyEvent::Phase::Down) return;
    if (!armed_) {
        armed_ = true;  // the key that opened the sheet must not close it
        return;
    }
    if (shop_.getWindowShow("hero") && (e.keyName == "buttonB" || e.keyName == "escape")) shop_.closeHero();
}

void WindowHero::removeAllListener() {
    input_.clear();
}

}  // namespace ch
