// The profile's files: writing them safely and reading them without trusting them.
#include <filesystem>

#include "game/rules/Helpers.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileCheck.h"

namespace ch {

using nlohmann::json;

namespace {

// The text without the bytes that can't be in a profile: NULs and bytes that are no part of a
// whole UTF-8 character. One such byte (a bit flipped on the disk) makes the whole text unreadable
// as JSON, though everything around it is still good. Sets *count to the bytes left out.
std::string withoutStrayBytes(const std::string& text, size_t* count) {
    std::string out;
    out.reserve(text.size());
    *count = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t n = utf8CharLength(text, i);
        if (n == 0 || text[i] == '\0') {
            ++*count;
            ++i;
            continue;
        }
        out.append(text, i, n);
        i += n;
    }
    return out;
}

std::vector<int> unlockListOf(const json& list) {
    std::vector<int> out;
    for (const auto& v : list) out.push_back(v == 1 ? 1 : 0);
    return out;
}

}  // namespace

void Profile::refreshUnlockList() {
    if (unlocks_.get) obj_["unlockAchievments"] = unlocks_.get();
}

bool Profile::writeProfile(const std::string& name, const json& record, const std::string& failLine,
                           SaveDone done) {
    if (guarded_.count(name)) {
        log_.line(failLine);
        log_.line("Saving(" + name +
                  "): the damaged file could not be kept aside, so it is not written over");
        if (done) done(false);
        return false;
    }
    std::string text;
    try {
        // Texts from platform services may not be valid UTF-8; replace rather than fail the save.
        text = record.dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (const json::exception& e) {
        log_.line(failLine);
        log_.line(std::string("Saving(") + name + "): " + e.what());
        if (done) done(false);
        return false;
    }
    // Written on the writer thread: a disk that is slow to flush holds up no frame. The log is
    // the engine's and outlives the writer; the profile may not.
    DocWriter::Written written;
    if (done) written = [done] { done(true); };
    files_.writeDocLater(
        name, std::move(text),
        [&log = log_, failLine, name, done](const std::string& error) {
            log.line(failLine);
            log.line("Saving(" + name + "): " + error);
            if (done) done(false);
        },
        std::move(written));
    return true;
}

void Profile::saveData(SaveDone done) {
    if (st_.hotseat || st_.survival || st_.multiplayer) return;
    refreshUnlockList();
    writeProfile(st_.saveName, obj_, "Saving: fail!", std::move(done));
}

bool Profile::saveFile(const std::string& name) {
    return saveFile(name, SaveDone{});
}

bool Profile::saveFile(const std::string& name, SaveDone done) {
    if (st_.multiplayer) return false;
    // The unlock list is the registry's: write the live one, or a new profile saved here (the
    // touch builds' campaign saves) would lose every achievement won since it was made.
    refreshUnlockList();
    return writeProfile(name, obj_, "Saving(" + name + "): fail!", std::move(done));
}

bool Profile::saveFile(const std::string& name, const json& record) {
    if (st_.multiplayer) return false;
    return writeProfile(name, record, "Saving(" + name + "): fail!");
}

ProfileRead Profile::readProfileFile(const std::string& name) const {
    ProfileRead r;
    // A save still on its way to the disk is what this read must see.
    files_.waitForWrites();
    const std::string path = files_.docPath(name);
    if (!Files::exists(path)) return r;
    auto data = Files::readFile(path, &r.error, kMaxFileBytes);
    if (!data) {
        r.status = ProfileRead::Unreadable;
    } else if (data->empty()) {
        r.status = ProfileRead::Empty;
    } else {
        r.status = ProfileRead::Ok;
        r.text = std::move(*data);
    }
    return r;
}

std::optional<json> Profile::decodeProfile(const std::string& text, std::vector<std::string>* dropped) {
    json j = json::parse(text, nullptr, false);
    std::vector<std::string> lines;
    if (j.is_discarded()) {
        size_t stray = 0;
        const std::string cleaned = withoutStrayBytes(text, &stray);
        if (stray == 0) return std::nullopt;
        j = json::parse(cleaned, nullptr, false);
        if (j.is_discarded()) return std::nullopt;
        lines.push_back(std::to_string(stray) + (stray == 1 ? " byte that is not text" : " bytes that are not text"));
    }
    if (!j.is_object()) return std::nullopt;
    checkProfile(j, lines);
    if (dropped) *dropped = std::move(lines);
    return j;
}

std::optional<std::string> Profile::loadFile(const std::string& name) {
    ProfileRead r = readProfileFile(name);
    if (r.status == ProfileRead::Unreadable) log_.line("Loading(" + name + "): " + r.error);
    if (r.status != ProfileRead::Ok) return std::nullopt;
    return std::move(r.text);
}

void Profile::loadData() {
    if (st_.multiplayer) return;
    adoptRead(st_.saveName, readProfileFile(st_.saveName), false);
}

void Profile::loadSlot(const std::string& name) {
    adoptRead(name, readProfileFile(name), true);
}

// A slot being chosen starts from an empty record when its file is missing or empty; a load at
// start-up reports a missing file and leaves the record alone for an empty one.
void Profile::adoptRead(const std::string& name, const ProfileRead& r, bool slot) {
    switch (r.status) {
        case ProfileRead::Missing:
            guarded_.erase(name);
            obj_ = json::object();
            if (!slot) log_.line("Loading: fail!");
            break;
        case ProfileRead::Empty:
            if (slot) obj_ = json::object();
            break;
        case ProfileRead::Unreadable:
            log_.line("Loading: fail!");
            log_.line("Loading(" + name + "): " + r.error);
            keepDamagedCopy(name);
            obj_ = json::object();
            break;
        case ProfileRead::Ok:
            adoptText(name, r.text);
            break;
    }
}

void Profile::adoptText(const std::string& name, const std::string& text) {
    std::vector<std::string> dropped;
    auto decoded = decodeProfile(text, &dropped);
    if (!decoded) {
        log_.line("Loading: fail!");
        log_.line("Loading(" + name + "): not a profile");
        keepDamagedCopy(name);
        obj_ = json::object();
        return;
    }
    if (!dropped.empty()) {
        log_.line("Loading: fail!");
        for (const auto& d : dropped) {
            // A number brought into range stays; anything else was left out.
            const bool clamped = d.find(": out of range, set to ") != std::string::npos;
            log_.line("Loading(" + name + "): " + (clamped ? "" : "left out ") + d);
        }
        keepDamagedCopy(name);
    } else {
        guarded_.erase(name);
    }
    obj_ = std::move(*decoded);
    auto list = obj_.find("unlockAchievments");
    if (list != obj_.end() && list->is_array() && unlocks_.set) {
        unlocks_.set(unlockListOf(*list));
        // The profile holds the registry's list from now on, padded as the registry padded it.
        refreshUnlockList();
    }
}

void Profile::keepDamagedCopy(const std::string& name) {
    const std::string path = files_.docPath(name);
    auto original = Files::readFile(path, nullptr, size_t(1) << 31);
    // Every damaged copy is kept, each under a name of its own: the first is the one that may
    // hold the most, the latest the one nearest to what was lost.
    std::string target;
    for (int k = 1;; ++k) {
        if (k > kMaxDamagedCopies) {
            guarded_.insert(name);
            log_.line("Loading(" + name + "): " + std::to_string(kMaxDamagedCopies) +
                      " damaged copies are kept already; it will not be written over");
            return;
        }
        target = path + ".corrupt" + (k > 1 ? std::to_string(k) : "");
        if (!Files::exists(target)) break;
        auto kept = Files::readFile(target, nullptr, size_t(1) << 31);
        if (original && kept && *kept == *original) {
            guarded_.erase(name);
            return;  // this very file is already kept
        }
    }
    std::string error;
    if (original && Files::writeFileAtomic(target, *original, &error)) {
        guarded_.erase(name);
        log_.line("Loading(" + name + "): the damaged file is kept as " + target);
        return;
    }
    // A file that can't be read can still be moved aside whole.
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (!ec) {
        guarded_.erase(name);
        log_.line("Loading(" + name + "): the damaged file is moved to " + target);
        return;
    }
    guarded_.insert(name);
    log_.line("Loading(" + name + "): the damaged file could not be kept aside (" +
              (error.empty() ? ec.message() : error) + "); it will not be written over");
}

}  // namespace ch
