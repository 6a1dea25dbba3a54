#include "game/campaign/ScreenAchievements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/campaign/ScreenLook.h"
#include "game/shell/ItemAchievement.h"
#include "game/shell/Main.h"

namespace ch {

namespace {
const std::string kFolder = "achievement/image/";
}

// Works out the grid from the screen size. With w 1280, h 800, s 1 and 23 entries: 1180 is wide
// enough for two columns, 500 / 90 gives five rows, and ten a page makes three pages.
AchievementPages achievementPages(double w, double h, double s, int n) {
    AchievementPages p;
    p.columns = w - 100 * s < 800 * s ? 1 : 2;
    // At least one row, even on a very low screen, so that perPage is never zero in the division
    // below.
    p.rows = std::max(1, int(std::floor((h - 300 * s) / (90 * s))));
    const int perPage = p.rows * p.columns;
    // Rounds up, and an empty list still has one page.
    p.pages = std::max(1, (n + perPage - 1) / perPage);
    return p;
}

ScenePtr ScreenAchievements::create(Main& m, const SceneParams&) {
    auto s = std::make_shared<ScreenAchievements>(m);
    s->build();
    return s;
}

ScreenAchievements::ScreenAchievements(Main& m)
    : Scene(m), buttons_(m, HintRule::NotOnWindows), input_(m.engine) {
    view->name = "ScreenAchievements";
}

ScreenAchievements::~ScreenAchievements() {
    // The input handlers capture this, so they are dropped before the members they use.
    input_.clear();
}

void ScreenAchievements::build() {
    Main& m = main_;
    const double s = m.minScale, W = m._W, H = m._H;
    const std::vector<int> list =
        m.itemAchievement ? m.itemAchievement->getAchievments() : std::vector<int>{};

    addCoverBackground(m, *view);
    // A little taller than painted, so "back" at the foot of the list stands on the lower wood
    // instead of hanging below it.
    addCentredWindow(m, *view, "image/windows/wndAchievments.png", s)->yScale = s * 1.04;
    auto title = m.engine.newText(m.get_txt("achievements"), W / 2, H / 2 - 280 * s + m.options_txt_offset,
                                  m.fontMain, std::ceil(34 * s), view.get());
    title->name = "achievementsTitle";
    title->color = Color::rgb(227, 196, 31);

    // The mask stays put; the layer inside it moves to change pages.
    auto maskPic = m.engine.newImage("image/windows/mask.png");
    const double mw = (maskPic->width() > 0 ? maskPic->width() : 880) * s;
    const double mh = (maskPic->height() > 0 ? maskPic->height() : 560) * s;
    auto mask = m.engine.newGroup(view.get());
    mask->name = "listMask";
    mask->clip = Bounds{W / 2 - mw / 2, H / 2 - mh / 2, W / 2 + mw / 2, H / 2 + mh / 2};
    layer_ = m.engine.newGroup(mask.get());
    layer_->name = "listLayer";

    pages_ = achievementPages(W, H, s, int(list.size()));
    const int C = pages_.columns, R = pages_.rows;
    for (int i = 1; i <= int(list.size()); ++i) {
        const int k = i - 1, page = k / (R * C), inPage = k % (R * C);
        const int row = inPage / C, col = inPage % C;
        const double x = W / 2 + (col - (C - 1) / 2.0) * 380 * s + page * W;
        const double y = H / 2 - 150 * s + row * 90 * s;
        buildEntry(i, list[size_t(k)] != 0, x, y);
    }

    for (int p = 1; p <= pages_.pages; ++p) {
        auto dot =
            MultiStateImage::create(m.engine, {kFolder + "page.png", kFolder + "page_l.png"}, view.get());
        dot->name = "pageDot" + std::to_string(p);
        dot->x = W / 2 - 40 * s + 20 * s * p;
        dot->y = H - 110 * s;
        dot->xScale = dot->yScale = s;
        dot->isVisible = pages_.pages > 1;
        dots_.push_back(dot);
    }
    refreshDots();

    // Below the page dots, on the frame's lower edge.
    back_ = addBackButton(m, *view, W / 2, H / 2 + 330 * s, [this] { leave(false); });
    buttons_.add(back_);

    // Pages also turn by the arrows (the pad's and the keyboard's), the stick and the wheel, so
    // the builds without a finger reach every page.
    auto arrows = [this](const KeyEvent& e) {
        if (e.phase != KeyEvent::Phase::Down) return false;
        if (e.keyName == "left") turnPage(-1);
        if (e.keyName == "right") turnPage(1);
        return e.keyName == "left" || e.keyName == "right";
    };
    if (m.options_console) {
        input_.onKey([this, arrows](const KeyEvent& e) {
            if (arrows(e)) return;
            if (e.phase == KeyEvent::Phase::Down && (e.keyName == "buttonB" || e.keyName == "escape"))
                leave(true);
        });
        input_.onAxis([this](const AxisEvent& e) { onAxis(e); });
        return;
    }
    input_.onKey([this, arrows](const KeyEvent& e) {
        if (arrows(e)) return;
        if (e.phase == KeyEvent::Phase::Up && (e.keyName == "back" || e.keyName == "escape")) leave(true);
    });
    input_.onTouch([this](const TouchEvent& e) { onTouch(e); });
    if (m.optionsBuild == "windows")
        input_.onMouse([this](const MouseEvent& e) {
            buttons_.hover(e.x, e.y);
            // Turning the wheel down reads on, as down a page.
            if (e.wheel < 0) turnPage(1);
            if (e.wheel > 0) turnPage(-1);
        });
}

void ScreenAchievements::onAxis(const AxisEvent& e) {
    if (e.axis != 1) return;
    // One page per push: past half-way turns, back near the centre re-arms.
    const int dir = e.value > 0.5 ? 1 : e.value < -0.5 ? -1 : 0;
    if (std::abs(e.value) < 0.3) stickHeld_ = 0;
    if (dir == 0 || dir == stickHeld_) return;
    stickHeld_ = dir;
    turnPage(dir);
}

void ScreenAchievements::turnPage(int dir) {
    // Not while a slide or a finger is moving the list; not past the first or the last page.
    if (sliding_ || touching_ || leaving_) return;
    const int to = page_ + dir;
    if (to < 1 || to > pages_.pages) return;
    page_ = to;
    refreshDots();
    slideTo(position_ - dir * main_._W);
}

void ScreenAchievements::buildEntry(int i, bool unlocked, double x, double y) {
    Main& m = main_;
    auto entry = m.engine.newGroup(layer_.get());
    entry->name = "achievement" + std::to_string(i);
    entry->x = x;
    entry->y = y;
    // Never so small that the description (size 16) reads under 11 screen pixels: on a small
    // screen the entry grows into the gap between the columns, and its frame is drawn flatter so
    // the rows still don't touch.
    const double k = std::max(m.minScale, 11.0 / 16);
    entry->xScale = entry->yScale = k;

    auto frame = m.engine.newImage(kFolder + "achievmentO.png", entry.get());
    frame->name = "frame";
    if (frame->height() > 0) frame->yScale = std::min(1.0, 89 * m.minScale / (frame->height() * k));

    char two[8];
    std::snprintf(two, sizeof two, "%02d", i);
    auto pic = m.engine.newImage(kFolder + "achievement_" + two + ".png", entry.get());
    if (pic->placeholder) {
        pic->removeSelf();
        pic = m.engine.newImage(kFolder + "achievement_01.png", entry.get());
    }
    pic->name = "picture";
    pic->x = -117;
    pic->xScale = pic->yScale = 0.6;

    // Title and description share the frame's upper edge: the title on top, up to three
    // description lines under it, all inside the 84-high frame.
    auto title = m.engine.newText(m.get_txt("ach" + std::to_string(i)), -75, -36 + m.options_txt_offset, "",
                                  20, entry.get());
    title->name = "title";
    title->anchorX = 0;
    title->anchorY = 0;
    title->color = Color::rgb(255, 255, 204);

    if (m.quarnText) {
        const std::string text = m.get_txt("ach_desc_" + std::to_string(i));
        auto desc = m.quarnText->newText(text, 220, 16, false, false, m.fontMain, RichColor{220, 185, 146});
        double left = -70;
        // The frame holds two lines. Where small letters come out a little wider and push a word
        // onto a third, the text takes the room up to the picture's rim.
        auto lines = [](const Group& g) {
            double last = 0;
            for (const auto& c : g.children()) last = std::max(last, c->y);
            return int(std::lround(last / 20));
        };
        if (lines(*desc) > 2) {
            desc = m.quarnText->newText(text, 230, 16, false, false, m.fontMain, RichColor{220, 185, 146});
            left = -80;
        }
        desc->name = "description";
        desc->x = left;
        desc->y = -16;
        entry->insert(desc);
    }

    if (!unlocked) {
        // Dimmed, not blacked out: a locked badge still shows what it is won for.
        pic->setFillColor(0.42, 0.42, 0.42);
        pic->alpha = 0.75;
        frame->alpha = 0.8;
        title->isVisible = false;
    }
    entries_.push_back(entry);
}

void ScreenAchievements::refreshDots() {
    // dots_ counts from 0 and page_ from 1.
    for (size_t p = 0; p < dots_.size(); ++p) dots_[p]->setState(int(p) + 1 == page_ ? 1 : 2);
}

void ScreenAchievements::onTouch(const TouchEvent& e) {
    // During a slide page_ is already the new page but position_ still the old one, so a drag
    // started now would measure from the wrong place.
    if (sliding_) return;
    const double W = main_._W;
    switch (e.phase) {
        case TouchEvent::Phase::Began:
            touching_ = true;
            startX_ = e.x;
            // Keeps the gap between finger and layer so the layer does not jump: touching at 600
            // with the layer at 0 gives -600, and moving to 500 puts the layer at -100.
            offset_ = layer_->x - e.x;
            buttons_.hover(e.x, e.y);
            return;
        case TouchEvent::Phase::Moved: {
            buttons_.hover(e.x, e.y);
            // A touch that began during a slide was ignored, so its later moves must not drag the
            // layer.
            if (!touching_) return;
            const double dx = e.x - startX_;
            // No page before the first or after the last: the list holds still.
            if ((dx > 0 && page_ == 1) || (dx < 0 && page_ == pages_.pages))
                layer_->x = position_;
            else
                layer_->x = e.x + offset_;
            return;
        }
        case TouchEvent::Phase::Ended:
        case TouchEvent::Phase::Cancelled:
            break;
    }
    if (touching_) {
        touching_ = false;
        const double d = e.x - startX_;
        // Unless the page changes, the layer slides back to where it rested.
        double target = position_;
        // The drag must cover a quarter of the screen. With W 1280, a drag of -350 on page 1 of
        // several selects page 2 and the target -1280; one of -300 springs back.
        if (std::abs(d) >= W / 4) {
            if (d >= 0 && page_ > 1) {
                --page_;
                target = position_ + W;
            } else if (d < 0 && page_ < pages_.pages) {
                ++page_;
                target = position_ - W;
            }
        }
        refreshDots();
        slideTo(target);
    }
    buttons_.release();
}

// Every finished drag ends here, even one that returns to the same page. sliding_ blocks touches
// until onComplete sets the exact x and stores it as the new resting position.
void ScreenAchievements::slideTo(double x) {
    sliding_ = true;
    // An earlier tween still running would write the layer's x as well.
    main_.engine.motion.cancelTweens(layer_.get());
    TweenOptions opts;
    opts.time = 300;
    opts.onComplete = [this, x] {
        layer_->x = x;
        position_ = x;
        sliding_ = false;
    };
    TweenProps to;
    to.x = x;
    scope.tween(layer_, to, opts);
}

void ScreenAchievements::removeAllListeners() {
    main_.removeHint();
    input_.clear();
}

// Reached from the back button and from the keys; leaving_ lets only the first call through. The
// listeners go before the map is shown, so no further input reaches this screen during the change.
void ScreenAchievements::leave(bool sound) {
    if (leaving_) return;
    leaving_ = true;
    removeAllListeners();
    if (sound) main_.playSound("click_approve");
    main_.showMap();
}

}  // namespace ch
