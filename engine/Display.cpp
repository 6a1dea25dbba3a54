/*
 * Keeps the tree of things to draw: where each one lies, how they nest, and which frame a sprite
 * shows. A group owns its children through shared pointers while a child holds a plain pointer
 * back, and insertAt, detach and removeAll keep the two in step. Positions come from multiplying
 * local matrices up the parent chain, and bounds from carrying a box's corners through such a
 * matrix. Child indices count from 1, and the last child is the front one. Sprites read no clock
 * themselves: play only arms them, and update works out the frame from the time it is given.
 */
#include "engine/Display.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Fonts.h"
#include "engine/Texture.h"

namespace ch {

Color Color::f(double r, double g, double b, double a) {
    auto c = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return Color{c(r), c(g), c(b), c(a)};
}

// The matrix scales first, then turns, then moves. Turned by 90 degrees with sx 2, the point (1,
// 0) lands at (x, y + 2).
Affine Affine::make(double x, double y, double rotationDeg, double sx, double sy) {
    // Most objects are not turned: the same numbers as cos 0 and sin 0 give, without them.
    if (rotationDeg == 0) return Affine{sx, 0.0 * sx, -0.0 * sy, sy, x, y};
    const double r = rotationDeg * M_PI / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    return Affine{cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

// The product applies o first and this matrix after it, so a parent's matrix belongs on the left.
Affine Affine::operator*(const Affine& o) const {
    return Affine{a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                  b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

void Affine::apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
}

std::optional<Affine> Affine::inverse() const {
    const double det = a * d - b * c;
    // A scale of 0 on either axis flattens everything onto a line or point, and no way back
    // exists.
    if (std::abs(det) < 1e-12) return std::nullopt;
    Affine r{d / det, -b / det, -c / det, a / det, 0, 0};
    // The move is chosen so that the inverse takes (tx, ty) back to the origin.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Group: return "group";
        case Kind::Image: return "image";
        case Kind::Rect: return "rect";
        case Kind::RoundedRect: return "roundedRect";
        case Kind::Circle: return "circle";
        case Kind::Line: return "line";
        case Kind::Text: return "text";
        case Kind::Sprite: return "sprite";
    }
    return "?";
}

void DisplayObject::removeSelf() {
    // The parent may hold the last reference, so this object can be gone when detach returns;
    // nothing may touch it afterwards.
    if (parent_) parent_->detach(this);
}

bool DisplayObject::onStage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    // The topmost object must be a group marked as the stage; a subtree that was taken out ends at
    // some other root and gives false.
    auto g = dynamic_cast<const Group*>(o);
    return g && g->isStage;
}

Affine DisplayObject::contentMatrix() const {
    Affine m = localMatrix();
    // Each ancestor goes on the left, so a point passes through the object's own matrix first and
    // the root's last.
    for (const Group* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

void DisplayObject::localToContent(double lx, double ly, double& cx, double& cy) const {
    contentMatrix().apply(lx, ly, cx, cy);
}

bool DisplayObject::contentToLocal(double cx, double cy, double& lx, double& ly) const {
    auto inv = contentMatrix().inverse();
    // lx and ly are left as they were when some scale on the way up is 0.
    if (!inv) return false;
    inv->apply(cx, cy, lx, ly);
    return true;
}

Bounds DisplayObject::localBounds() const {
    const double w = width(), h = height();
    // The anchor is the object's origin: 100 wide, anchorX 0.5 gives -50 to 50 and anchorX 0 gives
    // 0 to 100.
    return Bounds{-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
}

// All four corners are needed, as a turn can make any of them the outermost: a 10 by 10 square
// turned by 45 degrees gets an upright box about 14.1 wide.
static Bounds transformBounds(const Affine& m, const Bounds& b) {
    double xs[4], ys[4];
    m.apply(b.xMin, b.yMin, xs[0], ys[0]);
    m.apply(b.xMax, b.yMin, xs[1], ys[1]);
    m.apply(b.xMax, b.yMax, xs[2], ys[2]);
    m.apply(b.xMin, b.yMax, xs[3], ys[3]);
    Bounds r{xs[0], ys[0], xs[0], ys[0]};
    for (int i = 1; i < 4; ++i) {
        r.xMin = std::min(r.xMin, xs[i]);
        r.yMin = std::min(r.yMin, ys[i]);
        r.xMax = std::max(r.xMax, xs[i]);
        r.yMax = std::max(r.yMax, ys[i]);
    }
    return r;
}

Bounds DisplayObject::contentBounds() const { return transformBounds(contentMatrix(), localBounds()); }

bool DisplayObject::effectivelyVisible() const {
    // One hidden or fully faded ancestor hides everything below it.
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (!o->isVisible || o->alpha <= 0) return false;
    return true;
}

// ---- Group

void Group::insert(const DisplayPtr& child) { insertAt(numChildren() + 1, child); }

void Group::insertAt(int index, const DisplayPtr& child) {
    if (!child || child.get() == this) return;
    DisplayPtr keep = child;  // the detach below may drop the last other reference
    if (child->parent_) child->parent_->detach(child.get());
    // Clamped only after the detach, which may have shortened this very list: moving the first of
    // three children to index 4 leaves two, so the index becomes 3 and the child ends up last.
    index = std::clamp(index, 1, numChildren() + 1);
    children_.insert(children_.begin() + (index - 1), keep);
    keep->parent_ = this;
}

void Group::detach(DisplayObject* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            DisplayPtr keep = *it;  // hold it until the parent link is cleared
            children_.erase(it);
            keep->parent_ = nullptr;
            return;
        }
    }
}

void Group::remove(const DisplayPtr& child) {
    // A child of another group is left where it is.
    if (child && child->parent_ == this) detach(child.get());
}

void Group::removeAt(int index) {
    if (index >= 1 && index <= numChildren()) detach(children_[index - 1].get());
}

void Group::removeAll() {
    // The list is taken out first, so the group is already empty while the children are let go at
    // the end of the function.
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old) c->parent_ = nullptr;
}

void DisplayObject::toFront() {
    if (!parent_) return;
    // The parent is remembered here because insertAt clears parent_ on its way, and the shared
    // pointer keeps the object alive meanwhile. The object must therefore be owned by a shared
    // pointer.
    Group* p = parent_;
    auto self = shared_from_this();
    p->insert(self);
}

void DisplayObject::toBack() {
    if (!parent_) return;
    Group* p = parent_;
    auto self = shared_from_this();
    p->insertAt(1, self);
}

DisplayPtr Group::child(int index) const {
    if (index < 1 || index > numChildren()) return nullptr;
    return children_[index - 1];
}

int Group::indexOf(const DisplayObject* c) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == c) return int(i) + 1;
    // 0 means not a child, since real indices start at 1.
    return 0;
}

DisplayPtr Group::find(const std::string& n, bool visibleOnly) const {
    // Searches from the front child back, and into each group before going on to the one behind
    // it. With visibleOnly a hidden group is skipped with all it holds.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const auto& c = *it;
        if (visibleOnly && (!c->isVisible || c->alpha <= 0)) continue;
        if (c->name == n) return c;
        if (auto g = std::dynamic_pointer_cast<Group>(c)) {
            if (auto r = g->find(n, visibleOnly)) return r;
        }
    }
    return nullptr;
}

Bounds Group::localBounds() const {
    bool any = false;
    Bounds r;
    for (const auto& c : children_) {
        // Only isVisible counts here; a child with alpha 0 still takes up room.
        if (!c->isVisible) continue;
        Bounds cb = transformBounds(c->localMatrix(), c->localBounds());
        // An empty group has a box of no size at its own position, which would stretch the union
        // towards a place where nothing is.
        if (cb.xMax - cb.xMin <= 0 && cb.yMax - cb.yMin <= 0 && c->kind() == Kind::Group) continue;
        if (!any) {
            r = cb;
            any = true;
        } else {
            r.xMin = std::min(r.xMin, cb.xMin);
            r.yMin = std::min(r.yMin, cb.yMin);
            r.xMax = std::max(r.xMax, cb.xMax);
            r.yMax = std::max(r.yMax, cb.yMax);
        }
    }
    // The clip is in the group's own coordinates, like the children's boxes after their local
    // matrices.
    if (clip && any) {
        r.xMin = std::max(r.xMin, clip->xMin);
        r.yMin = std::max(r.yMin, clip->yMin);
        r.xMax = std::min(r.xMax, clip->xMax);
        r.yMax = std::min(r.yMax, clip->yMax);
    }
    return r;
}

Bounds Group::contentBounds() const { return transformBounds(contentMatrix(), localBounds()); }

double Group::width() const {
    // The size comes from the children, before the group's own scale is applied.
    auto b = localBounds();
    return b.xMax - b.xMin;
}
double Group::height() const {
    auto b = localBounds();
    return b.yMax - b.yMin;
}

// ---- Line

Bounds Line::localBounds() const {
    if (points.empty()) return Bounds{};
    // Starts from the first point rather than from zero, so a line far from the origin does not
    // get a box reaching back to it.
    Bounds r{points[0].first, points[0].second, points[0].first, points[0].second};
    for (auto& p : points) {
        r.xMin = std::min(r.xMin, p.first);
        r.yMin = std::min(r.yMin, p.second);
        r.xMax = std::max(r.xMax, p.first);
        r.yMax = std::max(r.yMax, p.second);
    }
    return r;
}

// ---- Text

double Text::width() const {
    // Text without fonts can't be measured and takes up no room.
    if (!fonts_) return 0;
    return fonts_->measure(*this).first;
}
double Text::height() const {
    if (!fonts_) return 0;
    return fonts_->measure(*this).second;
}

// Lowers the font size in whole steps to the largest that fits, starting from a guess to save
// measurements. At size 40, 200 wide with room for 150, the guess is 40 * (1 - 0.75) = 10 steps,
// size 30; it then goes up or down from there.
void shrinkToFit(Text& t, double room, double smallest) {
    const double first = t.fontSize;
    if (!(first > smallest)) return;
    const double w = t.contentWidth();
    if (w <= room) return;
    // Steps down from the first size: the loop ends at the first size at or under smallest.
    const int last = int(std::ceil(first - smallest));
    auto fits = [&](int step) {
        t.fontSize = first - step;
        return t.contentWidth() <= room;
    };
    int step = w > 0 && room > 0 ? int(std::ceil(first * (1 - room / w))) : last;
    step = std::clamp(step, 1, last);
    if (fits(step)) {
        while (step > 1 && fits(step - 1)) --step;
    } else {
        // Stops at the last step even when the text is still too wide there.
        while (step < last && !fits(++step)) {}
    }
    // The last probe may have left a size that did not fit, so the chosen one is set again.
    t.fontSize = first - step;
}

// ---- Sprite

const SpriteSequence* Sprite::current() const {
    if (seq_ < 0 || seq_ >= int(sequences.size())) return nullptr;
    return &sequences[seq_];
}

double Sprite::width() const {
    if (!sheet) return 0;
    const Frame* f = sheet->frame(sheetFrame());
    return f ? f->sourceW : 0;
}
double Sprite::height() const {
    if (!sheet) return 0;
    const Frame* f = sheet->frame(sheetFrame());
    return f ? f->sourceH : 0;
}
Bounds Sprite::localBounds() const { return DisplayObject::localBounds(); }

// Takes the first sequence of that name and rewinds it, stopped, until play is called. An unknown
// name changes nothing.
bool Sprite::setSequence(const std::string& seqName) {
    for (size_t i = 0; i < sequences.size(); ++i) {
        if (sequences[i].name == seqName) {
            seq_ = int(i);
            seqName_ = seqName;
            frame_ = 1;
            playing_ = false;
            started_ = false;
            pausedElapsed_ = 0;
            return true;
        }
    }
    return false;
}

void Sprite::play() {
    if (!current()) {
        if (sequences.empty()) return;
        setSequence(sequences.front().name);
    }
    // A running sprite goes on undisturbed instead of starting over.
    if (playing_) return;
    playing_ = true;
    started_ = false;  // the clock is read on the next update
}

void Sprite::pause() {
    if (!playing_) return;
    // Time counts up to the last update. If none came since play, the time kept from an earlier
    // pause still holds.
    if (started_) pausedElapsed_ = lastNow_ - startMs_;
    playing_ = false;
}

int Sprite::sheetFrame() const {
    auto s = current();
    if (!s) return 1;
    // Both numbers count from 1: a sequence starting at sheet frame 5 shows sheet frame 7 as its
    // third.
    return s->start + frame_ - 1;
}

void Sprite::setFrame(int f) {
    auto s = current();
    if (!s) return;
    // The clock is not touched, so the next update of a playing sprite sets the frame from the
    // elapsed time again.
    frame_ = std::clamp(f, 1, s->count);
}

void Sprite::update(int64_t nowMs) {
    lastNow_ = nowMs;
    if (!playing_) return;
    auto s = current();
    if (!s) {
        playing_ = false;
        return;
    }
    if (!started_) {
        started_ = true;
        // The start is set back by the time already played: resumed at 5000 after 300 ms, it
        // becomes 4700 and the animation carries on from there.
        startMs_ = nowMs - pausedElapsed_;
    }
    // s->time is the length of one pass through all frames: 800 ms over 8 frames gives 100 ms
    // each.
    const double frameMs = s->time / std::max(1, s->count);
    const double elapsed = double(nowMs - startMs_);
    // A single pass stays on its last frame, and the cleared time lets the next play begin at the
    // first.
    if (s->loopCount == 1 && elapsed >= s->time) {
        frame_ = s->count;
        playing_ = false;
        pausedElapsed_ = 0;
        return;
    }
    long idx = frameMs > 0 ? long(std::floor(elapsed / frameMs)) : 0;
    if (s->loopCount > 1) {
        // Three loops of 8 frames end at index 24. A count of 0 or less meets neither ending and
        // runs on until paused.
        const long total = long(s->count) * s->loopCount;
        if (idx >= total) {
            frame_ = s->count;
            playing_ = false;
            return;
        }
    }
    // The index wraps within the sequence: 950 ms at 100 ms a frame is index 9, which in 8 frames
    // is frame 2.
    frame_ = int(idx % s->count) + 1;
}

}  // namespace ch
