/*
 * Draws a hint bar, a column of fading messages and a frame-rate and memory panel over the game.
 * The hint bar keeps no state of its own: whether a hint is up is read from the children of the
 * shared hint group. The other two own a group and work in a frame callback, timed by the
 * difference between two getTimer readings. The message column registers its callback with the
 * first row and drops it with the last; the panel sets its callback in the constructor.
 */
#include "game/shell/QuarnMsgs.h"

#include <algorithm>
#include <cmath>

#include "game/shell/Main.h"

namespace ch {

// ---- hint bar

void HintBar::removeHint() {
    if (m_.hintGroup) m_.hintGroup->removeAll();
}

bool HintBar::shown() const { return m_.hintGroup && m_.hintGroup->numChildren() > 0; }

// Measures the text as a single line first and turns to a wrapped paragraph in a smaller size when
// that is wider than the screen. With scaleGraphics 1 outside the "windows" build, e is 6, so the
// bar is 20 high for a line and 42 for a paragraph.
void HintBar::addHint(const std::string& key) {
    removeHint();
    if (!m_.hintGroup) return;
    const double sg = m_.scaleGraphics;
    const double e = m_.optionsBuild == "windows" ? 0 : 6 * sg;
    double h = 14 * sg + e;
    const std::string text = m_.get_txt(key);
    auto line = m_.engine.newText(text, m_._W / 2, 0, m_.fontMain, 10 * sg + e);
    line->name = "hintText";
    DisplayPtr shown = line;
    if (line->width() > m_._W && m_.quarnText) {
        h = 36 * sg + e;
        auto para = m_.quarnText->newText(text, m_._W, 8 * sg + e, false, true);
        para->x = 0;
        para->y = m_._H + m_.options_txt_offset - h - 8 * sg;
        para->name = "hintText";
        shown = para;
    } else {
        line->color = Color::rgb(255, 255, 255);
        line->anchorY = 1;  // bottom on the bottom edge
        line->y = m_._H + m_.options_txt_offset;
    }
    auto bar = m_.engine.newRect(0, m_._H, m_._W, h, m_.hintGroup.get());
    bar->anchorX = 0;
    bar->anchorY = 1;
    bar->setFillColor(0, 0, 0);
    bar->alpha = 0.65;
    bar->name = "hintBar";
    m_.hintGroup->insert(shown);
}

// ---- message column

QuarnMsgs::QuarnMsgs(Main& m, Group* parent) : m_(m), scope_(m.engine) {
    m_.log.line("quarnMsgs 1.6");
    group = m.engine.newGroup(parent);
    group->name = "quarnMsgs";
    group->x = 20;
    group->y = 20;
}

void QuarnMsgs::show_msg(const std::string& text) {
    const int k = int(rows_.size());
    auto row = m_.engine.newGroup(group.get());
    row->y = 30.0 * k;
    auto t = m_.engine.newText(text, 0, 0, "", 16 * m_.scaleGraphics);
    t->anchorX = 0;
    t->anchorY = 0;
    t->color = Color::rgb(255, 255, 255);
    auto bar = m_.engine.newRect(0, 0, t->width(), 30, row.get());
    bar->anchorX = 0;
    bar->anchorY = 0;
    bar->setFillColor(0, 0, 0);
    bar->alpha = 0.8;
    row->insert(t);
    // The wait grows with the row's place, so messages shown together leave one by one: the third
    // (k = 2) sits at y 60 and starts to fade after 7000.
    rows_.push_back(Row{row, 6000.0 + 500.0 * k});
    if (rows_.size() == 1 && !running_) {
        running_ = true;
        // Set afresh here, or the idle time before this message would be taken off its ttl in the
        // first frame.
        last_ = m_.engine.getTimer();
        scope_.onFrame([this](const FrameEvent&) { frame(); });
    }
}

void QuarnMsgs::frame() {
    if (!running_) return;
    const int64_t now = m_.engine.getTimer();
    const double dt = double(now - last_);
    last_ = now;
    for (auto& r : rows_) {
        r.ttl -= dt;
        if (r.ttl < 0) r.g->alpha = std::max(0.0, r.g->alpha - dt / 1500.0);
    }
    // Rows leave from the front, at most one per frame, and the rest move up to y = 30 * index,
    // which is where show_msg expects them when it places the next row.
    if (!rows_.empty() && rows_.front().g->alpha <= 0) {
        rows_.front().g->removeSelf();
        rows_.erase(rows_.begin());
        for (size_t i = 0; i < rows_.size(); ++i) rows_[i].g->y = 30.0 * i;
    }
    if (rows_.empty()) {
        running_ = false;
        scope_.clear();
    }
}

// ---- performance overlay

QuarnProfiling::QuarnProfiling(Main& m, Group* parent) : m_(m), scope_(m.engine) {
    group = m.engine.newGroup(parent);
    group->name = "profiling";
    group->x = 60;  // top-left corner at the screen's corner
    group->y = 45;
    auto bg = m.engine.newRect(0, 0, 120, 90, group.get());
    bg->setFillColor(0, 0, 0);
    bg->alpha = 0.8;
    auto mk = [&](double y) {
        auto t = m.engine.newText("", 0, y, "", 20, group.get());
        t->color = Color::rgb(255, 255, 255);
        return t;
    };
    fps = mk(-30);
    core = mk(0);
    tex = mk(30);
    last_ = m.engine.getTimer();
    scope_.onFrame([this](const FrameEvent&) {
        const int64_t now = m_.engine.getTimer();
        sum_ += double(now - last_);
        last_ = now;
        ++frames_;
        if (sum_ > 1000) {
            // The excess is carried over, so 1016 leaves 16 for the next count.
            sum_ -= 1000;
            fps->text = "fps: " + std::to_string(frames_);
            frames_ = 0;
            const long coreMb = Device::residentKb() / 1024;
            const long texMb = long(m_.engine.textureBytes() / 1048576);
            coreMax_ = std::max(coreMax_, coreMb);
            texMax_ = std::max(texMax_, texMb);
            core->text = "core: " + std::to_string(coreMb) + "/" + std::to_string(coreMax_);
            tex->text = "tex: " + std::to_string(texMb) + "/" + std::to_string(texMax_);
        }
    });
}

}  // namespace ch
