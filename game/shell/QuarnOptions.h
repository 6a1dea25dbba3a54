/*
 * Keeps a toggle, its column buttons and its side extensions in one list, which drawing order,
 * placement and touch search all share. A caller goes through create(), then ini(), then the add
 * functions, and may keep the returned button pointers. Each button carries its own pictures,
 * touch radius and callback, so plain buttons, switches and the toggle take the same path through
 * touch().
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace ch {

class Main;

// The kit's pop-up options column: a round toggle that opens a column of round buttons and
// switches. No scene of this game creates one; it is kept as part of the kit.
class QuarnOptions : public Group {
public:
    struct Button : Group {
        std::string caption;
        std::function<void()> callback;
        // def is the normal picture and over the additive highlight on top of it. def2 and over2
        // are the same pair for the open state and stay null except on the toggle.
        std::shared_ptr<Image> def, over, def2, over2;
        double r = 0, rr = 0;
        bool super = false;  // extension: beside the toggle, always visible
        bool isToggle = false;
        // a switch
        std::vector<std::string> captions;
        // Normal picture first, highlight second; the index is state - 1 and is shared with
        // captions.
        std::vector<std::pair<std::string, std::string>> pictures;
        int state = 1;
        std::function<int()> valuecheck;
        std::function<void()> after;
    };
    using ButtonPtr = std::shared_ptr<Button>;

    static std::shared_ptr<QuarnOptions> create(Main& m);
    explicit QuarnOptions(Main& m);

    // direction 1 stacks the column upwards and -1 downwards. base is added to the regular step of
    // 86, so the first button is base + 86 from the toggle.
    void ini(const std::string& caption, const std::string& closedPicture, const std::string& openPicture,
             int direction, double base);
    // spare is ignored; picture serves for both the normal and the highlighted look.
    ButtonPtr addButton(const std::string& caption, const std::string& picture, const std::string& spare,
                        std::function<void()> callback);
    // callbackAfter should change the value and valuecheck report it as an index from 0, since the
    // switch calls them in that order on each release.
    ButtonPtr addSwitch(const std::vector<std::string>& captions,
                        const std::vector<std::pair<std::string, std::string>>& pictures,
                        std::function<void()> callbackAfter, std::function<int()> valuecheck);
    ButtonPtr addExtButton(const std::string& caption, const std::string& picture1, const std::string& picture2,
                           std::function<void()> callback);
    ButtonPtr addExtSwitch(const std::vector<std::string>& captions,
                           const std::vector<std::pair<std::string, std::string>>& pictures,
                           std::function<void()> callbackAfter, std::function<int()> valuecheck);
    void switchOpen();  // `switch`
    void close();
    bool getOpened() const { return opened_; }
    // Called with the new state on each switch, after the buttons' fades are started and before
    // the panel's.
    void setAct(std::function<void(bool)> cb) { act_ = std::move(cb); }
    double get_size() const;
    void start();
    void stop();
    const std::vector<ButtonPtr>& buttons() const { return list_; }
    void touch(const TouchEvent& e);

private:
    ButtonPtr make(const std::string& caption, const std::string& def, const std::string& over);
    ButtonPtr makeSwitch(const std::vector<std::string>& captions,
                         const std::vector<std::pair<std::string, std::string>>& pictures,
                         std::function<void()> callbackAfter, std::function<int()> valuecheck);
    void place(const ButtonPtr& b, bool ext);
    void showSwitchState(Button& b);
    void fade(const DisplayPtr& o, bool in);
    Main& m_;
    Scope scope_;
    Listener touch_;
    GroupPtr bgLayer_;
    // Null until the column is first opened.
    std::shared_ptr<RoundedRect> bg_;
    std::vector<ButtonPtr> list_;
    ButtonPtr toggle_;
    bool opened_ = false;
    int direction_ = 1;
    double base_ = 0;
    // Number of extensions placed so far, which is also the multiplier for the next one's x.
    int ext_ = 0;
    std::function<void(bool)> act_;
    static constexpr double kFade = 200;
};

}  // namespace ch
