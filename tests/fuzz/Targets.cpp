/*
 * Feeds raw fuzz bytes to the readers of the game's files, to both ends of the network code and to
 * the referee, and aborts through check() when a rule they must keep is broken. A runner picks its
 * target by name from one table and calls it with the bytes. Costly things such as the listening
 * socket, the lobby's game and the match server are function-local statics, so their state carries
 * over from one input to the next. Inputs that write files share one folder per process, which has
 * to be emptied before each of them.
 */
#include "tests/fuzz/Targets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Texture.h"
#include "game/rules/ItemAnima.h"
#include "game/frontend/ScreenMultiplayer.h"
#include "game/shell/ClientLib.h"
#include "game/shell/Main.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileCheck.h"
#include "game/shell/QuarnLang.h"
#include "game/shell/QuarnSounds.h"
#include "game/rules/QuarnXml.h"
#include "tools/matchserver/MatchServer.h"
#include "tools/matchserver/Ratings.h"
#include "tools/matchserver/Referee.h"
#include "tests/unit/net/DuelScript.h"

namespace ch::fuzz {

namespace {

namespace fs = std::filesystem;

// Copies by length, so zero bytes inside the input survive and no terminator is needed.
std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

void removeDocs();

// A documents folder of this process, emptied for each input that writes files; it goes when the
// process ends (registered once the path is made, so that it outlives the call).
const fs::path& docsDir() {
    // The process id in the name keeps fuzzers running side by side from emptying each other's
    // folder.
    static const fs::path dir = fs::temp_directory_path() / ("crownhex-fuzz-" + std::to_string(::getpid()));
    static const bool cleanup = (std::atexit(removeDocs), true);
    (void)cleanup;
    return dir;
}
void removeDocs() {
    std::error_code ec;
    fs::remove_all(docsDir(), ec);
}
// With the error_code overloads a failed removal or creation does not throw, so a file system
// hiccup is not taken for a finding.
void freshDocs() {
    std::error_code ec;
    fs::remove_all(docsDir(), ec);
    fs::create_directories(docsDir(), ec);
}

// Port 0 makes bind pick a free port, which the caller then has to read back with getsockname.
sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// ---- readers of the game's own files

void xmlReader(const uint8_t* data, size_t size) {
    const std::string s = text(data, size);
    XmlParseResult r = XmlParser::parseXmlText(s);
    // rfind with position 0 is a "starts with" test: a failed parse must carry an error that
    // begins with this prefix.
    check(r.ok() || r.error.rfind("XmlParser:", 0) == 0, "xml error without its prefix");
    // The results of these two calls are dropped; what counts is that they return on arbitrary
    // text.
    XmlParser::parseArgs(s);
    XmlParser::fromXmlString(s);
}

void frameTables(const uint8_t* data, size_t size) {
    const std::string s = text(data, size);
    ImageSheet sheet;
    std::string error;
    // Frame numbers start at 1, so a table of 3 frames must answer for 1, 2 and 3.
    if (parseFrameTable(s, sheet, &error))
        for (size_t i = 1; i <= sheet.frames.size(); ++i)
            check(sheet.frame(int(i)) != nullptr, "frame lookup");
    readFrameTable(s, &error);
}

// The first byte picks the reader: the profile check, the whole profile load, the sound or the
// language settings.
void profileAndSettings(const uint8_t* data, size_t size) {
    // Without a first byte there is no reader to pick, and size - 1 would wrap round to a huge
    // length.
    if (size == 0) return;
    const std::string s = text(data + 1, size - 1);
    // A first byte of 6 gives 6 % 4 = 2, the sound settings, with the rest of the input as the
    // file's text.
    switch (data[0] % 4) {
        case 0: {
            auto decoded = Profile::decodeProfile(s);
            if (!decoded) return;
            // What the check lets through passes it again unchanged.
            nlohmann::json again = *decoded;
            std::vector<std::string> dropped;
            // Works on the copy, since the check may change what it is given; the comparison needs
            // the first result untouched.
            checkProfile(again, dropped);
            check(dropped.empty() && again == *decoded, "profile check is not stable");
            // The replace handler substitutes invalid UTF-8, where the default one would throw on
            // a string with broken bytes.
            decoded->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
        case 1: {
            freshDocs();
            Log log;
            log.setEcho(false);
            Files files(docsDir().string(), resDir());
            // The input goes through a real file, so that loadSlot below reads it from disk under
            // the slot's own name.
            Files::writeFileAtomic(files.docPath("save1"), s);
            std::string race = "1", save = "save1";
            bool no = false;
            Profile p(files, log, ProfileState{race, save, no, no, no});
            p.loadSlot("save1");
            p.login_obj_get_item_count("money");
            p.login_obj_get_army();
            p.getSkillValue("attack");
            p.saveData();
            return;
        }
        case 2: {
            static EngineConfig ec = [] {
                EngineConfig c;
                c.echoLog = false;
                c.docsDir = docsDir().string();
                c.resDir = resDir();
                return c;
            }();
            freshDocs();
            Engine e(ec);
            // Has to come before the sounds are made: nothing is called on them afterwards, so
            // their constructor is the one chance to read the file.
            Files::writeFileAtomic(e.files.docPath(QuarnSounds::kSettingsFile), s);
            QuarnSounds sounds(e, "windows");
            return;
        }
        default: {
            freshDocs();
            Log log;
            log.setEcho(false);
            Files files(docsDir().string(), resDir());
            Files::writeFileAtomic(files.docPath(QuarnLang::kSettingsFile), s);
            XmlParser xml(log, files, [](const std::string&) {});
            QuarnLang lang(log, files, xml);
            lang.loadSettings("en");
            return;
        }
    }
}

// ---- the network

// Bytes from a server arrive at the game's connection in pieces cut where the input says.
void tcpFraming(const uint8_t* data, size_t size) {
    // Opened on the first input and kept for the whole process; later inputs connect to the same
    // port.
    static int listener = [] {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = loopback(0);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 16);
        return fd;
    }();
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &len);
    Log log;
    log.setEcho(false);
    ClientSettings settings;
    settings.maxMessageBytes = 512;  // small limits, so the input reaches them
    settings.maxReadBytesPerPoll = 700;
    size_t delivered = 0;
    // ";" ends a message on the wire, so the callback must get neither the ";" itself nor an empty
    // message, and nothing over maxMessageBytes.
    Connection conn(log, settings, "127.0.0.1", ntohs(bound.sin_port), [&](const std::string& m) {
        check(m.find(';') == std::string::npos && !m.empty(), "a delivered message holds its end");
        check(m.size() <= 512, "a delivered message is over the limit");
        ++delivered;
    });
    if (!conn.start()) return;
    // Waits up to a second for the connection to arrive, so that accept below cannot block for
    // good; without one the input is skipped.
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 1000) != 1) return;
    const int peer = ::accept(listener, nullptr, nullptr);
    if (peer < 0) return;
    size_t at = 0;
    while (at < size) {
        // The piece's first byte sets its length: 100 gives 1 + 100 % 97 = 4 bytes. The added 1
        // keeps the loop moving, and min stops the last piece at the end of the input.
        const size_t piece = std::min<size_t>(size - at, 1 + data[at] % 97);
        ::send(peer, data + at, piece, MSG_NOSIGNAL);
        at += piece;
        // Polling after each piece makes the connection join messages that were cut in the middle.
        conn.poll();
    }
    ::close(peer);
    // Gives the connection a bounded number of polls to read what is left and notice that the peer
    // has closed.
    for (int i = 0; i < 20 && conn.isActive(); ++i) conn.poll();
    // Sending after the peer is gone must be survivable too.
    conn.send("v1");
}

// The lobby scene reads whatever the match server says; each ";" ends one message.
void lobbyMessages(const uint8_t* data, size_t size) {
    struct Game {
        Game() {
            EngineConfig ec;
            ec.echoLog = false;
            // Outside the folder freshDocs() empties, because this game lives on across inputs.
            ec.docsDir = docsDir().string() + "-lobby";
            ec.resDir = resDir();
            engine = std::make_unique<Engine>(ec);
            BuildConfig bc;
            bc.build = "android";
            game = std::make_unique<Main>(*engine, bc);
            // Nothing listens there: the lobby's own connect is refused at once.
            int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = loopback(0);
            ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
            socklen_t len = sizeof a;
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
            // The socket is bound but not listening; holding it open keeps the port taken, so no
            // other program can start to answer there.
            dead = fd;
            game->clientLib.settings().host = "127.0.0.1";
            game->clientLib.settings().port = ntohs(a.sin_port);
            registerScenes(game->director);
            game->start();
            wait(800);
        }
        void wait(int ms) {
            // Counts on the engine's clock, not the wall clock, so the loop ends once enough steps
            // have moved that clock on.
            const int64_t until = engine->getTimer() + ms;
            while (engine->getTimer() < until) engine->step();
        }
        void open() {
            game->director.changeScene("ScreenMultiplayer");
            wait(50);
        }
        // Declared before the game, and so destroyed after it: the game is built on this engine.
        std::unique_ptr<Engine> engine;
        std::unique_ptr<Main> game;
        int dead = -1;
        int uses = 0;
    };
    static Game g;
    // Opens the lobby on inputs 1, 201, 401 and so on; those in between meet whatever state the
    // earlier ones left.
    if (g.uses++ % 200 == 0) g.open();
    std::string msg;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == ';') {
            // An empty message is not delivered, yet its ";" still costs a frame: "a;;b" delivers
            // "a", steps twice, then delivers "b" after the loop.
            if (!msg.empty()) g.game->callbackServer(msg);
            msg.clear();
            g.engine->step();
        } else {
            msg += static_cast<char>(data[i]);
        }
    }
    if (!msg.empty()) g.game->callbackServer(msg);
    g.engine->step();
    // The engine outlives the input, so lines left in its log would pile up over a long run.
    g.engine->log.clear();
}

// Three clients share one server. A byte's top two bits name the client (3: send what is gathered
// and let the server take a step), the rest a character of the protocol's alphabet.
constexpr char kAlphabet[] =
    "v1ilnckqwbpudorhafty;:+-023456789xgs_@. \n\xff\xc3\xa9\x01"
    "ABCDEFGHIJKLMNOPQRS";
void matchServerMessages(const uint8_t* data, size_t size) {
    static Log log = [] {
        Log l;
        l.setEcho(false);
        l.setKeep(false);
        return l;
    }();
    static Random random(1);
    static MatchServer* server = [] {
        MatchServerSettings s;
        // The system chooses the port; the clients below ask the server for it.
        s.port = 0;
        s.maxMessageBytes = 256;
        s.maxMessagesPerStep = 8;
        s.maxPerAddress = 0;  // every input connects anew from 127.0.0.1
        s.connectsPerMinute = 0;
        auto* m = new MatchServer(log, random, s);
        if (!m->listen()) std::abort();
        return m;
    }();
    int fds[3];
    for (int& fd : fds) {
        // One thread plays both ends: the kernel completes a loopback connect from the listen
        // queue, before the server has accepted it.
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = loopback(server->port());
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    server->step(0);
    std::string pending[3];
    for (size_t i = 0; i < size; ++i) {
        // Byte 0x41 gives client 1 and character index 1; 0xC0 and above give 3, the signal to
        // send.
        const int who = data[i] >> 6;
        if (who == 3) {
            for (int k = 0; k < 3; ++k) {
                // MSG_NOSIGNAL matters because the server may have dropped this client: the send
                // then returns an error instead of raising SIGPIPE.
                if (!pending[k].empty()) ::send(fds[k], pending[k].data(), pending[k].size(), MSG_NOSIGNAL);
                pending[k].clear();
            }
            server->step(0);
            continue;
        }
        // The alphabet has 64 characters, so six bits reach all of them; sizeof minus 1 leaves out
        // the closing zero.
        pending[who] += kAlphabet[(data[i] & 0x3F) % (sizeof kAlphabet - 1)];
    }
    for (int k = 0; k < 3; ++k)
        if (!pending[k].empty()) ::send(fds[k], pending[k].data(), pending[k].size(), MSG_NOSIGNAL);
    // One step handles a limited number of messages, so a long last batch may need several.
    for (int i = 0; i < 3; ++i) server->step(0);
    for (int fd : fds) ::close(fd);
    // The server learns of the closed sockets only while stepping; the loop stops as soon as the
    // last client is gone.
    for (int i = 0; i < 50 && server->clientCount() > 0; ++i) server->step(1);
    check(server->clientCount() == 0, "a closed client stays");
    // The next input uses the same server, so a match left over here would leak into it.
    check(server->matchCount() == 0, "a match outlives its players");
}

// The ratings file: what is read is written compact and reads back the same.
void ratingsFile(const uint8_t* data, size_t size) {
    Log log;
    log.setEcho(false);
    Ratings r(log, "");
    if (!r.loadText(text(data, size))) return;
    const std::string out = r.text();
    Ratings back(log, "");
    // Starts at 1 so that the check also fails if loadText does not set it.
    size_t skipped = 1;
    check(back.loadText(out, &skipped) && skipped == 0, "a written ratings file does not read back");
    check(back.size() == r.size() && back.text() == out, "ratings change on a round trip");
    r.top(10);
}

// The server's referee: any battle messages from either side, after a fair start or none, by the
// old rules or on a copy of the duel played by the game data. The first byte picks those (its low
// bit the start, the next the copy); then each ";"-ended piece is a message, its first byte's low
// bit the side.
void refereeMessages(const uint8_t* data, size_t size) {
    if (size == 0) return;
    // Declared before the referee, which gets a bare pointer to it, so the rules are destroyed
    // last.
    std::unique_ptr<DuelRules> rules;
    if (data[0] & 2) {
        std::string why;
        rules = DuelRules::load(resDir(), &why);
        check(rules != nullptr, "the game data does not load");
    }
    Referee ref(Referee::Settings{}, rules.get());
    // open() must return true exactly when rules were passed in.
    check(ref.open(1, 0) == (rules != nullptr), "a duel followed by the wrong rules");
    // The referee's time is made up here and moves 100 per message, so the same input gives the
    // same verdicts on any machine.
    int64_t now = 0;
    if (data[0] & 1)
        for (const auto& [side, m] : rules ? nettest::evenStart() : nettest::fairStart())
            check(ref.message(1, side, m, now).relay, "a fair start is refused");
    std::string msg;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] != ';') {
            msg += static_cast<char>(data[i]);
            continue;
        }
        // A piece needs the side byte and at least one byte of message; shorter ones are dropped.
        if (msg.size() >= 2) {
            // "3ab;" sends "ab" from side r, since '3' is 0x33 and odd; "2ab;" sends it from side
            // l.
            const char side = (static_cast<unsigned char>(msg[0]) & 1) ? 'r' : 'l';
            const Referee::Verdict v = ref.message(1, side, msg.substr(1), now += 100);
            check(v.relay || !v.why.empty(), "a refusal without a reason");
        }
        msg.clear();
        // Asked after every piece, even a dropped one: at most one side may hold a win at any
        // time.
        check(!(ref.winStands(1, 'l') && ref.winStands(1, 'r')), "both sides won");
    }
    // Asks about a stall at a time far past the last message; bytes after the last ";" have not
    // been sent.
    ref.stalled(now + 1000000);
    ref.close(1);
    check(ref.openCount() == 0, "a closed duel stays");
}

}  // namespace

const std::vector<Target>& targets() {
    // The names here are what find() compares, so renaming one breaks a build that asks for the
    // old name.
    static const std::vector<Target> all = {
        {"xml", xmlReader},       {"profile", profileAndSettings}, {"frametable", frameTables},
        {"tcp", tcpFraming},      {"lobby", lobbyMessages},        {"matchserver", matchServerMessages},
        {"ratings", ratingsFile}, {"battle", battleMessages},       {"referee", refereeMessages},
        {"record", battleRecords},
    };
    return all;
}

std::string resDir() {
    const char* env = std::getenv("CROWNHEX_RES");
    // An unset and an empty variable both fall back to the folder compiled in.
    return env && *env ? env : CROWNHEX_RES_DIR;
}

void check(bool ok, std::string_view what) {
    if (!ok) {
        // A string_view need not end in a zero, so the length is passed as the precision.
        std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
        // Aborting is what makes libFuzzer report the input as a crash and keep it.
        std::abort();
    }
}

// The pointer leads into the static table and stays valid; an unknown name gives null, which the
// caller must handle.
const Target* find(const std::string& name) {
    for (const Target& t : targets())
        if (name == t.name) return &t;
    return nullptr;
}

}  // namespace ch::fuzz
