#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ch {

class Files;
class ImageSheet;
class Log;

// One rectangle of a sheet's frame table. A trimmed frame also carries its untrimmed size and
// where the trimmed rectangle sits inside it.
struct SheetFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    bool trimmed = false;
    int sourceW = 0, sourceH = 0, offX = 0, offY = 0;
    int fullW() const { return trimmed ? sourceW : w; }
    int fullH() const { return trimmed ? sourceH : h; }
};

// A frame table as it lies beside its sheet picture; frame index = position + 1.
struct FrameTable {
    std::string image;
    int width = 0;
    int height = 0;
    std::vector<SheetFrame> frames;
};

// Reads a frame table; nullopt with the reason in *error when the text is not a usable table.
std::optional<FrameTable> readFrameTable(const std::string& text, std::string* error);

// The animations of a stack, read once from the names of a sheet's sequences ("STAY", "RUN",
// ...); None for a name that is none of them.
enum class Anim : uint8_t { None, Stay, Run, Attack, Die, Damage, Summoning, Heal, Born, Tp, Tp2 };
inline constexpr size_t ANIM_KINDS = size_t(Anim::Tp2) + 1;
// The sheet's name of an animation ("" for None).
const char* animName(Anim anim);
Anim animFromName(std::string_view name);

// A named run of frames played at 30 ms a frame.
struct AnimSequence {
    std::string name;
    int start = 0;      // first frame, 1-based index in the sheet
    int count = 0;      // frames
    int time = 0;       // one pass in ms, 30 x count
    int loopCount = 0;  // 0 repeats for ever, 1 plays once and stops on the last frame
    friend bool operator==(const AnimSequence&, const AnimSequence&) = default;
};

inline constexpr int ANIM_FRAME_MS = 30;

// The sheet picture as the engine loaded it. The rules never look inside.
using SheetImage = std::shared_ptr<ImageSheet>;
// Loads the picture (a resource name such as "image/units/qz_bat.png") cut by its table; null
// when it can't.
using SheetLoader = std::function<SheetImage(const std::string& picture, const FrameTable& table)>;

// A set's sequences with each one's animation, shared by every stack that plays them.
struct AnimTrack {
    std::vector<AnimSequence> sequences;
    std::vector<Anim> kinds;  // each sequence's animation, by the same index
    // The first sequence of each animation (-1: none), so a stack's change of animation
    // searches nothing.
    std::array<int, ANIM_KINDS> firstOf;
    explicit AnimTrack(std::vector<AnimSequence> list);
};

struct AnimSet {
    std::string id;
    std::string sprite_id;
    SheetImage image;                     // empty until loaded, and with no display
    FrameTable table;                     // the frames as last loaded
    std::vector<AnimSequence> sequences;  // built by the first load that finds frames, then kept
    bool tableRead = false;
    bool needsPicture = true;  // false when the registry has no display to load pictures for
    // The sequences as the stacks play them; made again when the sequences were changed.
    std::shared_ptr<const AnimTrack> track() const;
    const AnimSequence* find(const std::string& name) const;
    // Loaded: its table was read and, when there is a display, its picture too.
    bool loaded() const { return tableRead && (image != nullptr || !needsPicture); }

  private:
    mutable std::shared_ptr<const AnimTrack> track_;
};

// The registry of the battle's sixteen animation sets. Only lists them at start; a set's frame
// table and picture are read when it is first asked for.
class ItemAnima {
  public:
    // createdMs: the clock when the registry is made, for the debug report of the first frame.
    // Without a loader (rules only, no display) a set counts as loaded once its table is read.
    ItemAnima(const Files& files, Log& log, SheetLoader loader = {}, int64_t createdMs = 0);
    ItemAnima(const ItemAnima&) = delete;
    ItemAnima& operator=(const ItemAnima&) = delete;

    AnimSet& iniSet(const std::string& id);
    // Reads the set's table and picture; builds the sequences the first time. False when the
    // set is unknown or its table can't be read (logged; the set stays as it was).
    bool loadData(const std::string& id);
    // The set, loaded first when its picture is still empty; null for an unknown id.
    AnimSet* ensureLoaded(const std::string& id);
    // Lets every set's picture go (the battle is over): the sets keep their tables and
    // sequences, and the next ensureLoaded loads the picture again.
    void releasePictures();

    AnimSet* find(const std::string& id);
    const std::map<std::string, std::unique_ptr<AnimSet>>& sets() const { return sets_; }
    const std::vector<AnimSet*>& list() const { return list_; }

    // "loading art: <ms>ms", for debug builds to show on the first frame.
    std::string loadingReport(int64_t nowMs) const;

    static std::string sequenceKey(const std::string& setId, const std::string& frameName);
    static std::vector<AnimSequence> buildSequences(const std::string& setId, const FrameTable& table);
    static const std::vector<std::string>& setIds();  // the sixteen, in registration order

  private:
    const Files& files_;
    Log& log_;
    SheetLoader loader_;
    int64_t createdMs_;
    std::map<std::string, std::unique_ptr<AnimSet>> sets_;
    std::vector<AnimSet*> list_;
};

// The battle's clock for its stacks' sprites, in ms: the battle moves it on once a frame and
// every sprite on it plays on by itself, without a call per stack.
using SpriteClock = std::shared_ptr<const int64_t>;

// Plays sequences of one set on the battle clock, the way the engine's sprite does, so the rules
// can tell when a once-only animation has ended without any display. Off a sprite clock it plays
// on by advance(); on one, by the clock.
class AnimPlayer {
  public:
    AnimPlayer() = default;
    explicit AnimPlayer(std::vector<AnimSequence> sequences);
    explicit AnimPlayer(std::shared_ptr<const AnimTrack> track) : track_(std::move(track)) {}

    bool hasSequences() const { return track_ && !track_->sequences.empty(); }
    bool has(const std::string& name) const;
    // Selects a sequence at its first frame, stopped. False (and nothing changes) when absent.
    bool setSequence(const std::string& name);
    bool setSequence(Anim kind);
    // Shows the first frame of a sequence, not playing. False when absent.
    bool showStill(const std::string& name);
    bool showStill(Anim kind);
    // Starts or resumes; an ended once-only sequence stays ended on its last frame.
    void play();
    void pause() {
        settle();
        playing_ = false;
    }
    // False while paused, after a once-only sequence ended, and with nothing selected.
    bool isPlaying() const { return playing_ && !(clock_ && endsBy(*clock_)); }
    void advance(int64_t ms) {
        settle();
        run(ms);
    }
    // Plays on this clock from its time now (null: by advance() again), as far as it had played.
    void setClock(SpriteClock clock) {
        settle();
        clock_ = std::move(clock);
        if (clock_) mark_ = *clock_;
    }

    const AnimSequence* current() const { return current_; }
    const std::string& sequence() const;
    // The animation the sequence shown is (None with nothing selected).
    Anim kind() const { return current_ ? track_->kinds[size_t(currentIndex_)] : Anim::None; }
    int frameInSequence() const;  // 1..count, 0 with nothing selected
    int frame() const;            // 1-based frame of the sheet shown, 0 with nothing selected
    bool ended() const { return ended_ || (playing_ && clock_ && endsBy(*clock_)); }
    // ms of play left before a once-only sequence ends; -1 for one that repeats for ever.
    int64_t untilEnd() const {
        if (total_ < 0) return -1;
        const int64_t played = playing_ && clock_ ? elapsed_ + (*clock_ - mark_) : elapsed_;
        return total_ - std::min(total_, played);
    }

  private:
    bool select(size_t index);
    // Plays ms on from elapsed (nothing while stopped).
    static void run(const AnimSequence& seq, int64_t ms, int64_t& elapsed, bool& playing, bool& ended);
    void run(int64_t ms) {
        if (playing_) run(*current_, ms, elapsed_, playing_, ended_);
    }
    // Takes what the clock played since mark_ into elapsed_, as advance() would have.
    void settle() {
        if (!clock_) return;
        run(*clock_ - mark_);
        mark_ = *clock_;
    }
    // A once-only sequence playing since mark_ has reached its end by the clock's time now.
    bool endsBy(int64_t now) const { return total_ >= 0 && now > mark_ && elapsed_ + (now - mark_) >= total_; }
    // What the frame loop asks of every sprite comes first: whether it plays and how far.
    bool playing_ = false;
    bool ended_ = false;
    int currentIndex_ = -1;
    int64_t elapsed_ = 0;  // played as of mark_ on the clock (off a clock: as of now)
    // A once-only sequence's ms of play, kept beside the clock's fields so the frame loop's
    // questions need not look into the sequence; -1 for one that repeats (or none).
    int64_t total_ = -1;
    int64_t mark_ = 0;
    SpriteClock clock_;
    const AnimSequence* current_ = nullptr;  // in track_, null with nothing selected
    std::shared_ptr<const AnimTrack> track_;
};

inline void AnimPlayer::run(const AnimSequence& seq, int64_t ms, int64_t& elapsed, bool& playing, bool& ended) {
    if (!playing || ms <= 0) return;
    elapsed += ms;
    if (seq.loopCount > 0) {
        const int64_t total = static_cast<int64_t>(seq.time) * seq.loopCount;
        if (elapsed >= total) {
            // Stops on its last frame and from then on reports that it is not playing.
            elapsed = total;
            ended = true;
            playing = false;
        }
    } else if (seq.time > 0 && elapsed >= seq.time) {
        // Keeps the counter small over a long battle. Most wraps are by less than one more
        // round: a subtraction.
        elapsed -= seq.time;
        if (elapsed >= seq.time) elapsed %= seq.time;
    }
}

}  // namespace ch
