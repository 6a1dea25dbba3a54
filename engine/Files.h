#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/DocWriter.h"

namespace ch {

// The two folders the game knows: documents (profile and settings, read and written whole)
// and resources (data, images, sounds). Names given to it are relative to those folders.
// Documents may also be written in the background (writeDocLater); every read and write of a
// document through this object waits for those first.
class Files {
  public:
    Files(std::string docsDir, std::string resDir);
    ~Files();
    const std::string& docsDir() const { return docs_; }
    const std::string& resDir() const { return res_; }

    std::string docPath(const std::string& name) const;
    std::string resPath(const std::string& name) const;

    // Whole-file reads; nullopt with the reason in *error when the file can't be read.
    // maxBytes guards against a huge file being pulled into memory.
    static std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr,
                                               size_t maxBytes = 64u << 20);
    // Temp file, fsync, rename: the old copy survives any failure. False with the reason on error.
    static bool writeFileAtomic(const std::string& path, const std::string& data,
                                std::string* error = nullptr);
    static bool exists(const std::string& path);
    static bool copyFile(const std::string& from, const std::string& to, std::string* error = nullptr);
    static bool makeDirs(const std::string& dir);

    std::optional<std::string> readDoc(const std::string& name, std::string* error = nullptr) const {
        waitForWrites();
        return readFile(docPath(name), error);
    }
    bool writeDoc(const std::string& name, const std::string& data, std::string* error = nullptr) const {
        waitForWrites();
        return writeFileAtomic(docPath(name), data, error);
    }
    bool docExists(const std::string& name) const {
        waitForWrites();
        return exists(docPath(name));
    }
    // Queues a whole-file write of a document on the writer thread and returns at once; a
    // later write of the same document queued before it starts replaces it. onFail gets the
    // reason, onWritten the news that it is on the disk, on the thread that reports
    // (reportWrites or waitForWrites).
    void writeDocLater(const std::string& name, std::string data, DocWriter::Failed onFail = {},
                       DocWriter::Written onWritten = {}) const {
        writer_->write(docPath(name), std::move(data), std::move(onFail), std::move(onWritten));
    }
    // Until every queued write is on disk; then reports how they went.
    void waitForWrites() const { writer_->wait(); }
    // Reports the writes finished since the last call, without waiting.
    void reportWrites() const { writer_->report(); }
    std::optional<std::string> readRes(const std::string& name, std::string* error = nullptr) const {
        return readFile(resPath(name), error);
    }

    // $XDG_DATA_HOME/crownhex, else ~/.local/share/crownhex.
    static std::string defaultDocsDir();

  private:
    std::string docs_;
    std::string res_;
    std::unique_ptr<DocWriter> writer_;
};

}  // namespace ch
