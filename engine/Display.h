#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ch {

class Texture;
class ImageSheet;
class Fonts;
class Group;

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    static Color rgb(int r, int g, int b, int a = 255) {
        return Color{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
    }
    // Components in 0..1, as the game's colour values are often written.
    static Color f(double r, double g, double b, double a = 1.0);
    bool operator==(const Color&) const = default;
};

// 2x3 affine transform: content = M * local.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a*x + c*y + tx; y' = b*x + d*y + ty
    static Affine make(double x, double y, double rotationDeg, double sx, double sy);
    Affine operator*(const Affine& o) const;
    void apply(double x, double y, double& ox, double& oy) const;
    std::optional<Affine> inverse() const;
};

struct Bounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
    double cx() const { return (xMin + xMax) / 2; }
    double cy() const { return (yMin + yMax) / 2; }
};

enum class Kind { Group, Image, Rect, RoundedRect, Circle, Line, Text, Sprite };
const char* kindName(Kind k);

enum class Align { Left, Center, Right };

// One node of the display tree. Shared ownership; the parent holds its children.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    virtual ~DisplayObject() = default;
    virtual Kind kind() const = 0;

    double x = 0, y = 0;
    double xScale = 1, yScale = 1;  // negative mirrors
    double rotation = 0;            // degrees, clockwise on screen
    double alpha = 1;
    bool isVisible = true;
    double anchorX = 0.5, anchorY = 0.5;  // ignored by groups: a group's origin is its position
    Color color;                            // fill colour, or the tint of a picture
    bool additive = false;                  // additive blending
    std::string name;                       // for lookup by tests and the driver

    // Unscaled size in local units (a group: the extent of its children).
    virtual double width() const { return 0; }
    virtual double height() const { return 0; }
    double contentWidth() const { return width() * std::abs(xScale); }
    double contentHeight() const { return height() * std::abs(yScale); }

    Group* parent() const { return parent_; }
    // Removing twice, or an object that was never inserted, is harmless.
    void removeSelf();
    // True while attached, through its parents, to a root (a group without parent that is a stage).
    bool onStage() const;

    Affine localMatrix() const { return Affine::make(x, y, rotation, xScale, yScale); }
    Affine contentMatrix() const;  // local to content (screen) coordinates
    void localToContent(double lx, double ly, double& cx, double& cy) const;
    bool contentToLocal(double cx, double cy, double& lx, double& ly) const;
    // Local rectangle of the object's own drawing (anchor applied); empty for groups.
    virtual Bounds localBounds() const;
    virtual Bounds contentBounds() const;  // axis-aligned, in content coordinates
    // Visible in the tree: this and every parent visible with alpha above 0.
    bool effectivelyVisible() const;
    void setFillColor(double r, double g, double b, double a = 1.0) { color = Color::f(r, g, b, a); }
    void scale(double sx, double sy) { xScale *= sx; yScale *= sy; }
    void toFront();  // to the top of its parent
    void toBack();
    void translate(double dx, double dy) { x += dx; y += dy; }

protected:
    friend class Group;
    Group* parent_ = nullptr;
};
using DisplayPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
public:
    Kind kind() const override { return Kind::Group; }
    // At the top (drawn last).
    void insert(const DisplayPtr& child);
    // At a 1-based index (1 = bottom); an index past the end puts it on top.
    void insertAt(int index, const DisplayPtr& child);
    void remove(const DisplayPtr& child);
    void removeAt(int index);  // 1-based
    void removeAll();
    int numChildren() const { return int(children_.size()); }
    DisplayPtr child(int index) const;  // 1-based, nullptr outside
    const std::vector<DisplayPtr>& children() const { return children_; }
    int indexOf(const DisplayObject* child) const;  // 1-based, 0 when not a child
    // Depth-first search by name, topmost first.
    DisplayPtr find(const std::string& name, bool visibleOnly = false) const;

    double width() const override;
    double height() const override;
    Bounds localBounds() const override;
    Bounds contentBounds() const override;

    // A mask: children drawn only inside this local rectangle.
    std::optional<Bounds> clip;
    bool isStage = false;

private:
    friend class DisplayObject;
    void detach(DisplayObject* child);
    std::vector<DisplayPtr> children_;
};
using GroupPtr = std::shared_ptr<Group>;

// A picture: a whole image file or one frame of a sheet.
class Image : public DisplayObject {
public:
    Kind kind() const override { return Kind::Image; }
    double width() const override { return w; }
    double height() const override { return h; }
    std::shared_ptr<Texture> texture;
    // Source rectangle in the texture (the trimmed part for trimmed frames).
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    // Where the source rectangle sits inside the untrimmed frame, in untrimmed pixels.
    double trimX = 0, trimY = 0;
    double frameW = 0, frameH = 0;  // untrimmed frame size
    double w = 0, h = 0;            // display size (the untrimmed size unless asked otherwise)
    std::string source;             // file or frame name, for the dump
    bool placeholder = false;       // the file was missing
};

class Rect : public DisplayObject {
public:
    Kind kind() const override { return Kind::Rect; }
    double width() const override { return w; }
    double height() const override { return h; }
    double w = 0, h = 0;
    double strokeWidth = 0;
    Color strokeColor;
};

class RoundedRect : public Rect {
public:
    Kind kind() const override { return Kind::RoundedRect; }
    double radius = 0;
};

class Circle : public DisplayObject {
public:
    Kind kind() const override { return Kind::Circle; }
    double width() const override { return 2 * radius; }
    double height() const override { return 2 * radius; }
    double radius = 0;
    double strokeWidth = 0;
    Color strokeColor;
};

// A polyline in local coordinates (anchor ignored: points are where they are).
class Line : public DisplayObject {
public:
    Kind kind() const override { return Kind::Line; }
    Bounds localBounds() const override;
    double width() const override { auto b = localBounds(); return b.xMax - b.xMin; }
    double height() const override { auto b = localBounds(); return b.yMax - b.yMin; }
    std::vector<std::pair<double, double>> points;
    double strokeWidth = 1;
    void append(double px, double py) { points.emplace_back(px, py); }
};

class Text : public DisplayObject {
public:
    explicit Text(Fonts* fonts) : fonts_(fonts) {}
    Kind kind() const override { return Kind::Text; }
    double width() const override;
    double height() const override;
    std::string text;
    std::string font;    // family name as the game says it; "" is the default face
    double fontSize = 16;
    double wrapWidth = 0;  // 0: one line
    Align align = Align::Left;
    // A dark rim of this many pixels all round the glyphs, drawn into the same picture so the
    // text fades as one (one line only; a wrapped text ignores it). The colour tints the fill alone.
    double outline = 0;
    Fonts* fonts() const { return fonts_; }

private:
    Fonts* fonts_;
};

// Takes one off t's font size as often as it takes its width to come within room, or its size
// to reach smallest: what such a loop gives when the line's width grows with its size (a line
// of a few glyphs may be a pixel narrower at one size than at the size under it). A guess from
// the width at the first size measures two or three sizes instead of every one between, each a
// face to open at that size.
void shrinkToFit(Text& t, double room, double smallest);

// One named run of a sheet's frames.
struct SpriteSequence {
    std::string name;
    int start = 1;      // 1-based frame index in the sheet
    int count = 1;
    double time = 30;   // ms for one pass
    int loopCount = 0;  // 0 for ever, 1 once
};

// Animated picture over a sheet. Timing follows the engine clock given to update().
class Sprite : public DisplayObject {
public:
    Kind kind() const override { return Kind::Sprite; }
    double width() const override;
    double height() const override;
    Bounds localBounds() const override;

    std::shared_ptr<ImageSheet> sheet;
    std::vector<SpriteSequence> sequences;

    // Chooses a sequence by name and shows its first frame, paused. Unknown names keep the current.
    bool setSequence(const std::string& seqName);
    void play();
    void pause();
    bool isPlaying() const { return playing_; }
    const std::string& sequence() const { return seqName_; }
    int frame() const { return frame_; }  // 1-based within the sequence
    int sheetFrame() const;               // 1-based within the sheet
    void setFrame(int frameInSequence);   // shows a frame, for callers that time it themselves
    void update(int64_t nowMs);

private:
    const SpriteSequence* current() const;
    int seq_ = -1;
    std::string seqName_;
    int frame_ = 1;
    bool playing_ = false;
    bool started_ = false;
    int64_t startMs_ = 0;
    int64_t lastNow_ = 0;
    int64_t pausedElapsed_ = 0;
};

template <class T>
std::shared_ptr<T> as(const DisplayPtr& p) {
    return std::dynamic_pointer_cast<T>(p);
}

}  // namespace ch
