#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ch {

// Checks a decoded profile in place against the shapes the game relies on. A member of the wrong
// type, or nested deeper than any profile ever is, is removed and named in `dropped`
// ("1.money: wrong type"); everything else, members this build doesn't know included, stays.
// `obj` must be an object.
void checkProfile(nlohmann::json& obj, std::vector<std::string>& dropped);

// A number as the profile stores it: whole values as integers so the file reads "100", not "100.0".
nlohmann::json profileNumber(double v);

// True for a finite JSON number.
bool isProfileNumber(const nlohmann::json& v);

// Reads a mission id as a number the way the data is read; nullopt when it isn't one.
std::optional<double> missionIdNumber(const std::string& id);

}  // namespace ch
