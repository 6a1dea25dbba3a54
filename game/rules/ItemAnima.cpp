/*
 * Turns a sheet's JSON frame table into named runs of frames and plays those runs against a clock.
 * ItemAnima registers its sets without touching the disk. ensureLoaded later reads the table
 * through a streaming parse, checks it, asks the loader for the picture and groups the frames into
 * sequences. AnimSet::track copies these into an immutable AnimTrack that players share, so a
 * player's pointer into it stays valid whatever happens to the set. A player must have a sequence
 * selected before play() has any effect.
 */
#include "game/rules/ItemAnima.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/rules/Helpers.h"

namespace ch {

namespace {

// The limit loadData hands to readFile: 8 x 2^20 = 8,388,608 bytes.
constexpr size_t MAX_TABLE_BYTES = 8u << 20;

// A frame table's values as the reader met them: a key's last value wins, as in a JSON object.
struct TableValue {
    // Present with neither number nor text set means the key was there with null, a boolean or a
    // container. That lets readInt refuse it, where a missing optional key passes.
    bool present = false;
    bool number = false;
    bool text = false;
    double value = 0;
    std::string string;
};

struct TableFrame {
    bool object = false;
    std::array<TableValue, 9> values;  // by FRAME_KEYS
};

// The order must match FrameKey and the count must match TableFrame::values: key() stores a
// position in this list, and readFrameTable looks the value up by the enumerator.
constexpr std::string_view FRAME_KEYS[] = {"name", "x", "y", "w", "h", "sourceW", "sourceH", "offX", "offY"};
enum FrameKey { NAME, X, Y, W, H, SOURCE_W, SOURCE_H, OFF_X, OFF_Y };

// Reads the table's keys as the parser meets them, without building the document: the root's
// image, size and frames, each frame's keys, and nothing nested deeper.
class TableReader final : public nlohmann::json_sax<nlohmann::json> {
  public:
    bool rootObject = false;
    TableValue image, width, height;
    bool framesPresent = false;
    bool framesList = false;
    std::vector<TableFrame> frames;

    bool null() override { return value(false, 0); }
    bool boolean(bool) override { return value(false, 0); }
    bool number_integer(number_integer_t v) override { return value(true, double(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(true, double(v)); }
    bool number_float(number_float_t v, const string_t&) override { return value(true, v); }
    bool string(string_t& v) override {
        // set() runs first to drop what an earlier duplicate key left, then the text is marked.
        // The parser lets its handler move the string out, which saves a copy per frame name.
        if (TableValue* t = slot()) {
            set(*t, false, 0);
            t->text = true;
            t->string = std::move(v);
        } else {
            other();
        }
        return true;
    }
    bool binary(binary_t&) override { return value(false, 0); }
    bool start_object(std::size_t) override { return open('o'); }
    bool start_array(std::size_t) override { return open('a'); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        // Depth decides what a key means: one open container is the root, three may be a frame.
        // Keys elsewhere change nothing, and slot() checks the depth again before their values
        // could land anywhere.
        if (open_.size() == 1) {
            rootFrames_ = k == "frames";
            rootSlot_ = k == "image" ? &image : k == "width" ? &width : k == "height" ? &height : nullptr;
            // A later "frames" takes the place of an earlier one.
            if (rootFrames_) {
                framesPresent = framesList = false;
                frames.clear();
            }
        } else if (inFrame()) {
            // An unknown key leaves -1, so its value is dropped and doesn't overwrite the field
            // read before it.
            frameSlot_ = -1;
            for (size_t i = 0; i < std::size(FRAME_KEYS) && frameSlot_ < 0; ++i)
                if (k == FRAME_KEYS[i]) frameSlot_ = int(i);
        }
        return true;
    }
    // Returning false makes sax_parse return false, which readFrameTable reports as text that is
    // not a JSON object.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  private:
    // Inside the root's frames list, directly.
    bool inFrames() const { return open_.size() == 2 && rootObject && rootFrames_ && open_[1] == 'a'; }
    // Inside one of its frames, directly.
    bool inFrame() const { return open_.size() == 3 && rootObject && rootFrames_ && open_[1] == 'a' && open_[2] == 'o'; }
    // Where the value that comes now goes, if the table reads it.
    TableValue* slot() {
        // Null here when the root's key is "frames" or one the table doesn't read; the value then
        // goes to other().
        if (open_.size() == 1) return rootSlot_;
        if (inFrame() && frameSlot_ >= 0) return &frames.back().values[size_t(frameSlot_)];
        return nullptr;
    }
    static void set(TableValue& t, bool number, double v) {
        t.present = true;
        t.number = number;
        t.text = false;
        t.value = v;
        t.string.clear();
    }
    // A value that is no text where the reader is (a container counts as neither number nor text).
    bool value(bool number, double v) {
        if (TableValue* t = slot())
            set(*t, number, v);
        else
            other();
        return true;
    }
    // A value the table keeps no number or text of.
    void other() {
        if (open_.size() == 1 && rootFrames_) {
            framesPresent = true;
            framesList = false;
        } else if (inFrames()) {
            // The placeholder keeps later frames at their own positions, so an error names the
            // right one: a list starting with 5 fails as "frame 1 is not an object".
            frames.emplace_back();  // not an object
        }
    }
    // Runs before the new container is pushed, so the depth tests see its parent. An object in the
    // frames list first gets a placeholder through value() and other(), then is marked as an
    // object. A container given for a frame's "x" is stored as a non-number and fails in readInt.
    bool open(char kind) {
        if (open_.empty()) {
            rootObject = kind == 'o';
        } else if (open_.size() == 1 && rootFrames_ && kind == 'a') {
            framesPresent = framesList = true;
            frames.clear();
            frames.reserve(128);  // a sheet's frames, most often
        } else {
            value(false, 0);
            if (inFrames() && kind == 'o') frames.back().object = true;
        }
        open_.push_back(kind);
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    std::vector<char> open_;  // the containers the parser is in, outermost first
    bool rootFrames_ = false;  // the root's key now is "frames"
    TableValue* rootSlot_ = nullptr;
    int frameSlot_ = -1;
};

// A whole number within int range (a packer may write 12.0); anything else is a bad table.
bool readInt(const TableValue& v, int& out, bool required) {
    // An absent optional key succeeds and leaves out at the caller's default.
    if (!v.present) return !required;
    if (!v.number) return false;
    // The range is tested before the cast because converting a double outside int range is
    // undefined. The negated form also refuses NaN. 12.0 passes and 12.5 fails against its floor.
    if (!(v.value >= -2147483648.0 && v.value <= 2147483647.0) || v.value != std::floor(v.value)) return false;
    out = static_cast<int>(v.value);
    return true;
}

// Names whose sequences repeat for ever (loopCount 0); any other name plays once.
bool loops(const std::string& key) {
    return key == "RUN" || key == "STAY" || key == "CrystalBlue" || key == "CrystalRed";
}

}  // namespace

// Stops at the first problem and returns no partial table. Frames are checked in file order, and
// the numbers in the messages count from 1, like the sheet's frame indexes.
std::optional<FrameTable> readFrameTable(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<FrameTable> {
        if (error) *error = why;
        return std::nullopt;
    };
    TableReader doc;
    // The parse is strict: text left over after the root value fails too. A bare number or an
    // array parses but leaves rootObject false.
    if (!nlohmann::json::sax_parse(text, &doc) || !doc.rootObject) return fail("not a JSON object");
    FrameTable table;
    // The picture name is optional; one that is not text is ignored and leaves the field empty.
    if (doc.image.text) table.image = std::move(doc.image.string);
    if (!readInt(doc.width, table.width, false) || !readInt(doc.height, table.height, false))
        return fail("bad sheet size");
    if (!doc.framesPresent || !doc.framesList) return fail("no frames list");
    table.frames.reserve(doc.frames.size());
    for (size_t i = 0; i < doc.frames.size(); ++i) {
        TableFrame& f = doc.frames[i];
        auto where = [i] { return "frame " + std::to_string(i + 1); };
        if (!f.object) return fail(where() + " is not an object");
        SheetFrame fr;
        auto& v = f.values;
        if (!v[NAME].text) return fail(where() + " has no name");
        fr.name = std::move(v[NAME].string);
        // All four are required. An empty rectangle, w or h of 0, is accepted; a negative one is
        // not.
        if (!readInt(v[X], fr.x, true) || !readInt(v[Y], fr.y, true) || !readInt(v[W], fr.w, true) ||
            !readInt(v[H], fr.h, true) || fr.w < 0 || fr.h < 0)
            return fail(where() + " has a bad rectangle");
        // Either source key marks the frame as trimmed, and then both are required: sourceW alone
        // is an error. Missing offsets stay 0. Without a source key the offsets are not looked at.
        fr.trimmed = v[SOURCE_W].present || v[SOURCE_H].present;
        if (fr.trimmed) {
            if (!readInt(v[SOURCE_W], fr.sourceW, true) || !readInt(v[SOURCE_H], fr.sourceH, true) ||
                !readInt(v[OFF_X], fr.offX, false) || !readInt(v[OFF_Y], fr.offY, false))
                return fail(where() + " has a bad untrimmed size");
        }
        table.frames.push_back(std::move(fr));
    }
    return table;
}

// The first match wins when a name occurs in several runs. The pointer leads into sequences and
// dies when that vector is changed.
const AnimSequence* AnimSet::find(const std::string& name) const {
    for (const AnimSequence& s : sequences)
        if (s.name == name) return &s;
    return nullptr;
}

const std::vector<std::string>& ItemAnima::setIds() {
    static const std::vector<std::string> ids = {"qz_bat",      "qz_boss",    "qz_bull",   "qz_cat",
                                                 "qz_elephant", "qz_gorrila", "qz_lion",   "qz_minion",
                                                 "qz_parrot",   "qz_snake",   "qz_treant", "qz_turtle",
                                                 "qz_venom",    "qz_pumpkin", "crystals",  "spells"};
    return ids;
}

// Keeps references to files and log, so both must outlive the registry. No table or picture is
// read here.
ItemAnima::ItemAnima(const Files& files, Log& log, SheetLoader loader, int64_t createdMs)
    : files_(files), log_(log), loader_(std::move(loader)), createdMs_(createdMs) {
    for (const std::string& id : setIds()) iniSet(id);
}

AnimSet& ItemAnima::iniSet(const std::string& id) {
    // operator[] adds an empty pointer for a new id, which is how a new id is told from a known
    // one.
    auto& slot = sets_[id];
    if (slot) {
        // Registering an id twice keeps the one set, so list and map never disagree.
        return *slot;
    }
    slot = std::make_unique<AnimSet>();
    slot->id = id;
    slot->sprite_id = id;
    // The map owns the set on the heap, so this raw pointer stays good as more ids are added.
    list_.push_back(slot.get());
    return *slot;
}

AnimSet* ItemAnima::find(const std::string& id) {
    // Looks up without operator[], which would leave an empty entry in the map for an unknown id.
    auto it = sets_.find(id);
    return it == sets_.end() ? nullptr : it->second.get();
}

// Takes the first path piece of the frame name and cuts it at underscores. A first piece "a_RUN_b"
// gives "RUN" in most sets but "a" in "crystals". Too few pieces give an empty key, which still
// groups frames like any other.
std::string ItemAnima::sequenceKey(const std::string& setId, const std::string& frameName) {
    const std::vector<std::string> folders = splitPath(frameName);
    const std::string base = folders.empty() ? std::string() : folders.front();
    const std::vector<std::string> pieces = split(base, "_");
    const size_t want = setId == "crystals" ? 0 : 1;
    return want < pieces.size() ? pieces[want] : std::string();
}

// Groups neighbouring frames only: a key that returns after another one starts a second sequence
// of the same name. Frames keyed RUN, RUN, DIE give RUN from frame 1 with 2 frames and 60 ms,
// repeating, then DIE from frame 3 with 1 frame and 30 ms, played once.
std::vector<AnimSequence> ItemAnima::buildSequences(const std::string& setId, const FrameTable& table) {
    std::vector<AnimSequence> out;
    for (size_t i = 0; i < table.frames.size(); ++i) {
        const std::string key = sequenceKey(setId, table.frames[i].name);
        if (out.empty() || out.back().name != key) {
            out.push_back(AnimSequence{key, static_cast<int>(i) + 1, 0, 0, loops(key) ? 0 : 1});
        }
        AnimSequence& run = out.back();
        ++run.count;
        run.time = ANIM_FRAME_MS * run.count;
    }
    return out;
}

// The set is changed only after the table has been read and checked in full. A picture that fails
// to load is logged but still returns true, so callers that need it must ask loaded().
bool ItemAnima::loadData(const std::string& id) {
    AnimSet* set = find(id);
    if (!set) {
        log_.line("ItemAnima: no animation set " + id);
        return false;
    }
    const std::string tableName = "image/units/" + id + ".json";
    std::string error;
    const auto text = Files::readFile(files_.resPath(tableName), &error, MAX_TABLE_BYTES);
    if (!text) {
        log_.line("ItemAnima: cannot read " + tableName + ": " + error);
        return false;
    }
    auto table = readFrameTable(*text, &error);
    if (!table) {
        log_.line("ItemAnima: bad frame table " + tableName + ": " + error);
        return false;
    }
    set->table = std::move(*table);
    set->tableRead = true;
    const std::string picture = "image/units/" + id + ".png";
    set->needsPicture = static_cast<bool>(loader_);  // no display: the table is all the rules need
    if (loader_) {
        set->image = loader_(picture, set->table);  // a fresh picture on every call
        if (!set->image) log_.line("ItemAnima: cannot load " + picture);
    }
    // Sequences from an earlier load are kept, so pointers from AnimSet::find survive a reload. A
    // table without frames leaves the list empty, and the next load tries again.
    if (set->sequences.empty()) set->sequences = buildSequences(id, set->table);
    return true;
}

// A known id returns its set even when loading failed. Such a set is not loaded(), so the next
// call tries again.
AnimSet* ItemAnima::ensureLoaded(const std::string& id) {
    AnimSet* set = find(id);
    if (set && !set->loaded()) loadData(id);
    return set;
}

void ItemAnima::releasePictures() {
    // Drops only the registry's share; a picture held elsewhere lives on. needsPicture stays as it
    // was, so with a loader the set no longer counts as loaded.
    for (auto& [id, set] : sets_) set->image = nullptr;
}

std::string ItemAnima::loadingReport(int64_t nowMs) const {
    // nowMs must come from the same clock as createdMs: 1000 at creation and 1250 now give 250ms.
    return "loading art: " + std::to_string(nowMs - createdMs_) + "ms";
}

namespace {

// In the order of Anim, since both conversions use the position as the enum's value.
constexpr const char* ANIM_NAMES[] = {"",      "STAY",      "RUN",  "ATTACK", "DIE", "DAMAGE",
                                      "SUMMONING", "HEAL", "BORN", "TP",     "TP2"};

}  // namespace

const char* animName(Anim anim) {
    return ANIM_NAMES[size_t(anim)];
}

Anim animFromName(std::string_view name) {
    // Starts past None, so an empty name also falls through to None.
    for (size_t i = 1; i < std::size(ANIM_NAMES); ++i)
        if (name == ANIM_NAMES[i]) return Anim(i);
    return Anim::None;
}

AnimTrack::AnimTrack(std::vector<AnimSequence> list) : sequences(std::move(list)) {
    kinds.reserve(sequences.size());
    // The array has no initial values of its own, so it must be filled before the loop tests for a
    // negative entry.
    firstOf.fill(-1);
    for (const AnimSequence& s : sequences) {
        const Anim kind = animFromName(s.name);
        // kinds.size() is this sequence's index, as its kind is not yet pushed. STAY, RUN, STAY
        // give Stay 0 and Run 1. Unknown names share the None entry.
        if (firstOf[size_t(kind)] < 0) firstOf[size_t(kind)] = int(kinds.size());
        kinds.push_back(kind);
    }
}

std::shared_ptr<const AnimTrack> AnimSet::track() const {
    // Compared by value, so an edit to sequences is noticed without a flag. Players on the old
    // track keep it alive and play on unchanged.
    if (!track_ || track_->sequences != sequences) track_ = std::make_shared<const AnimTrack>(sequences);
    return track_;
}

AnimPlayer::AnimPlayer(std::vector<AnimSequence> sequences)
    : track_(std::make_shared<const AnimTrack>(std::move(sequences))) {}

bool AnimPlayer::has(const std::string& name) const {
    if (!track_) return false;
    for (const AnimSequence& s : track_->sequences)
        if (s.name == name) return true;
    return false;
}

// Needs a track and an index within it. current_ points into the track, which track_ keeps alive.
bool AnimPlayer::select(size_t index) {
    current_ = &track_->sequences[index];
    currentIndex_ = int(index);
    playing_ = false;
    ended_ = false;
    elapsed_ = 0;
    // Widened before multiplying so a long loop count can't overflow int. Ten frames played once
    // give 300 x 1 = 300.
    total_ = current_->loopCount > 0 ? int64_t(current_->time) * current_->loopCount : -1;
    // Play counts from the clock's time now; without this the time since the old mark would be
    // added to the new sequence.
    if (clock_) mark_ = *clock_;
    return true;
}

bool AnimPlayer::setSequence(const std::string& name) {
    if (!track_) return false;
    for (size_t i = 0; i < track_->sequences.size(); ++i)
        if (track_->sequences[i].name == name) return select(i);
    return false;
}

bool AnimPlayer::setSequence(Anim kind) {
    // None is refused because its entry stands for names that are no known animation. The size
    // test keeps a value cast from outside the enum off the array.
    if (kind == Anim::None || size_t(kind) >= ANIM_KINDS || !track_) return false;
    const int first = track_->firstOf[size_t(kind)];
    return first >= 0 && select(size_t(first));
}

bool AnimPlayer::showStill(const std::string& name) {
    if (!setSequence(name)) return false;
    playing_ = false;
    return true;
}

bool AnimPlayer::showStill(Anim kind) {
    if (!setSequence(kind)) return false;
    playing_ = false;
    return true;
}

void AnimPlayer::play() {
    // While paused this only moves mark_ to now, so the pause isn't played: paused at 1000 and
    // resumed at 5000, play goes on from 5000. While playing it may reach the end, which the next
    // line then sees.
    settle();
    if (!current_ || ended_ || current_->count <= 0) return;
    playing_ = true;
}

const std::string& AnimPlayer::sequence() const {
    // A reference is returned, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return current_ ? current_->name : none;
}

int AnimPlayer::frameInSequence() const {
    if (!current_ || current_->count <= 0) return 0;
    // Where the clock has played it to by now.
    int64_t elapsed = elapsed_;
    bool playing = playing_, ended = ended_;
    // Works on copies, so asking for the frame never moves the player on or ends it.
    if (clock_) run(*current_, *clock_ - mark_, elapsed, playing, ended);
    if (ended) return current_->count;
    const int64_t perFrame = current_->time > 0 ? current_->time / current_->count : ANIM_FRAME_MS;
    const int64_t step = perFrame > 0 ? elapsed / perFrame : 0;
    // With 10 frames in 300 ms a frame lasts 30; 95 ms played gives step 3, the fourth frame. The
    // remainder keeps the result within 1..count when the time doesn't divide evenly.
    return static_cast<int>(step % current_->count) + 1;
}

int AnimPlayer::frame() const {
    const int i = frameInSequence();
    // Both numbers count from 1, hence the minus 1: the fourth frame of a sequence starting at 11
    // is sheet frame 14.
    return i == 0 ? 0 : current_->start + i - 1;
}

}  // namespace ch
