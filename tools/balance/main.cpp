// crownhex-balance [--data FILE]: the bought stack against the single opponent, printed.
// Exit 0 when the duel ends (a side dead or a stalemate), 1 when the data can't make a duel,
// 2 on a bad command line or an unreadable file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "game/rules/BattleTest.h"
#include "game/rules/GameData.h"
#include "game/rules/QuarnXml.h"

int main(int argc, char** argv) {
    std::string path = std::string(CROWNHEX_RES_DIR) + "/data/data.xml";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) {
            path = argv[++i];
        } else {
            std::cerr << "usage: crownhex-balance [--data FILE]\n";
            return 2;
        }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "balance: can't read " << path << "\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const ch::XmlParseResult parsed = ch::XmlParser::parseXmlText(text.str());
    if (!parsed.ok() || !parsed.node) {
        std::cerr << "balance: " << path
                  << " is not a data file: " << (parsed.ok() ? "no element" : parsed.error) << "\n";
        return 2;
    }
    const ch::XmlNodePtr units = ch::GameData::get_xml_by_cname(parsed.node, "units");
    if (!units) {
        std::cerr << "balance: " << path << " has no units table\n";
        return 1;
    }
    ch::BattleTest duel(units);
    const ch::DuelOutcome outcome = duel.run();
    const bool ok = outcome.end == ch::DuelEnd::Dead || outcome.end == ch::DuelEnd::Stalemate;
    for (const std::string& line : outcome.lines) (ok ? std::cout : std::cerr) << line << "\n";
    return ok ? 0 : 1;
}
