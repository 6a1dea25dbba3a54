#pragma once
#include <functional>
#include <string>

namespace ch {

class Files;
class Log;

// The desktop build's online identity: an id made once per install and kept in the documents
// folder, so every install has a rating of its own, and a nick taken from the system's user.
struct DesktopIdentity {
    std::string userId;
    std::string nick;
};

namespace identity {

inline constexpr const char* kFile = "identity";
inline constexpr size_t kIdDigits = 17;
inline constexpr const char* kFallbackNick = "Player";

// kIdDigits decimal digits, the first not 0; draw(n) gives a number in 0..n-1.
std::string newId(const std::function<unsigned(unsigned)>& draw);
bool validId(const std::string& id);
// The user name as the match server keeps a nick: no ":", ";" or control characters, a "?" for
// each byte of broken UTF-8, cut on a character's edge to the server's width and length;
// kFallbackNick when nothing visible is left.
std::string nickFrom(const std::string& userName);
// The name of the user running the game ($USER, $LOGNAME, else the user database), or "".
std::string systemUserName();

// Reads the install's id, or makes and keeps a new one (the log says why). Never fails: an id
// that cannot be kept still serves this run.
DesktopIdentity load(const Files& files, Log& log, const std::string& userName,
                     const std::function<unsigned(unsigned)>& draw);
// The same with the system's user name and a draw from the system's entropy source.
DesktopIdentity load(const Files& files, Log& log);

}  // namespace identity
}  // namespace ch
