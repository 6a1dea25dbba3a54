/*
 * Carries data between the hub, the profile and the battle rules. Before a battle, battleSetupFrom
 * copies the mode, hero numbers and spell values into a BattleSetup; afterwards recordBattleEnd
 * uses that same setup with the result to update the profile. The setup's kind decides most of
 * what is written back, so both ends must see the same one.
 */
#include "game/battle/BattleLink.h"

#include "game/shell/Main.h"
#include "game/shell/Profile.h"

namespace ch {

BattleSetup battleSetupFrom(Main& main, bool versusComputer) {
    BattleSetup s;
    // The flags are tried in this order, so multiplayer wins over hot-seat and hot-seat over
    // survival; with none set it is a campaign battle.
    if (main.options_multiplayer)
        s.kind = versusComputer ? BattleKind::NetworkComputer : BattleKind::NetworkHuman;
    else if (main.options_hotseat)
        s.kind = BattleKind::Hotseat;
    else if (main.options_survival)
        s.kind = BattleKind::Survival;
    else
        s.kind = BattleKind::Campaign;
    s.race = main.race;
    // A mission id that is not a number becomes 0, and recordBattleEnd stores no record for
    // mission 0.
    s.missionNumber = static_cast<int>(toNumber(main.missionId).value_or(0));
    // The picture behind the field is looks only: its draw comes from the cosmetic source.
    s.background = s.kind == BattleKind::Campaign ? main.gameData.battleBackground(main.race, main.missionId)
                                                  : main.engine.cosmetic.oneTo(6);
    if (main.options_multiplayer) {
        // Both devices of a duel show the arena the server chose.
        const std::string& bg = main.multiplayer_obj.bg;
        // Only the first character counts: "4" gives arena 4. Empty or other text leaves the
        // number drawn above.
        if (!bg.empty() && bg[0] >= '1' && bg[0] <= '6') s.background = bg[0] - '0';
        // Against the computer the side keeps its default, whatever the server's object says.
        if (main.multiplayer_obj.side == "r" && !versusComputer) s.side.assign(1, 'r');
        s.autoplay = main.multiplayer_obj.autoplay && !versusComputer;
    }
    s.optionsAi = main.options_ai;
    s.immortality = main.options_immortality;
    s.desktop = main.optionsBuild == "windows";
    s.arLevels = main.arLevels;
    // Without a profile the hero's numbers, the difficulty and the tutorial flags keep the
    // defaults of BattleSetup.
    if (Profile* p = main.profile.get()) {
        const nlohmann::json& obj = p->login_obj();
        if (auto it = obj.find("optionsDiff"); it != obj.end() && it->is_number())
            s.optionsDiff = it->get<int>();
        s.hero.userAttack = p->login_obj_get_item_count("userAttack");
        s.hero.userDefense = p->login_obj_get_item_count("userDefense");
        s.hero.userMagic = p->login_obj_get_item_count("userMagic");
        s.hero.manaMax = p->login_obj_get_item_count("manaMax");
        s.hero.skillAttack = p->getSkillValue("attack");
        s.hero.skillArmor = p->getSkillValue("armor");
        s.hero.skillHealth = p->getSkillValue("health");
        s.hero.skillMagic = p->getSkillValue("magic");
        s.tutor3Shown = p->getFlag("tutor_3");
        s.tutor6Shown = p->getFlag("tutor_6");
        s.tutor8Shown = p->getFlag("tutor_8");
    }
    const XmlNodePtr magic = GameData::get_xml_by_cname(main.gameData.root(), "magic");
    if (const XmlNodePtr plague = GameData::get_xml_by_attr(magic, "name", "plague"))
        s.plagueValue = toNumber(plague->attr("value")).value_or(0);
    // A value that doesn't read as a number is stored as 0, and of two spells with one name the
    // later wins.
    if (magic)
        for (const XmlNodePtr& spell : magic->child)
            if (spell) s.spellValues[spell->attr("name")] = toNumber(spell->attr("value")).value_or(0);
    // The lookup holds a pointer into main, so the setup must not be used after main is gone.
    const GameData* data = &main.gameData;
    s.getUnit = [data](const std::string& id) { return data->getUnit(id); };
    return s;
}

void refillMana(Profile& profile) {
    profile.login_obj_set_item_count("mana", profile.login_obj_get_item_count("manaMax"));
}

// The field names are the storage format of the hero's army, so renaming one changes what the
// profile keeps.
nlohmann::json unitRecordJson(const UnitRecord& r) {
    return nlohmann::json{
        {"nick", r.nick},       {"id", r.id},         {"arrow", r.arrow},
        {"speed", r.speed},     {"health", r.health}, {"countCounterAttack", r.countCounterAttack},
        {"type", r.type},       {"damage", r.damage}, {"attack", r.attack},
        {"defense", r.defense}, {"count", r.count},   {"price", r.price}};
}

std::vector<int> recordBattleEnd(Profile& profile, const BattleSetup& setup, const BattleResult& result) {
    const bool campaign = setup.kind == BattleKind::Campaign;
    std::vector<int> earned;
    MissionOutcome outcome;
    const std::string missionKey = std::to_string(setup.missionNumber);
    if (campaign) {
        // Worked out from the record as it stood before this battle. It must come before
        // login_obj_add_lvl below, or a first win could no longer be told from a repeat.
        outcome = missionOutcome(profile.login_obj_get_lvl(missionKey), setup.optionsDiff, result.win);
        if (outcome.firstWin && setup.race == "3") profile.login_obj_add_item_ex("manaMax", 10);
    }
    // Duels, network games against the computer and hot-seat games return an empty list.
    if (campaign || setup.kind == BattleKind::Survival) {
        earned = battleAchievements(profile.login_obj_get_global_item_count("dmg_ally"),
                                    profile.login_obj_get_global_item_count("dmg_enemy_physic"),
                                    profile.login_obj_get_global_item_count("dmg_magic"),
                                    profile.login_obj_get_global_item_count("spent_mana"));
    }
    // A lost campaign battle leaves the stored army as it was. After a win the survivors replace
    // it whole.
    if (campaign && result.win) {
        nlohmann::json army = nlohmann::json::array();
        for (const UnitRecord& r : result.survivors) army.push_back(unitRecordJson(r));
        profile.login_obj_set_army(std::move(army));
    }
    if (campaign && setup.missionNumber > 0) profile.login_obj_add_lvl(missionKey, outcome.record);
    return earned;
}

}  // namespace ch
