#pragma once
#include <string>
#include <vector>

namespace ch {

class Engine;
class Main;

// Runs a script of taps, keys, waits, screenshots and expectations against the headless game.
class Driver {
public:
    Driver(Engine& e, Main& m, std::string outDir) : e_(e), m_(m), out_(std::move(outDir)) {}
    // 0: every line ran and every expectation held; 1: an expectation failed; 2: a bad line.
    int runFile(const std::string& path);
    int runLines(const std::vector<std::string>& lines, const std::string& source);

private:
    int runLine(const std::string& line, int number, const std::string& source);
    void frames(int n);
    bool centreOf(const std::string& name, double& x, double& y);
    void dump();
    Engine& e_;
    Main& m_;
    std::string out_;
};

}  // namespace ch
