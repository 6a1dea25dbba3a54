#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace ch {

class Main;

// The hint bar along the bottom edge: nothing or exactly one hint.
class HintBar {
public:
    explicit HintBar(Main& m) : m_(m) {}
    void addHint(const std::string& key);
    void removeHint();
    bool shown() const;

private:
    Main& m_;
};

// The message column in the top-left corner: rows that fade after a few seconds.
class QuarnMsgs {
public:
    QuarnMsgs(Main& m, Group* parent);
    GroupPtr group;
    void show_msg(const std::string& text);
    int rows() const { return int(rows_.size()); }
    struct Row {
        GroupPtr g;
        double ttl = 0;
    };
    const std::vector<Row>& rowList() const { return rows_; }

private:
    void frame();
    Main& m_;
    Scope scope_;
    std::vector<Row> rows_;
    int64_t last_ = 0;
    bool running_ = false;
};

// Frame rate and memory, made only in debug builds.
class QuarnProfiling {
public:
    QuarnProfiling(Main& m, Group* parent);
    GroupPtr group;
    std::shared_ptr<Text> fps, core, tex;

private:
    Main& m_;
    Scope scope_;
    int frames_ = 0;
    double sum_ = 0;
    int64_t last_ = 0;
    long coreMax_ = 0, texMax_ = 0;
};

}  // namespace ch
