#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/rules/QuarnXml.h"
#include "game/rules/Records.h"

namespace ch {

class Log;

// Text to number the forgiving way the data is read: surrounding blanks allowed, nullopt when
// the text is no number.
std::optional<double> toNumber(const std::string& text);

// Lookups over the game-data tree (data/data.xml). All read-only; each returns the first match
// in document order, or null.
class GameData {
  public:
    explicit GameData(Log& log, XmlNodePtr root = nullptr) : log_(log), root_(std::move(root)) {}

    void setRoot(XmlNodePtr root) { root_ = std::move(root); }
    const XmlNodePtr& root() const { return root_; }

    // First child of node named tag (null for a null node).
    static XmlNodePtr get_xml_by_cname(const XmlNodePtr& node, const std::string& tag);
    // First child of node whose attribute attr equals value as text ("01" is not "1").
    static XmlNodePtr get_xml_by_attr(const XmlNodePtr& node, const std::string& attr,
                                      const std::string& value);

    // The missions section of race (compared as text).
    XmlNodePtr get_missions_xml(const std::string& race) const;
    // The race section of type (compared as text).
    XmlNodePtr getRaceXml(const std::string& type) const;
    // The race section of a unit id: type read as a number equals the id's second character.
    XmlNodePtr getRacesXml(const std::string& unitId) const;
    // The unit type of that id from its own race section; nullopt when that section lacks it.
    std::optional<UnitRecord> getUnit(const std::string& unitId) const;

    // Background picture index 1..6 of a battle: the frame of mission missionId of race. Every
    // kind of battle asks with the last campaign mission id, which the race may not have (the
    // overlord has no tutorial): a missing mission or frame gives background 1.
    int battleBackground(const std::string& race, const std::string& missionId) const;

  private:
    XmlNodePtr findSection(const std::string& tag, const std::string& type) const;

    Log& log_;
    XmlNodePtr root_;
};

}  // namespace ch
