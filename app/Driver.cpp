/*
 * Interprets a line-based script against a running game. A file is read into lines, each line is
 * split into a command word and its arguments, and the first line that returns something other
 * than 0 ends the run with that code. Commands that act on the game mostly queue input on the
 * engine and then step frames, while the others read the stage, the log, the director or the files
 * and compare. Waiting is measured on the engine's timer, except where an outside answer is
 * awaited, which is limited by real time.
 */
#include "app/Driver.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "engine/Engine.h"
#include "game/shell/Main.h"

namespace ch {

namespace {
// Carriage returns go too, so a script with CRLF line ends reads the same as one with LF. Spaces
// inside the text stay, and a blank line gives "".
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Prints the object first and then its children two spaces further in, so depth 2 starts with four
// spaces. A hidden group is marked but its children are still listed.
void dumpNode(const DisplayObject& o, int depth) {
    std::string line(depth * 2, ' ');
    line += kindName(o.kind());
    if (!o.name.empty()) line += " \"" + o.name + "\"";
    char pos[96];
    std::snprintf(pos, sizeof pos, " at %.1f,%.1f", o.x, o.y);
    line += pos;
    if (!o.isVisible) line += " hidden";
    if (o.alpha < 1) {
        std::snprintf(pos, sizeof pos, " alpha %.2f", o.alpha);
        line += pos;
    }
    // The kind is tested before each static_cast, because the cast itself checks nothing.
    if (o.kind() == Kind::Text) line += " text \"" + static_cast<const Text&>(o).text + "\"";
    if (o.kind() == Kind::Image && !static_cast<const Image&>(o).source.empty())
        line += " [" + static_cast<const Image&>(o).source + "]";
    if (o.kind() == Kind::Sprite) line += " seq " + static_cast<const Sprite&>(o).sequence();
    std::puts(line.c_str());
    if (o.kind() == Kind::Group)
        for (const auto& c : static_cast<const Group&>(o).children()) dumpNode(*c, depth + 1);
}
}  // namespace

void Driver::frames(int n) {
    for (int i = 0; i < n; ++i) e_.step();
}

void Driver::dump() {
    dumpNode(*e_.stage, 0);
    std::fflush(stdout);
}

// Gives the middle of the object's content bounds, the point that taps aim at. A missing object
// and one that is not effectively visible both give false, and x and y are then left unset, so
// read them only after true.
bool Driver::centreOf(const std::string& name, double& x, double& y) {
    auto obj = e_.stage->find(name, true);
    if (!obj || !obj->effectivelyVisible()) return false;
    Bounds b = obj->contentBounds();
    x = b.cx();
    y = b.cy();
    return true;
}

int Driver::runFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "crownhex-drive: cannot read script %s\n", path.c_str());
        // An unreadable script shares code 2 with a bad line, which keeps 1 for expectations that
        // did not hold.
        return 2;
    }
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return runLines(lines, path);
}

int Driver::runLines(const std::vector<std::string>& lines, const std::string& source) {
    for (size_t i = 0; i < lines.size(); ++i) {
        // The index counts from 0 but messages count lines from 1. Later lines are not run after a
        // failure, since they usually build on the state the earlier ones left.
        int rc = runLine(lines[i], int(i) + 1, source);
        if (rc != 0) return rc;
    }
    return 0;
}

// Blank lines and lines starting with # succeed without doing anything. Otherwise the first word
// picks the branch and the trimmed remainder, inner spaces included, is its argument, so names and
// log texts may hold several words.
int Driver::runLine(const std::string& raw, int number, const std::string& source) {
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') return 0;
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    std::string rest;
    std::getline(in, rest);
    rest = trim(rest);
    // For a well-formed line whose outcome was wrong: prints the place and the reason and yields
    // code 1.
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "%s:%d: %s\n  failed: %s\n", source.c_str(), number, line.c_str(), why.c_str());
        return 1;
    };
    // For a line that cannot be carried out as written: same layout, but code 2.
    auto bad = [&](const std::string& why) {
        std::fprintf(stderr, "%s:%d: %s\n  bad line: %s\n", source.c_str(), number, line.c_str(),
                     why.c_str());
        return 2;
    };
    // Collects the numbers in the argument and demands exactly n of them: "tap-at 10" and "tap-at
    // 10 20 30" are both refused. The vector is appended to, so pass an empty one.
    auto nums = [&](int n, std::vector<double>& out) {
        std::istringstream a(rest);
        double v;
        while (a >> v) out.push_back(v);
        return int(out.size()) == n;
    };
    if (cmd == "frames") {
        std::vector<double> v;
        if (!nums(1, v) || v[0] < 0) return bad("frames takes a count");
        // The fraction is dropped: 2.9 steps two frames, and 0 is accepted and steps none.
        frames(int(v[0]));
    } else if (cmd == "wait") {
        std::vector<double> v;
        if (!nums(1, v) || v[0] < 0) return bad("wait takes milliseconds");
        // The end is fixed before the first step. Whole frames are stepped until the timer reaches
        // it, so the wait may run slightly over, and "wait 0" steps nothing.
        const int64_t until = e_.getTimer() + int64_t(v[0]);
        while (e_.getTimer() < until) e_.step();
    } else if (cmd == "wait-visible" || cmd == "wait-log") {
        // A match server answers in real time while the frames run on the fake clock: step frames,
        // letting real time pass between them, until the answer shows (at most 20 s of real time).
        if (rest.empty()) return bad(cmd + " takes a " + (cmd == "wait-log" ? "text" : "name"));
        const bool forLog = cmd == "wait-log";
        // One test serves both commands. It runs before the first sleep, so a condition that
        // already holds costs no frame.
        auto holds = [&] {
            double x, y;
            return forLog ? e_.log.contains(rest) : centreOf(rest, x, y);
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!holds()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return fail(forLog ? "no log line held \"" + rest + "\" within 20 s"
                                   : "\"" + rest + "\" did not show within 20 s");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            e_.step();
        }
    } else if (cmd == "tap") {
        if (rest.empty()) return bad("tap takes a name");
        double x, y;
        // The centre is looked up once, so press and release land on the same point even if the
        // object moves in between.
        if (!centreOf(rest, x, y)) return fail("no visible object named \"" + rest + "\"");
        e_.queueMouse(x, y);
        // Press and release are each followed by their own frame, so the game runs a frame with
        // the finger down.
        e_.queueTouch(TouchEvent::Phase::Began, x, y);
        frames(1);
        e_.queueTouch(TouchEvent::Phase::Ended, x, y);
        frames(1);
    } else if (cmd == "tap-at") {
        std::vector<double> v;
        if (!nums(2, v)) return bad("tap-at takes X Y");
        e_.queueMouse(v[0], v[1]);
        e_.queueTouch(TouchEvent::Phase::Began, v[0], v[1]);
        frames(1);
        e_.queueTouch(TouchEvent::Phase::Ended, v[0], v[1]);
        frames(1);
    } else if (cmd == "drag") {
        std::vector<double> v;
        if (!nums(4, v)) return bad("drag takes X1 Y1 X2 Y2");
        e_.queueTouch(TouchEvent::Phase::Began, v[0], v[1]);
        frames(1);
        // Six even moves, each with its own frame, follow the press. The last has k = 1 and lands
        // exactly on the end point: from x 0 to 60 they are 10, 20, 30, 40, 50, 60. With press and
        // release a drag takes eight frames.
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            const double k = double(i) / steps;
            e_.queueTouch(TouchEvent::Phase::Moved, v[0] + (v[2] - v[0]) * k, v[1] + (v[3] - v[1]) * k);
            e_.queueMouse(v[0] + (v[2] - v[0]) * k, v[1] + (v[3] - v[1]) * k, true);
            frames(1);
        }
        e_.queueTouch(TouchEvent::Phase::Ended, v[2], v[3]);
        frames(1);
    } else if (cmd == "move") {
        std::vector<double> v;
        if (!nums(2, v)) return bad("move takes X Y");
        e_.queueMouse(v[0], v[1]);
        // This move comes without a Began, unlike the ones in a drag.
        e_.queueTouch(TouchEvent::Phase::Moved, v[0], v[1]);
        frames(1);
    } else if (cmd == "wheel") {
        std::vector<double> v;
        if (!nums(3, v)) return bad("wheel takes X Y NOTCHES");
        e_.queueWheel(v[0], v[1], v[2]);
        frames(1);
    } else if (cmd == "key") {
        if (rest.empty()) return bad("key takes a key name");
        // Down and Up get separate frames, as with a tap.
        e_.queueKey(rest, KeyEvent::Phase::Down);
        frames(1);
        e_.queueKey(rest, KeyEvent::Phase::Up);
        frames(1);
    } else if (cmd == "resize") {
        std::vector<double> v;
        if (!nums(2, v)) return bad("resize takes W H");
        e_.queueResize(int(v[0]), int(v[1]));
        frames(1);
    } else if (cmd == "suspend" || cmd == "resume") {
        e_.queueSystem(cmd == "suspend" ? SystemEvent::Type::ApplicationSuspend
                                        : SystemEvent::Type::ApplicationResume);
        frames(1);
    } else if (cmd == "scene") {
        // Switches straight to a scene, as a show function would after its fade.
        if (rest.empty()) return bad("scene takes a scene name");
        // The name is captured by value because the callback may run in a later frame, when this
        // call's locals are gone.
        m_.show_fade_gfx([this, rest] { m_.director.changeScene(rest); });
        // A fixed 800 ms on the engine's timer, with no check that the scene came up; follow with
        // expect-scene to be sure of it.
        const int64_t until = e_.getTimer() + 800;
        while (e_.getTimer() < until) e_.step();
    } else if (cmd == "shot") {
        if (rest.empty()) return bad("shot takes a file name");
        // The name is joined to the output folder, which must exist by now.
        if (!e_.screenshot(out_ + "/" + rest)) return fail("screenshot not written");
    } else if (cmd == "dump") {
        dump();
    } else if (cmd == "expect-scene") {
        if (rest.empty()) return bad("expect-scene takes a name");
        if (m_.director.currentName() != rest) return fail("scene is \"" + m_.director.currentName() + "\"");
    } else if (cmd == "expect-log") {
        if (rest.empty()) return bad("expect-log takes a text");
        if (!e_.log.contains(rest)) return fail("no log line holds \"" + rest + "\"");
    } else if (cmd == "expect-no-log") {
        if (rest.empty()) return bad("expect-no-log takes a text");
        if (e_.log.contains(rest)) return fail("a log line holds \"" + rest + "\"");
    } else if (cmd == "expect-visible") {
        if (rest.empty()) return bad("expect-visible takes a name");
        double x, y;
        if (!centreOf(rest, x, y)) return fail("no visible object named \"" + rest + "\"");
    } else if (cmd == "expect-hidden") {
        if (rest.empty()) return bad("expect-hidden takes a name");
        double x, y;
        // An object that does not exist counts as hidden, so this also holds for a name that is
        // nowhere on the stage.
        if (centreOf(rest, x, y)) return fail("\"" + rest + "\" is visible");
    } else if (cmd == "expect-text" || cmd == "expect-text-part") {
        // expect-text NAME TEXT: the named text object shows exactly TEXT (-part: TEXT within it)
        std::istringstream a(rest);
        std::string name;
        // The name ends at the first space, so only objects with one-word names can be checked
        // here.
        a >> name;
        std::string want;
        std::getline(a, want);
        want = trim(want);
        // Visibility is not asked for: the text of a hidden object can be checked as well.
        auto t = as<Text>(e_.stage->find(name));
        if (!t) return fail("no text named \"" + name + "\"");
        const bool part = cmd == "expect-text-part";
        // The whole-text form is an exact comparison, so with no TEXT given it demands an empty
        // text; the part form then matches whatever is shown.
        if (part ? t->text.find(want) == std::string::npos : t->text != want)
            return fail("text is \"" + t->text + "\"");
    } else if (cmd == "write-doc") {
        // write-doc NAME TEXT: a documents file the game will find (a profile, a settings file)
        std::istringstream a(rest);
        std::string name;
        a >> name;
        std::string text;
        std::getline(a, text);
        text = trim(text);
        // A slash would point into another folder, so it makes the line bad. An empty text is
        // allowed.
        if (name.empty() || name.find('/') != std::string::npos)
            return bad("write-doc takes a file name and a text");
        std::string error;
        if (!e_.files.writeDoc(name, text, &error)) return fail("cannot write " + name + ": " + error);
    } else if (cmd == "expect-file") {
        if (rest.empty()) return bad("expect-file takes a name");
        if (!e_.files.docExists(rest)) return fail("no file " + e_.files.docPath(rest));
    } else {
        // A mistyped command stops the script instead of being skipped.
        return bad("unknown command \"" + cmd + "\"");
    }
    return 0;
}

}  // namespace ch
