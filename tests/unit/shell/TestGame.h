/*
 * Wraps an engine and a game in one object so that a test can start the game, feed it input and
 * look at its state between frames. Time moves only when engine->step() runs, so the input helpers
 * queue an event and then step, and the waits count engine time, not wall time.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "game/shell/Main.h"

namespace ch::test {

// A headless game with its own fresh documents folder.
struct TestGame {
    explicit TestGame(const std::string& build = "windows", int w = 1280, int h = 720, bool debug = false) {
        // The process id keeps parallel test runs apart, the counter the games within one run.
        docs = std::filesystem::temp_directory_path() /
               ("crownhex-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        // Process ids come round again, so a leftover folder could bear this name and bring old
        // files along.
        std::filesystem::remove_all(docs);
        EngineConfig ec;
        ec.width = w;
        ec.height = h;
        ec.echoLog = false;
        ec.docsDir = docs.string();
        ec.resDir = CROWNHEX_RES_DIR;
        engine = std::make_unique<Engine>(ec);
        BuildConfig bc;
        bc.build = build;
        bc.debug = debug;
        // The game is built but not started: a test calls start() itself, after registering its
        // scenes.
        game = std::make_unique<Main>(*engine, bc);
    }
    ~TestGame() {
        // Main was built on a reference to the engine, so it goes first, and the folder after
        // both.
        game.reset();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(docs, ec);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step();
    }
    // Input as a finger gives it, one frame per phase.
    static std::pair<double, double> centreOf(const DisplayObject& o) {
        Bounds b = o.contentBounds();
        return {b.cx(), b.cy()};
    }
    void touch(TouchEvent::Phase phase, double x, double y) {
        engine->queueTouch(phase, x, y);
        frames(1);
    }
    void tapAt(double x, double y) {
        touch(TouchEvent::Phase::Began, x, y);
        touch(TouchEvent::Phase::Ended, x, y);
    }
    void tap(const DisplayObject& o) {
        auto [x, y] = centreOf(o);
        tapAt(x, y);
    }
    // A key pressed and let go, one frame each.
    void key(const std::string& name) {
        engine->queueKey(name, KeyEvent::Phase::Down);
        frames(1);
        engine->queueKey(name, KeyEvent::Phase::Up);
        frames(1);
    }
    // Frames until pred holds, at most limitFrames; true when it did.
    template <class Pred>
    bool until(Pred pred, int limitFrames = 1500) {
        for (int i = 0; i < limitFrames; ++i) {
            if (pred()) return true;
            frames(1);
        }
        // One last look, so a change made by the final frame still counts.
        return pred();
    }
    void waitMs(int ms) {
        const int64_t until = engine->getTimer() + ms;
        while (engine->getTimer() < until) engine->step();
    }
    static int& counter() {
        static int c = 0;  // only makes folder names unique
        return c;
    }
    std::filesystem::path docs;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Main> game;
};

}  // namespace ch::test
