#include "engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace ch {

namespace fs = std::filesystem;

// writer_ receives a static function and no pointer to this object, so the write itself uses
// nothing of Files.
Files::Files(std::string docsDir, std::string resDir)
    : docs_(std::move(docsDir)),
      res_(std::move(resDir)),
      writer_(std::make_unique<DocWriter>(&Files::writeFileAtomic)) {
    // An empty folder name creates nothing; docPath("a") would then give "/a".
    if (!docs_.empty()) makeDirs(docs_);
}

Files::~Files() {
    // Shutting down: every queued save reaches the disk first.
    waitForWrites();
}

std::string Files::docPath(const std::string& name) const {
    return docs_ + "/" + name;
}
std::string Files::resPath(const std::string& name) const {
    return res_ + "/" + name;
}

std::optional<std::string> Files::readFile(const std::string& path, std::string* error, size_t maxBytes) {
    // Not blocking on open: a FIFO or device where a file should be is refused at once below
    // instead of holding up the start until someone writes into it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = path + ": " + why;
        ::close(fd);
        return std::nullopt;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return fail("file too large");
    std::string data;
    data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::string("read error: ") + std::strerror(errno));
        if (n == 0) break;
        if (data.size() + size_t(n) > maxBytes) return fail("file too large");  // grew while read
        data.append(buf, size_t(n));
    }
    ::close(fd);
    return data;
}

bool Files::writeFileAtomic(const std::string& path, const std::string& data, std::string* error) {
    // Past the file-size limit the kernel would kill the process mid-save; ignored, the write
    // fails with EFBIG and is reported like any other failed write.
    std::signal(SIGXFSZ, SIG_IGN);
    // The temporary file sits in the target's own folder because rename can't cross file systems.
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = tmp + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < data.size()) {
        // write may take fewer bytes than asked: if 4096 of 10000 go through, the next round
        // starts at 4096 with 5904 left.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            if (error) *error = tmp + ": " + (n < 0 ? std::strerror(errno) : "nothing written");
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The flush comes before the rename, so the new name can't reach the disk ahead of its
    // contents.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        if (error) *error = tmp + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself lives in the folder: flush it too so it survives a power cut.
    const std::string dir = fs::path(path).has_parent_path() ? fs::path(path).parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the new contents are in place, so a folder that can't be opened or flushed doesn't
    // turn the save into a failure.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool Files::exists(const std::string& path) {
    std::error_code ec;
    // With an error code the call doesn't throw on a file system error; such an error reads as
    // false.
    return fs::exists(path, ec);
}

bool Files::copyFile(const std::string& from, const std::string& to, std::string* error) {
    // The whole file passes through memory, up to 2 GiB. The cast makes the shift happen in
    // size_t, as 1 << 31 doesn't fit a positive int.
    auto data = readFile(from, error, size_t(1) << 31);
    if (!data) return false;
    return writeFileAtomic(to, *data, error);
}

bool Files::makeDirs(const std::string& dir) {
    std::error_code ec;
    // A folder that already exists is no error, so repeated calls return true.
    fs::create_directories(dir, ec);
    return !ec;
}

std::string Files::defaultDocsDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset. With neither variable, the path is
    // relative: "./.local/share/crownhex".
    if (xdg && *xdg) return std::string(xdg) + "/crownhex";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/crownhex";
}

}  // namespace ch
