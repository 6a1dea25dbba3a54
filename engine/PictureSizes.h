#pragma once
#include <atomic>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

namespace ch {

// The sizes of the resources' pictures, read from their files' headers on a thread of its own
// from the engine's start: the first showing of a picture then opens no file on the frame that
// builds its scene (a scene shows a few dozen, each an open, a read and a close).
class PictureSizes {
  public:
    explicit PictureSizes(const std::string& resDir);
    ~PictureSizes();  // stops the reading where it is
    PictureSizes(const PictureSizes&) = delete;
    PictureSizes& operator=(const PictureSizes&) = delete;

    // The size of the picture at the resource path once the reading is done and found it;
    // false before that, and for a file it did not find or could not read the size of.
    bool find(const std::string& path, int& w, int& h) const;
    // Until the reading is done (for tests).
    void wait();

  private:
    std::unordered_map<std::string, std::pair<int, int>> sizes_;  // by resource path
    std::atomic<bool> done_{false}, stop_{false};
    std::thread reader_;
};

}  // namespace ch
