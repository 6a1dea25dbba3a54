/*
 * Settles who the player is online: a nick cleaned from the system user name on each load, and an
 * id read back from a kept document. Only when that document is absent, unreadable or fails the
 * check is an id drawn, logged and written over it. The random draw and user name are passed in,
 * so the logic itself is repeatable.
 */
#include "game/shell/DesktopIdentity.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "tools/matchserver/Limits.h"
#include "tools/matchserver/MatchServer.h"

namespace ch::identity {

std::string newId(const std::function<unsigned(unsigned)>& draw) {
    // draw(9) gives 0..8, so the first digit is '1'..'9', as validId demands.
    std::string id(1, char('1' + draw(9)));
    while (id.size() < kIdDigits) id += char('0' + draw(10));
    return id;
}

bool validId(const std::string& id) {
    if (id.size() != kIdDigits || id[0] == '0') return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string nickFrom(const std::string& userName) {
    const MatchServerSettings server;
    std::string nick = cleanNickText(userName, server.maxNickBytes, server.maxNickColumns);
    return nick.empty() ? std::string(kFallbackNick) : nick;
}

std::string systemUserName() {
    // The session's own word first, then the user database.
    for (const char* var : {"USER", "LOGNAME"})
        if (const char* v = std::getenv(var); v && *v) return v;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no figure; 16384 bytes are used then.
    std::vector<char> buf(size > 0 ? size_t(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    // A user without an entry still returns 0, with found left null. pw_name points into buf, so
    // it is copied out on return.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return found->pw_name;
    return "";
}

DesktopIdentity load(const Files& files, Log& log, const std::string& userName,
                     const std::function<unsigned(unsigned)>& draw) {
    DesktopIdentity out;
    out.nick = nickFrom(userName);
    std::string why;
    if (!files.docExists(kFile)) {
        why = "none kept yet";
    } else {
        std::string error;
        auto text = files.readDoc(kFile, &error);
        if (!text) {
            why = "unreadable (" + error + ")";
        } else {
            // The id is written with a newline; left on, 17 digits would count as 18 and fail
            // validId.
            std::string id = *text;
            while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
            if (validId(id)) {
                out.userId = id;
                return out;
            }
            why = text->empty() ? "the file is empty" : "the file is damaged";
        }
    }
    out.userId = newId(draw);
    log.line(std::string("Identity(") + kFile + "): " + why + ", a new one is made");
    std::string error;
    if (!files.writeDoc(kFile, out.userId + "\n", &error))
        log.line(std::string("Identity(") + kFile + "): cannot keep it (" + error + "); it serves this run only");
    return out;
}

DesktopIdentity load(const Files& files, Log& log) {
    std::random_device device;
    return load(files, log, systemUserName(), [&device](unsigned n) {
        // Both bounds are inclusive, hence n - 1: draw(10) gives 0..9. n must not be 0, which
        // would wrap.
        return std::uniform_int_distribution<unsigned>(0, n - 1)(device);
    });
}

}  // namespace ch::identity
