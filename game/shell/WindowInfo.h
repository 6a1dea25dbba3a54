#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "game/shell/MenuButton.h"

namespace ch {

class Main;

// The one modal question: dimmed screen, framed text, "cancel" and "ok". Answers once; the
// caller removes it from the screen, as a rule first thing in its callback.
class WindowInfo : public Group {
public:
    static std::shared_ptr<WindowInfo> create(Main& m, const std::string& text,
                                              std::function<void(const std::string&)> callback);
    explicit WindowInfo(Main& m);
    void removeAllListeners();
    bool pressDown = false;
    ButtonSet buttons;

private:
    void answer(const std::string& a);
    Main& m_;
    Scope scope_;
    std::function<void(const std::string&)> callback_;
    bool answered_ = false;
};

}  // namespace ch
