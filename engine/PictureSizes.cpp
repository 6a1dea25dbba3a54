/*
 * A worker thread fills the map alone, then raises done_; from then on nothing changes the map, so
 * find reads it without a lock.
 */
#include "engine/PictureSizes.h"

#include <filesystem>

#include "engine/Decoder.h"

namespace ch {

PictureSizes::PictureSizes(const std::string& resDir) {
    reader_ = std::thread([this, resDir] {
        namespace fs = std::filesystem;
        const fs::path root(resDir);
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end && !stop_; it.increment(ec)) {
            const fs::path& p = it->path();
            const std::string ext = p.extension().string();
            if ((ext != ".png" && ext != ".jpg" && ext != ".jpeg") || !it->is_regular_file(ec)) continue;
            int w = 0, h = 0;
            // Keys are relative with forward slashes: under root "res", "res/ui/a.png" is stored
            // as "ui/a.png".
            if (Decoder::peekSize(p.string(), w, h)) sizes_[p.lexically_relative(root).generic_string()] = {w, h};
        }
        // Pairs with the acquire in find, which then sees all entries; a walk cut short by an
        // error publishes what it had.
        done_.store(true, std::memory_order_release);
    });
}

PictureSizes::~PictureSizes() {
    stop_ = true;
    // Destroying a thread still joinable would end the program; after wait there is nothing left
    // to join.
    if (reader_.joinable()) reader_.join();
}

void PictureSizes::wait() {
    if (reader_.joinable()) reader_.join();
}

bool PictureSizes::find(const std::string& path, int& w, int& h) const {
    if (!done_.load(std::memory_order_acquire)) return false;
    auto it = sizes_.find(path);
    if (it == sizes_.end()) return false;
    w = it->second.first;
    h = it->second.second;
    return true;
}

}  // namespace ch
