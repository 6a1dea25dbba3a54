#pragma once
#include <optional>
#include <string>

namespace ch {

// The two folders the game knows: documents (profile and settings, read and written whole)
// and resources (data, images, sounds). Names given to it are relative to those folders.
class Files {
public:
    Files(std::string docsDir, std::string resDir);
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
        return readFile(docPath(name), error);
    }
    bool writeDoc(const std::string& name, const std::string& data, std::string* error = nullptr) const {
        return writeFileAtomic(docPath(name), data, error);
    }
    std::optional<std::string> readRes(const std::string& name, std::string* error = nullptr) const {
        return readFile(resPath(name), error);
    }

    // $XDG_DATA_HOME/crownhex, else ~/.local/share/crownhex.
    static std::string defaultDocsDir();

private:
    std::string docs_;
    std::string res_;
};

}  // namespace ch
