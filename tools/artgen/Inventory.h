/*
 * Lists the picture files with size, painter and arguments, and the frames that make up the five
 * atlas sheets. kFiles and kFrames are plain constexpr tables without logic; each row has a Kind,
 * a key and an arg, which together say what to paint. An atlas ties three places together: its
 * size in kAtlases, its own Atlas row in kFiles, and the kFrames rows that carry its name. The
 * compiler doesn't compare those names or sizes, so a change to one has to be carried to the
 * others by hand. Only the number of frames is checked at compile time.
 */
#pragma once
// Every picture file and every atlas frame the game reads, with its size and how it is drawn.
// Header-only so the asset test checks the build output against this very table.
#include <array>
#include <string_view>

namespace ch::art {

// How a picture is drawn (the painter that makes it).
enum class Kind {
    // Key and arg name the same terrain twice: level_3.jpg has "desert" and 3, and the 3 is also
    // the number in the file name. MissionPic uses the same numbering, so the two have to change
    // together.
    Terrain,   // battlefield background, arg = terrain 1..6
    MenuBg,    // main menu backdrop
    ScreenBg,  // backdrop behind the campaign screens and windows
    Logo,
    // Style 0 is the question dialog, 1 the campaign map frame, 3 the spell book and the bestiary,
    // and 2 the rest. The size also decides the width of the wood through windowFrameWidth: a
    // shorter side of 300 gives 16.5 pixels, 620 gives 34.1, and the map's 984 would give 54.12
    // but is held at 44.
    Window,       // carved wood frame around a parchment panel, arg = style
    // Fits the panel of the map window: wndMap.png is 1374 x 984, windowPanelInsets takes 120.8
    // pixels off each dimension, and the 1253.2 x 863.2 left over holds 1186 x 694.
    MapOld,       // classic campaign map painting
    // At 1800 x 1000 it is larger than the 1374 x 984 map window both ways, so unlike MapOld it
    // can't lie inside that frame at its own size.
    MapNew,       // wide campaign map painting of the desktop build
    Mask,         // opaque white clip area
    // The six keys are text, slot, diff, inset, ok and reset. "ok" is also a RoundButton and a
    // BoxSwitch key, so a key means something only together with its kind.
    Plaque,       // wooden plaque without text, key = variant
    // arg is 0 except for the console's music and sound icons, where 1 is the switched-off
    // picture. The same symbol comes in several sizes: "music" is 80 x 80 for the menu and 64 x 64
    // for the console, so the drawing has to follow the row's w and h.
    RoundButton,  // round wooden button with a symbol, key = symbol
    // Its only row is the 80 x 80 cross, the same size as the menu's round buttons, so at equal
    // scale it covers one from edge to edge.
    Symbol,       // a symbol alone on transparent ground (cross overlay), key = symbol
    // Three schools in three states make nine rows. The file name repeats arg: btnMBuff.png is 0,
    // btnMBuffS.png 1 and btnMBuffD.png 2. All are 48 x 60, so a change of state swaps the picture
    // without moving anything.
    Tab,          // spell-book bookmark, key = school, arg = 0 normal, 1 selected, 2 locked
    // Two keys in two states make four rows of 56 x 56. An S at the end of the file name goes with
    // arg 1, as it does for Tab.
    BoxSwitch,    // check box, key = ok/cancel, arg = 1 when selected
    // The key is the text on the banner and not the language id. Some keys aren't ASCII, so size()
    // of the key counts bytes and not letters. arg runs from 0 to 9 and no two languages share
    // one.
    LangFlag,     // language banner with its code, key = code, arg = palette
    // Nine rows that differ in nothing but the path; the banner for jp has no mark in the table.
    // At 72 x 52 a mark is exactly as large as a LangFlag, so the two can be drawn at the same
    // position.
    LangMark,     // golden ring over the current language's banner
    // The dialog pictures are 100 x 100 and cover A and O only; the other rows are 48 x 48 for A,
    // O, U, Y and R1. The R1 files have names that end in a single R, so the letter can't be taken
    // from the path.
    Pad,          // pad button picture, key = letter, arg = 0 first console, 1 second
    // Used in both tables. typeA, typeM and typeW are files and also GuiTexture frames, 69 x 69
    // each time. The stat icons differ: icoAtk is an Icon with key "atk" as a file, but a Gui with
    // key "icoAtk" as a frame.
    Icon,         // small interface icon, key = symbol
    // The three badges are all 52 x 30 with an empty key, so arg alone tells them apart, and one
    // can replace another without a shift.
    Badge,        // count badge, arg = 0 plain, 1 friendly, 2 hostile
    // Six states told apart by key alone, since arg is 0 in each row. A flag is 72 x 72 and the
    // MapMarker seal 80 x 80, which leaves 4 pixels on each side when the flag is centred.
    MapFlag,      // campaign marker pennant, key = state
    // arg is 0 for the lobby's user picture, 184 x 184, and 1 to 3 for the heroes, 220 x 260,
    // matching the number in avaHero_1.png to avaHero_3.png. There is no single avatar size to
    // rely on.
    Avatar,       // key = hero or user
    Panel,        // parchment description panel
    // Listed twice: as six files, icoImgMap_1.png to icoImgMap_6.png, and as six GuiTexture frames
    // of the same names without the ending. Both sets are 258 x 200 with the same args, so a
    // change to one has to be made in the other to keep them alike.
    MissionPic,   // briefing picture, arg = terrain 1..6
    // Every state has the same 72 x 46, which lets one cell picture be drawn over or in place of
    // another. The key alone says which state it is.
    Hex,          // field cell, key = state
    // One row of 340 x 84 serves both the list entry and the banner. An AchPicture is 110 high, 26
    // more than this frame, so it has to be scaled down to fit inside.
    AchFrame,
    // Fourteen rows of 110 x 110. The file name pads the number to two digits and arg doesn't: arg
    // 3 belongs to achievement_03.png.
    AchPicture,  // arg = achievement number
    // page.png is the current page and page_l.png any other, with arg 0. Both are 16 x 16, so the
    // line of dots keeps its width as the pages turn.
    PageDot,     // arg = 1 current page
    // Only btnMap.png uses it. The state of a mission is in the MapFlag on top and not in the
    // seal, so one picture is enough for all six states.
    MapMarker,   // round seal the flags stand on
    // Both rows have an empty key and arg 0, so within kind, key, arg and size only h, 100 or 130,
    // tells the short card from the tall one. The borderSpell frame is 368 x 108, which goes 4
    // pixels past the short card on each side when centred.
    SpellCard,
    // The key repeats the atlas name from kAtlases, and w and h repeat its size: SkillsTexture is
    // 490 x 512 in both. A sheet that grows has to be changed in both tables.
    Atlas,  // a whole atlas sheet with its frame table
    // Atlas frames.
    Spell,     // key = spell
    // Seven groups at levels 1 to 3 give 21 rows. The frame name is the key, an underscore and the
    // arg, as in armor_2. All are 92 x 92, the same as the icoSkillLock frame.
    Skill,     // key = group, arg = level
    // arg is the number at the end of the frame name, and the numbers have gaps: 3 is followed by
    // 6, and 17 by 31. Code that walks a range of numbers has to expect missing frames. The key
    // names the thing to paint, such as "stump" for 3.
    Decor,     // arg = obstacle number
    // The frame name is d_ plus the unit id, fourteen in all. Twelve are 124 x 150, but r3_1 is
    // 157 x 182 and r3_2 is 120 x 124, so the size must be read from the row.
    Portrait,  // key = unit id
    // The frame name is h_ plus the unit id, for the same fourteen units as the portraits. Twelve
    // are 44 x 44; r3_1 has 51 x 48 and r3_2 has 36 x 38. A new unit needs a row of each kind to
    // keep the two sets equal.
    Head,      // key = unit id
    // The key leaves out the spell_ of the frame name, so spell_rust has "rust", while meteor_body
    // and meteor_fire keep theirs whole. Ten effects are 98 x 98; the meteor pair is 90 and 138
    // across, and healing only 36.
    Particle,  // key = effect
    // Frames that form a series share a key and differ in arg: artifact1_2 is "artifact" with 12,
    // and flag_3 is "flag" with 3. Some hero pictures have keys of their own too, so icoHeroMagS
    // is "heroBack" with 2.
    Gui,       // key = frame name
};

// One picture file. The rows are filled by position, so the order of these fields is part of the
// table, and a field added in the middle shifts the values of every row. The views point at string
// literals, which live for the whole run.
struct Entry {
    // The file name alone isn't unique: btnOk.png is in windows/image at 100 x 100 and in
    // image/buttons at 280 x 84. Compare the whole path.
    std::string_view path;
    int w, h;
    // Decides how key and arg are read: arg 1 means selected for a BoxSwitch, but the second
    // console for a Pad.
    Kind kind;
    std::string_view key;
    // 0 is a real value for some kinds, such as the plain Badge, and a filler for kinds that don't
    // use arg, so it can't be read as "not set".
    int arg;
    std::string_view role;
};

// One picture inside an atlas. It has no position, because packRects works x and y out from the
// sizes; TableFrame is the type that carries them. Like Entry it is filled by position, with
// eleven values a row.
struct Frame {
    // Must match a name in kAtlases letter for letter; a misspelt one still compiles.
    std::string_view atlas;
    // No two rows share a name, even across atlases: the shield spell is "shield" in SkillsTexture
    // and "spell_shield" in ParticlesTexture.
    std::string_view name;
    // For a trimmed frame this is the smaller, cut size. Padding isn't part of it, since packRects
    // adds that itself.
    int w, h;        // the rectangle in the sheet
    // Two rows use this, one of them itemSaved, which is 158 x 40 cut from 160 x 40. TableFrame
    // has the same fields, and frameTable writes them only when srcW is above 0.
    int srcW, srcH;  // untrimmed size (0 when not trimmed)
    // For itemSaved offX is 1: one clear column on the left, 158 of picture and one on the right
    // make up 160. The offsets are 0 in untrimmed rows.
    int offX, offY;  // where the trimmed rectangle sits inside it
    Kind kind;
    // Not always the frame name: d_r1_1 and h_r1_1 share the key "r1_1" and differ in kind, so a
    // key alone doesn't find a single frame.
    std::string_view key;
    // The number within a series, or 0 where there is none. For the artifacts it joins two digits:
    // artifact2_3 has 23.
    int arg;
};

struct AtlasInfo {
    std::string_view name;
    // packRects takes the sheet size as a hard limit and returns nothing if a frame is left over.
    // The 21 skill pictures alone cover 21 x 92 x 92 = 177744 of the 250880 pixels in
    // SkillsTexture, so look at the room left before adding frames.
    int w, h;
};

// The 5 is part of the type, so a sixth atlas needs that number raised as well as a new row here,
// a row in kFiles and its frames in kFrames.
inline constexpr std::array<AtlasInfo, 5> kAtlases{{
    {"SkillsTexture", 490, 512},
    {"DecorTexture", 256, 358},
    {"UnitsTexture", 677, 509},
    {"ParticlesTexture", 458, 338},
    {"GuiTexture", 1015, 1228},
}};

using K = Kind;

// clang-format off
inline constexpr Entry kFiles[] = {
    // Backgrounds.
    {"image/gui/bgMenu.jpg", 1024, 768, K::MenuBg, "", 0, "main menu backdrop, drawn to cover at k"},
    {"image/gui/bgScreen.jpg", 1920, 1080, K::ScreenBg, "", 0, "backdrop of the campaign and set-up screens"},
    {"image/gui/level_1.jpg", 1920, 1080, K::Terrain, "meadow", 1, "battlefield: meadow"},
    {"image/gui/level_2.jpg", 1920, 1080, K::Terrain, "forest", 2, "battlefield: forest edge"},
    {"image/gui/level_3.jpg", 1920, 1080, K::Terrain, "desert", 3, "battlefield: desert"},
    {"image/gui/level_4.jpg", 1920, 1080, K::Terrain, "snow", 4, "battlefield: snow"},
    {"image/gui/level_5.jpg", 1920, 1080, K::Terrain, "swamp", 5, "battlefield: swamp"},
    {"image/gui/level_6.jpg", 1920, 1080, K::Terrain, "volcanic", 6, "battlefield: volcanic rock"},
    {"image/gui/logoGame.png", 600, 280, K::Logo, "", 0, "game logo: loading screen, menu, pause window"},
    // Windows (pop-ups in 1024 x 768 reference units).
    {"image/windows/wndMap.png", 1374, 984, K::Window, "map", 1, "campaign map frame"},
    {"image/windows/mapOld.png", 1186, 694, K::MapOld, "", 0, "classic campaign map"},
    {"image/windows/mapNew.png", 1800, 1000, K::MapNew, "", 0, "desktop campaign map"},
    {"image/windows/wndResult.png", 860, 640, K::Window, "result", 2, "battle result window"},
    {"image/windows/wndOptions.png", 600, 640, K::Window, "options", 2, "pause window"},
    {"image/windows/wndMagic.png", 880, 620, K::Window, "magic", 3, "spell book"},
    {"image/windows/windowEncyclopedia.png", 880, 640, K::Window, "encyclopedia", 3, "bestiary"},
    {"image/windows/wndHeroes.png", 980, 700, K::Window, "heroes", 2, "hero choice and online lobby"},
    {"image/windows/wndLevelUp.png", 880, 640, K::Window, "levelup", 2, "level-up window"},
    {"image/windows/wndMission.png", 860, 600, K::Window, "mission", 2, "mission briefing"},
    {"image/windows/wndShop.png", 1000, 720, K::Window, "shop", 2, "army shop"},
    {"image/windows/wndHero.png", 760, 620, K::Window, "hero", 2, "hero sheet"},
    {"image/windows/wndAchievments.png", 960, 740, K::Window, "achievements", 2, "achievements screen"},
    {"image/windows/mask.png", 880, 560, K::Mask, "", 0, "clip area of the achievement pages"},
    {"image/windows/wndEnd.png", 860, 640, K::Window, "end", 2, "end of the campaign"},
    {"image/windows/wndSave.png", 600, 440, K::Window, "save", 2, "save slots and credits panel"},
    {"image/windows/wndHotseat.png", 1000, 700, K::Window, "hotseat", 2, "hot-seat and survival set-up"},
    {"windows/image/window.png", 480, 300, K::Window, "info", 0, "question dialog frame"},
    {"windows/image/btnOk.png", 100, 100, K::RoundButton, "ok", 0, "dialog: ok"},
    {"windows/image/btnCancel.png", 100, 100, K::RoundButton, "cancel", 0, "dialog: cancel"},
    {"windows/image/ouya_btnA.png", 100, 100, K::Pad, "A", 0, "dialog cancel on the first console"},
    {"windows/image/ouya_btnO.png", 100, 100, K::Pad, "O", 0, "dialog ok on the first console"},
    {"windows/image/gamestick_btnA.png", 100, 100, K::Pad, "A", 1, "dialog cancel on the second console"},
    {"windows/image/gamestick_btnO.png", 100, 100, K::Pad, "O", 1, "dialog ok on the second console"},
    // Buttons.
    {"image/buttons/btnText.png", 300, 90, K::Plaque, "text", 0, "text button; the game writes the label"},
    {"image/buttons/btnSlot.png", 520, 80, K::Plaque, "slot", 0, "save slot row"},
    {"image/buttons/btnDiff.png", 220, 80, K::Plaque, "diff", 0, "difficulty button and reward panel"},
    {"image/buttons/btnInset.png", 100, 100, K::Plaque, "inset", 0, "shop unit type button, head drawn on it"},
    {"image/buttons/btnSpell.png", 360, 100, K::SpellCard, "", 0, "spell and skill card"},
    {"image/buttons/btnSpellTall.png", 360, 130, K::SpellCard, "", 0, "spell card with a four-line description"},
    {"image/buttons/btnOk.png", 280, 84, K::Plaque, "ok", 0, "result and level-up: next"},
    {"image/buttons/btnReset.png", 280, 84, K::Plaque, "reset", 0, "result: repeat"},
    {"image/buttons/btnMap.png", 80, 80, K::MapMarker, "", 0, "campaign marker seal, a flag frame on it"},
    {"image/buttons/btnPause.png", 80, 80, K::RoundButton, "pause", 0, "battle: pause"},
    {"image/buttons/btnOptions.png", 80, 80, K::RoundButton, "options", 0, "battle: options"},
    {"image/buttons/btnDefense.png", 84, 84, K::RoundButton, "shield", 0, "battle: defend / end turn"},
    {"image/buttons/btnEncyclop.png", 64, 64, K::RoundButton, "book", 0, "battle: bestiary"},
    {"image/buttons/btnMagic.png", 64, 64, K::RoundButton, "magic", 0, "battle: spell book"},
    {"image/buttons/btnUp.png", 32, 26, K::Icon, "up", 0, "previous (arrow up)"},
    {"image/buttons/btnDown.png", 32, 26, K::Icon, "down", 0, "next (arrow down)"},
    {"image/buttons/btnClose.png", 80, 80, K::Symbol, "cross", 0, "cross: switched-off overlay and delete"},
    {"image/buttons/btnCancel.png", 80, 80, K::RoundButton, "cancel", 0, "close / exit"},
    {"image/buttons/btnCredits.png", 80, 80, K::RoundButton, "credits", 0, "menu: credits"},
    {"image/buttons/btnFace.png", 80, 80, K::RoundButton, "friends", 0, "menu: first social page"},
    {"image/buttons/btnTwitter.png", 80, 80, K::RoundButton, "bird", 0, "menu: second social page"},
    {"image/buttons/btnVk.png", 80, 80, K::RoundButton, "bubble", 0, "menu: third social page"},
    {"image/buttons/btnGoogle.png", 80, 80, K::RoundButton, "star", 0, "menu: game services sign-in"},
    {"image/buttons/btnMusic.png", 80, 80, K::RoundButton, "music", 0, "menu: music switch"},
    {"image/buttons/btnSound.png", 80, 80, K::RoundButton, "sound", 0, "menu: sound switch"},
    {"image/buttons/btnWindow.png", 80, 80, K::RoundButton, "window", 0, "menu: window mode"},
    {"image/buttons/btnMusicE.png", 64, 64, K::RoundButton, "music", 0, "console menu icon: music on"},
    {"image/buttons/btnMusicD.png", 64, 64, K::RoundButton, "music", 1, "console menu icon: music off"},
    {"image/buttons/btnSoundE.png", 64, 64, K::RoundButton, "sound", 0, "console menu icon: sound on"},
    {"image/buttons/btnSoundD.png", 64, 64, K::RoundButton, "sound", 1, "console menu icon: sound off"},
    {"image/buttons/btnLangEn.png", 72, 52, K::LangFlag, "EN", 0, "language: en"},
    {"image/buttons/btnLangDe.png", 72, 52, K::LangFlag, "DE", 1, "language: de"},
    {"image/buttons/btnLangZhTw.png", 72, 52, K::LangFlag, "中文", 2, "language: zh_tw"},
    {"image/buttons/btnLangKr.png", 72, 52, K::LangFlag, "한국어", 3, "language: kr"},
    {"image/buttons/btnLangNl.png", 72, 52, K::LangFlag, "NL", 4, "language: nl"},
    {"image/buttons/btnLangRu.png", 72, 52, K::LangFlag, "РУ", 5, "language: ru"},
    {"image/buttons/btnLangEs.png", 72, 52, K::LangFlag, "ES", 6, "language: es"},
    {"image/buttons/btnLangPt.png", 72, 52, K::LangFlag, "PT", 7, "language: pt"},
    {"image/buttons/btnLangUa.png", 72, 52, K::LangFlag, "УК", 8, "language: ua"},
    {"image/buttons/btnLangJp.png", 72, 52, K::LangFlag, "日本語", 9, "console language icon: jp"},
    {"image/buttons/btnLangEnO.png", 72, 52, K::LangMark, "", 0, "current language mark"},
    {"image/buttons/btnLangDeO.png", 72, 52, K::LangMark, "", 0, "current language mark"},
    {"image/buttons/btnLangZhTwO.png", 72, 52, K::LangMark, "", 0, "current language mark"},
    {"image/buttons/btnLangKrO.png", 72, 52, K::LangMark, "", 0, "current language mark"},
    {"image/buttons/btnLangNlO.png", 72, 52, K::LangMark, "", 0, "current language mark"},
    {"image/buttons/btnLangRuO.png", 72, 52, K::LangMark, "", 0, "current language mark"},
    {"image/buttons/btnLangEsO.png", 72, 52, K::LangMark, "", 0, "current language mark"},
    {"image/buttons/btnLangPtO.png", 72, 52, K::LangMark, "", 0, "current language mark"},
    {"image/buttons/btnLangUaO.png", 72, 52, K::LangMark, "", 0, "current language mark"},
    {"image/buttons/btnMBuff.png", 48, 60, K::Tab, "buff", 0, "spell book tab: buff"},
    {"image/buttons/btnMBuffS.png", 48, 60, K::Tab, "buff", 1, "spell book tab: buff, open"},
    {"image/buttons/btnMBuffD.png", 48, 60, K::Tab, "buff", 2, "spell book tab: buff, locked"},
    {"image/buttons/btnMAttack.png", 48, 60, K::Tab, "attack", 0, "spell book tab: attack"},
    {"image/buttons/btnMAttackS.png", 48, 60, K::Tab, "attack", 1, "spell book tab: attack, open"},
    {"image/buttons/btnMAttackD.png", 48, 60, K::Tab, "attack", 2, "spell book tab: attack, locked"},
    {"image/buttons/btnMCurse.png", 48, 60, K::Tab, "curse", 0, "spell book tab: curse"},
    {"image/buttons/btnMCurseS.png", 48, 60, K::Tab, "curse", 1, "spell book tab: curse, open"},
    {"image/buttons/btnMCurseD.png", 48, 60, K::Tab, "curse", 2, "spell book tab: curse, locked"},
    {"image/buttons/btnBoxOk.png", 56, 56, K::BoxSwitch, "ok", 0, "pause window switch: on"},
    {"image/buttons/btnBoxOkS.png", 56, 56, K::BoxSwitch, "ok", 1, "pause window switch: on, selected"},
    {"image/buttons/btnBoxCancel.png", 56, 56, K::BoxSwitch, "cancel", 0, "pause window switch: off"},
    {"image/buttons/btnBoxCancelS.png", 56, 56, K::BoxSwitch, "cancel", 1, "pause window switch: off, selected"},
    {"image/buttons/ouya_btnA.png", 48, 48, K::Pad, "A", 0, "pad picture"},
    {"image/buttons/ouya_btnO.png", 48, 48, K::Pad, "O", 0, "pad picture"},
    {"image/buttons/ouya_btnU.png", 48, 48, K::Pad, "U", 0, "pad picture"},
    {"image/buttons/ouya_btnY.png", 48, 48, K::Pad, "Y", 0, "pad picture"},
    {"image/buttons/ouya_btnR.png", 48, 48, K::Pad, "R1", 0, "pad picture: right shoulder (battle defend)"},
    {"image/buttons/gamestick_btnA.png", 48, 48, K::Pad, "A", 1, "pad picture"},
    {"image/buttons/gamestick_btnO.png", 48, 48, K::Pad, "O", 1, "pad picture"},
    {"image/buttons/gamestick_btnU.png", 48, 48, K::Pad, "U", 1, "pad picture"},
    {"image/buttons/gamestick_btnY.png", 48, 48, K::Pad, "Y", 1, "pad picture"},
    {"image/buttons/gamestick_btnR.png", 48, 48, K::Pad, "R1", 1, "pad picture: right shoulder (battle defend)"},
    // Icons and panels.
    {"image/gui/cursorAtk.png", 48, 48, K::Icon, "sword", 0, "cursor: melee attack"},
    {"image/gui/icoMagic.png", 48, 48, K::Icon, "magic", 0, "cursor: spell or heal"},
    {"image/gui/icoArrow.png", 48, 48, K::Icon, "arrow", 0, "cursor: shot; shots stat"},
    {"image/gui/icoSpeed.png", 48, 48, K::Icon, "speed", 0, "cursor: move; speed stat"},
    {"image/gui/icoBlock.png", 48, 48, K::Icon, "block", 0, "cursor: nothing to do"},
    {"image/gui/icoAtk.png", 32, 34, K::Icon, "atk", 0, "attack stat"},
    {"image/gui/icoDef.png", 27, 33, K::Icon, "def", 0, "defense stat"},
    {"image/gui/icoHealth.png", 32, 30, K::Icon, "health", 0, "health stat"},
    {"image/gui/icoDamage.png", 28, 31, K::Icon, "damage", 0, "damage stat"},
    {"image/gui/icoTypeA.png", 69, 69, K::Icon, "typeA", 0, "unit kind: archer"},
    {"image/gui/icoTypeM.png", 69, 69, K::Icon, "typeM", 0, "unit kind: mage / priest"},
    {"image/gui/icoTypeW.png", 69, 69, K::Icon, "typeW", 0, "unit kind: warrior"},
    {"image/gui/icoAmount.png", 104, 106, K::Icon, "amount", 0, "count plate, shop cells and step buttons"},
    {"image/gui/icoCount.png", 52, 30, K::Badge, "", 0, "stack count badge"},
    {"image/gui/icoCountGreen.png", 52, 30, K::Badge, "", 1, "stack count badge under a friendly spell"},
    {"image/gui/icoCountRed.png", 52, 30, K::Badge, "", 2, "stack count badge under a hostile spell"},
    {"image/gui/icoFlagEasy.png", 72, 72, K::MapFlag, "easy", 0, "map marker: won on easy"},
    {"image/gui/icoFlagNormal.png", 72, 72, K::MapFlag, "normal", 0, "map marker: won on normal"},
    {"image/gui/icoFlagHard.png", 72, 72, K::MapFlag, "hard", 0, "map marker: won on hard; rating"},
    {"image/gui/icoFlagOpen.png", 72, 72, K::MapFlag, "open", 0, "map marker: open"},
    {"image/gui/icoFlagLock.png", 72, 72, K::MapFlag, "lock", 0, "map marker: locked"},
    {"image/gui/icoFlagSurv.png", 72, 72, K::MapFlag, "surv", 0, "map marker: bonus mission"},
    {"image/gui/icoLoading.png", 64, 64, K::Icon, "loading", 0, "lobby spinner"},
    {"image/gui/avaUser.png", 184, 184, K::Avatar, "user", 0, "lobby: own avatar"},
    {"image/gui/avaHero_1.png", 220, 260, K::Avatar, "warrior", 1, "hero choice: warrior"},
    {"image/gui/avaHero_2.png", 220, 260, K::Avatar, "magician", 2, "hero choice: magician"},
    {"image/gui/avaHero_3.png", 220, 260, K::Avatar, "overlord", 3, "hero choice: overlord"},
    {"image/gui/bgDescShop.png", 360, 540, K::Panel, "", 0, "shop description panel"},
    {"image/gui/icoImgMap_1.png", 258, 200, K::MissionPic, "", 1, "briefing picture: meadow"},
    {"image/gui/icoImgMap_2.png", 258, 200, K::MissionPic, "", 2, "briefing picture: forest edge"},
    {"image/gui/icoImgMap_3.png", 258, 200, K::MissionPic, "", 3, "briefing picture: desert"},
    {"image/gui/icoImgMap_4.png", 258, 200, K::MissionPic, "", 4, "briefing picture: snow"},
    {"image/gui/icoImgMap_5.png", 258, 200, K::MissionPic, "", 5, "briefing picture: swamp"},
    {"image/gui/icoImgMap_6.png", 258, 200, K::MissionPic, "", 6, "briefing picture: volcanic rock"},
    // Field cells (72 wide; body 24 and two ends of 11).
    {"image/units/HEX_EMPTY.png", 72, 46, K::Hex, "empty", 0, "cell: plain"},
    {"image/units/HEX_MOVE.png", 72, 46, K::Hex, "move", 0, "cell: in the move area"},
    {"image/units/HEX_BUSY.png", 72, 46, K::Hex, "busy", 0, "cell: held"},
    {"image/units/HEX_TARGET.png", 72, 46, K::Hex, "target", 0, "cell: target"},
    {"image/units/HEX_MAGIC.png", 72, 46, K::Hex, "magic", 0, "cell: spell target"},
    {"image/units/HEX_CUR.png", 72, 46, K::Hex, "cur", 0, "cell: current stack"},
    {"image/units/HEX_SELECTED.png", 72, 46, K::Hex, "selected", 0, "hover marker"},
    {"image/units/HEX_ATTACK.png", 72, 46, K::Hex, "attack", 0, "attack-from marker"},
    // Achievements.
    {"achievement/image/achievmentO.png", 340, 84, K::AchFrame, "", 0, "achievement entry and banner frame"},
    {"achievement/image/achievement_01.png", 110, 110, K::AchPicture, "", 1, "achievement 1"},
    {"achievement/image/achievement_02.png", 110, 110, K::AchPicture, "", 2, "achievement 2"},
    {"achievement/image/achievement_03.png", 110, 110, K::AchPicture, "", 3, "achievement 3"},
    {"achievement/image/achievement_04.png", 110, 110, K::AchPicture, "", 4, "achievement 4"},
    {"achievement/image/achievement_05.png", 110, 110, K::AchPicture, "", 5, "achievement 5"},
    {"achievement/image/achievement_06.png", 110, 110, K::AchPicture, "", 6, "achievement 6"},
    {"achievement/image/achievement_07.png", 110, 110, K::AchPicture, "", 7, "achievement 7"},
    {"achievement/image/achievement_08.png", 110, 110, K::AchPicture, "", 8, "achievement 8"},
    {"achievement/image/achievement_09.png", 110, 110, K::AchPicture, "", 9, "achievement 9"},
    {"achievement/image/achievement_10.png", 110, 110, K::AchPicture, "", 10, "achievement 10"},
    {"achievement/image/achievement_11.png", 110, 110, K::AchPicture, "", 11, "achievement 11"},
    {"achievement/image/achievement_12.png", 110, 110, K::AchPicture, "", 12, "achievement 12"},
    {"achievement/image/achievement_13.png", 110, 110, K::AchPicture, "", 13, "achievement 13"},
    {"achievement/image/achievement_14.png", 110, 110, K::AchPicture, "", 14, "achievement 14"},
    {"achievement/image/page.png", 16, 16, K::PageDot, "", 1, "page dot: current page"},
    {"achievement/image/page_l.png", 16, 16, K::PageDot, "", 0, "page dot: other page"},
    // The five atlases (their frames below).
    {"image/texture/SkillsTexture.png", 490, 512, K::Atlas, "SkillsTexture", 0, "spell and skill pictures"},
    {"image/texture/DecorTexture.png", 256, 358, K::Atlas, "DecorTexture", 0, "battlefield obstacles"},
    {"image/texture/UnitsTexture.png", 677, 509, K::Atlas, "UnitsTexture", 0, "unit portraits and heads"},
    {"image/texture/ParticlesTexture.png", 458, 338, K::Atlas, "ParticlesTexture", 0, "spell effects"},
    {"image/texture/GuiTexture.png", 1015, 1228, K::Atlas, "GuiTexture", 0, "interface pieces"},
};

// Rows are grouped by atlas, in the order of kAtlases. The length comes from the rows, so a new
// frame takes one line here and a higher number in the static_assert below. Read flag_3 as 36 x
// 48, four zeros for untrimmed, then kind Gui, key "flag" and arg 3.
inline constexpr Frame kFrames[] = {
    // Spell pictures.
    {"SkillsTexture", "acceleration", 54, 48, 0, 0, 0, 0, K::Spell, "acceleration", 0},
    {"SkillsTexture", "blessing", 54, 54, 0, 0, 0, 0, K::Spell, "blessing", 0},
    {"SkillsTexture", "blindness", 48, 40, 0, 0, 0, 0, K::Spell, "blindness", 0},
    {"SkillsTexture", "bolt", 52, 52, 0, 0, 0, 0, K::Spell, "bolt", 0},
    {"SkillsTexture", "counterblow", 58, 54, 0, 0, 0, 0, K::Spell, "counterblow", 0},
    {"SkillsTexture", "curse", 52, 52, 0, 0, 0, 0, K::Spell, "curse", 0},
    {"SkillsTexture", "deceleration", 56, 50, 0, 0, 0, 0, K::Spell, "deceleration", 0},
    {"SkillsTexture", "fireball", 60, 54, 0, 0, 0, 0, K::Spell, "fireball", 0},
    {"SkillsTexture", "healing", 50, 44, 0, 0, 0, 0, K::Spell, "healing", 0},
    {"SkillsTexture", "onhanger_", 60, 66, 0, 0, 0, 0, K::Spell, "onhanger_", 0},
    {"SkillsTexture", "plague", 48, 56, 0, 0, 0, 0, K::Spell, "plague", 0},
    {"SkillsTexture", "resurrection", 46, 50, 0, 0, 0, 0, K::Spell, "resurrection", 0},
    {"SkillsTexture", "rust", 56, 56, 0, 0, 0, 0, K::Spell, "rust", 0},
    {"SkillsTexture", "shield", 48, 48, 0, 0, 0, 0, K::Spell, "shield", 0},
    {"SkillsTexture", "wave_of_death", 58, 52, 0, 0, 0, 0, K::Spell, "wave_of_death", 0},
    // Skill pictures.
    {"SkillsTexture", "armor_1", 92, 92, 0, 0, 0, 0, K::Skill, "armor", 1},
    {"SkillsTexture", "armor_2", 92, 92, 0, 0, 0, 0, K::Skill, "armor", 2},
    {"SkillsTexture", "armor_3", 92, 92, 0, 0, 0, 0, K::Skill, "armor", 3},
    {"SkillsTexture", "attack_1", 92, 92, 0, 0, 0, 0, K::Skill, "attack", 1},
    {"SkillsTexture", "attack_2", 92, 92, 0, 0, 0, 0, K::Skill, "attack", 2},
    {"SkillsTexture", "attack_3", 92, 92, 0, 0, 0, 0, K::Skill, "attack", 3},
    {"SkillsTexture", "education_1", 92, 92, 0, 0, 0, 0, K::Skill, "education", 1},
    {"SkillsTexture", "education_2", 92, 92, 0, 0, 0, 0, K::Skill, "education", 2},
    {"SkillsTexture", "education_3", 92, 92, 0, 0, 0, 0, K::Skill, "education", 3},
    {"SkillsTexture", "gold_1", 92, 92, 0, 0, 0, 0, K::Skill, "gold", 1},
    {"SkillsTexture", "gold_2", 92, 92, 0, 0, 0, 0, K::Skill, "gold", 2},
    {"SkillsTexture", "gold_3", 92, 92, 0, 0, 0, 0, K::Skill, "gold", 3},
    {"SkillsTexture", "health_1", 92, 92, 0, 0, 0, 0, K::Skill, "health", 1},
    {"SkillsTexture", "health_2", 92, 92, 0, 0, 0, 0, K::Skill, "health", 2},
    {"SkillsTexture", "health_3", 92, 92, 0, 0, 0, 0, K::Skill, "health", 3},
    {"SkillsTexture", "leadership_1", 92, 92, 0, 0, 0, 0, K::Skill, "leadership", 1},
    {"SkillsTexture", "leadership_2", 92, 92, 0, 0, 0, 0, K::Skill, "leadership", 2},
    {"SkillsTexture", "leadership_3", 92, 92, 0, 0, 0, 0, K::Skill, "leadership", 3},
    {"SkillsTexture", "magic_1", 92, 92, 0, 0, 0, 0, K::Skill, "magic", 1},
    {"SkillsTexture", "magic_2", 92, 92, 0, 0, 0, 0, K::Skill, "magic", 2},
    {"SkillsTexture", "magic_3", 92, 92, 0, 0, 0, 0, K::Skill, "magic", 3},
    // Obstacles (1-3 meadow and snow; 6-7 forest; 11-13 desert and swamp; 16-17 volcanic)
    // and border decor (31-33 meadow, snow, swamp; 36-38 forest; 41-42 desert; 46-48 volcanic).
    {"DecorTexture", "decor_1", 64, 56, 0, 0, 0, 0, K::Decor, "boulder", 1},
    {"DecorTexture", "decor_2", 56, 48, 0, 0, 0, 0, K::Decor, "stones", 2},
    {"DecorTexture", "decor_3", 60, 70, 0, 0, 0, 0, K::Decor, "stump", 3},
    {"DecorTexture", "decor_6", 62, 76, 0, 0, 0, 0, K::Decor, "oldstump", 6},
    {"DecorTexture", "decor_7", 60, 56, 0, 0, 0, 0, K::Decor, "bush", 7},
    {"DecorTexture", "decor_11", 60, 84, 0, 0, 0, 0, K::Decor, "deadtree", 11},
    {"DecorTexture", "decor_12", 60, 52, 0, 0, 0, 0, K::Decor, "rock", 12},
    {"DecorTexture", "decor_13", 60, 48, 0, 0, 0, 0, K::Decor, "bones", 13},
    {"DecorTexture", "decor_16", 62, 64, 0, 0, 0, 0, K::Decor, "lavarock", 16},
    {"DecorTexture", "decor_17", 52, 80, 0, 0, 0, 0, K::Decor, "obsidian", 17},
    {"DecorTexture", "decor_31", 48, 48, 0, 0, 0, 0, K::Decor, "grass", 31},
    {"DecorTexture", "decor_32", 52, 48, 0, 0, 0, 0, K::Decor, "pebbles", 32},
    {"DecorTexture", "decor_33", 48, 56, 0, 0, 0, 0, K::Decor, "fern", 33},
    {"DecorTexture", "decor_36", 48, 52, 0, 0, 0, 0, K::Decor, "mushrooms", 36},
    {"DecorTexture", "decor_37", 52, 48, 0, 0, 0, 0, K::Decor, "shrub", 37},
    {"DecorTexture", "decor_38", 76, 98, 0, 0, 0, 0, K::Decor, "pine", 38},
    {"DecorTexture", "decor_41", 48, 60, 0, 0, 0, 0, K::Decor, "cactus", 41},
    {"DecorTexture", "decor_42", 56, 96, 0, 0, 0, 0, K::Decor, "tallcactus", 42},
    {"DecorTexture", "decor_46", 56, 48, 0, 0, 0, 0, K::Decor, "ashrock", 46},
    {"DecorTexture", "decor_47", 48, 60, 0, 0, 0, 0, K::Decor, "vent", 47},
    {"DecorTexture", "decor_48", 52, 52, 0, 0, 0, 0, K::Decor, "deadshrub", 48},
    // Portraits and heads; which creature each id is follows the shared id-to-nick mapping.
    {"UnitsTexture", "d_r1_1", 124, 150, 0, 0, 0, 0, K::Portrait, "r1_1", 0},
    {"UnitsTexture", "d_r1_2", 124, 150, 0, 0, 0, 0, K::Portrait, "r1_2", 0},
    {"UnitsTexture", "d_r1_3", 124, 150, 0, 0, 0, 0, K::Portrait, "r1_3", 0},
    {"UnitsTexture", "d_r1_4", 124, 150, 0, 0, 0, 0, K::Portrait, "r1_4", 0},
    {"UnitsTexture", "d_r1_5", 124, 150, 0, 0, 0, 0, K::Portrait, "r1_5", 0},
    {"UnitsTexture", "d_r1_6", 124, 150, 0, 0, 0, 0, K::Portrait, "r1_6", 0},
    {"UnitsTexture", "d_r2_1", 124, 150, 0, 0, 0, 0, K::Portrait, "r2_1", 0},
    {"UnitsTexture", "d_r2_2", 124, 150, 0, 0, 0, 0, K::Portrait, "r2_2", 0},
    {"UnitsTexture", "d_r2_3", 124, 150, 0, 0, 0, 0, K::Portrait, "r2_3", 0},
    {"UnitsTexture", "d_r2_4", 124, 150, 0, 0, 0, 0, K::Portrait, "r2_4", 0},
    {"UnitsTexture", "d_r2_5", 124, 150, 0, 0, 0, 0, K::Portrait, "r2_5", 0},
    {"UnitsTexture", "d_r2_6", 124, 150, 0, 0, 0, 0, K::Portrait, "r2_6", 0},
    {"UnitsTexture", "d_r3_1", 157, 182, 0, 0, 0, 0, K::Portrait, "r3_1", 0},
    {"UnitsTexture", "d_r3_2", 120, 124, 0, 0, 0, 0, K::Portrait, "r3_2", 0},
    {"UnitsTexture", "h_r1_1", 44, 44, 0, 0, 0, 0, K::Head, "r1_1", 0},
    {"UnitsTexture", "h_r1_2", 44, 44, 0, 0, 0, 0, K::Head, "r1_2", 0},
    {"UnitsTexture", "h_r1_3", 44, 44, 0, 0, 0, 0, K::Head, "r1_3", 0},
    {"UnitsTexture", "h_r1_4", 44, 44, 0, 0, 0, 0, K::Head, "r1_4", 0},
    {"UnitsTexture", "h_r1_5", 44, 44, 0, 0, 0, 0, K::Head, "r1_5", 0},
    {"UnitsTexture", "h_r1_6", 44, 44, 0, 0, 0, 0, K::Head, "r1_6", 0},
    {"UnitsTexture", "h_r2_1", 44, 44, 0, 0, 0, 0, K::Head, "r2_1", 0},
    {"UnitsTexture", "h_r2_2", 44, 44, 0, 0, 0, 0, K::Head, "r2_2", 0},
    {"UnitsTexture", "h_r2_3", 44, 44, 0, 0, 0, 0, K::Head, "r2_3", 0},
    {"UnitsTexture", "h_r2_4", 44, 44, 0, 0, 0, 0, K::Head, "r2_4", 0},
    {"UnitsTexture", "h_r2_5", 44, 44, 0, 0, 0, 0, K::Head, "r2_5", 0},
    {"UnitsTexture", "h_r2_6", 44, 44, 0, 0, 0, 0, K::Head, "r2_6", 0},
    {"UnitsTexture", "h_r3_1", 51, 48, 0, 0, 0, 0, K::Head, "r3_1", 0},
    {"UnitsTexture", "h_r3_2", 36, 38, 0, 0, 0, 0, K::Head, "r3_2", 0},
    // Spell effects.
    {"ParticlesTexture", "meteor_body", 90, 90, 0, 0, 0, 0, K::Particle, "meteor_body", 0},
    {"ParticlesTexture", "meteor_fire", 138, 138, 0, 0, 0, 0, K::Particle, "meteor_fire", 0},
    {"ParticlesTexture", "spell_acceleration", 98, 98, 0, 0, 0, 0, K::Particle, "acceleration", 0},
    {"ParticlesTexture", "spell_blessing", 98, 98, 0, 0, 0, 0, K::Particle, "blessing", 0},
    {"ParticlesTexture", "spell_blindness", 98, 98, 0, 0, 0, 0, K::Particle, "blindness", 0},
    {"ParticlesTexture", "spell_counterblow", 98, 98, 0, 0, 0, 0, K::Particle, "counterblow", 0},
    {"ParticlesTexture", "spell_curse", 98, 98, 0, 0, 0, 0, K::Particle, "curse", 0},
    {"ParticlesTexture", "spell_deceleration", 98, 98, 0, 0, 0, 0, K::Particle, "deceleration", 0},
    {"ParticlesTexture", "spell_plague", 98, 98, 0, 0, 0, 0, K::Particle, "plague", 0},
    {"ParticlesTexture", "spell_resurrection", 98, 98, 0, 0, 0, 0, K::Particle, "resurrection", 0},
    {"ParticlesTexture", "spell_rust", 98, 98, 0, 0, 0, 0, K::Particle, "rust", 0},
    {"ParticlesTexture", "spell_shield", 98, 98, 0, 0, 0, 0, K::Particle, "shield", 0},
    {"ParticlesTexture", "spell_healing", 36, 36, 0, 0, 0, 0, K::Particle, "healing", 0},
    // Interface pieces.
    {"GuiTexture", "addCrystalBlue", 70, 38, 0, 0, 0, 0, K::Gui, "addCrystalBlue", 0},
    {"GuiTexture", "addCrystalRed", 70, 38, 0, 0, 0, 0, K::Gui, "addCrystalRed", 0},
    {"GuiTexture", "arrowTutor", 72, 112, 0, 0, 0, 0, K::Gui, "arrowTutor", 0},
    {"GuiTexture", "artifact1_1", 80, 80, 0, 0, 0, 0, K::Gui, "artifact", 11},
    {"GuiTexture", "artifact1_2", 80, 80, 0, 0, 0, 0, K::Gui, "artifact", 12},
    {"GuiTexture", "artifact1_3", 80, 80, 0, 0, 0, 0, K::Gui, "artifact", 13},
    {"GuiTexture", "artifact2_1", 80, 80, 0, 0, 0, 0, K::Gui, "artifact", 21},
    {"GuiTexture", "artifact2_2", 80, 80, 0, 0, 0, 0, K::Gui, "artifact", 22},
    {"GuiTexture", "artifact2_3", 80, 80, 0, 0, 0, 0, K::Gui, "artifact", 23},
    {"GuiTexture", "bgEncycUnit", 119, 147, 0, 0, 0, 0, K::Gui, "bgEncycUnit", 0},
    {"GuiTexture", "bgPhrase", 146, 120, 0, 0, 0, 0, K::Gui, "bgPhrase", 0},
    {"GuiTexture", "borderEncycUnit", 133, 165, 0, 0, 0, 0, K::Gui, "borderEncycUnit", 0},
    {"GuiTexture", "borderSpell", 368, 108, 0, 0, 0, 0, K::Gui, "borderSpell", 0},
    {"GuiTexture", "expBar", 768, 27, 0, 0, 0, 0, K::Gui, "expBar", 0},
    {"GuiTexture", "expBar_bar", 759, 17, 0, 0, 0, 0, K::Gui, "expBar_bar", 0},
    {"GuiTexture", "expBar_point", 49, 48, 0, 0, 0, 0, K::Gui, "expBar_point", 0},
    {"GuiTexture", "facebookGold", 68, 64, 70, 70, 1, 3, K::Gui, "facebookGold", 0},
    {"GuiTexture", "flag_1", 31, 48, 0, 0, 0, 0, K::Gui, "flag", 1},
    {"GuiTexture", "flag_2", 34, 48, 0, 0, 0, 0, K::Gui, "flag", 2},
    {"GuiTexture", "flag_3", 36, 48, 0, 0, 0, 0, K::Gui, "flag", 3},
    {"GuiTexture", "flag_4", 38, 48, 0, 0, 0, 0, K::Gui, "flag", 4},
    {"GuiTexture", "flag_5", 40, 48, 0, 0, 0, 0, K::Gui, "flag", 5},
    {"GuiTexture", "flag_6", 41, 48, 0, 0, 0, 0, K::Gui, "flag", 6},
    {"GuiTexture", "guiLevel", 200, 93, 0, 0, 0, 0, K::Gui, "guiLevel", 0},
    {"GuiTexture", "guiMoney", 200, 73, 0, 0, 0, 0, K::Gui, "guiMoney", 0},
    {"GuiTexture", "icoAmount", 104, 106, 0, 0, 0, 0, K::Gui, "icoAmount", 0},
    {"GuiTexture", "icoAtk", 32, 34, 0, 0, 0, 0, K::Gui, "icoAtk", 0},
    {"GuiTexture", "icoBtnBattle", 220, 110, 0, 0, 0, 0, K::Gui, "icoBtnBattle", 0},
    {"GuiTexture", "icoCountUnit", 28, 34, 0, 0, 0, 0, K::Gui, "icoCountUnit", 0},
    {"GuiTexture", "icoDamage", 28, 31, 0, 0, 0, 0, K::Gui, "icoDamage", 0},
    {"GuiTexture", "icoDef", 27, 33, 0, 0, 0, 0, K::Gui, "icoDef", 0},
    {"GuiTexture", "icoDescBattle", 370, 82, 0, 0, 0, 0, K::Gui, "icoDescBattle", 0},
    {"GuiTexture", "icoHealth", 32, 30, 0, 0, 0, 0, K::Gui, "icoHealth", 0},
    {"GuiTexture", "icoHeroChar", 262, 144, 0, 0, 0, 0, K::Gui, "icoHeroChar", 0},
    {"GuiTexture", "icoHeroMag", 88, 130, 0, 0, 0, 0, K::Gui, "heroMag", 0},
    {"GuiTexture", "icoHeroMagS", 88, 130, 0, 0, 0, 0, K::Gui, "heroBack", 2},
    {"GuiTexture", "icoHeroOverlord", 100, 94, 0, 0, 0, 0, K::Gui, "heroOverlord", 0},
    {"GuiTexture", "icoHeroWar", 110, 134, 0, 0, 0, 0, K::Gui, "heroWar", 0},
    {"GuiTexture", "icoHeroWarS", 110, 134, 0, 0, 0, 0, K::Gui, "heroBack", 1},
    {"GuiTexture", "icoImgMap_1", 258, 200, 0, 0, 0, 0, K::MissionPic, "", 1},
    {"GuiTexture", "icoImgMap_2", 258, 200, 0, 0, 0, 0, K::MissionPic, "", 2},
    {"GuiTexture", "icoImgMap_3", 258, 200, 0, 0, 0, 0, K::MissionPic, "", 3},
    {"GuiTexture", "icoImgMap_4", 258, 200, 0, 0, 0, 0, K::MissionPic, "", 4},
    {"GuiTexture", "icoImgMap_5", 258, 200, 0, 0, 0, 0, K::MissionPic, "", 5},
    {"GuiTexture", "icoImgMap_6", 258, 200, 0, 0, 0, 0, K::MissionPic, "", 6},
    {"GuiTexture", "icoLose", 549, 255, 0, 0, 0, 0, K::Gui, "icoLose", 0},
    {"GuiTexture", "icoPush", 32, 32, 0, 0, 0, 0, K::Gui, "icoPush", 0},
    {"GuiTexture", "icoSkillLock", 92, 92, 0, 0, 0, 0, K::Gui, "icoSkillLock", 0},
    {"GuiTexture", "icoTypeA", 69, 69, 0, 0, 0, 0, K::Icon, "typeA", 0},
    {"GuiTexture", "icoTypeM", 69, 69, 0, 0, 0, 0, K::Icon, "typeM", 0},
    {"GuiTexture", "icoTypeW", 69, 69, 0, 0, 0, 0, K::Icon, "typeW", 0},
    {"GuiTexture", "icoWin", 501, 275, 0, 0, 0, 0, K::Gui, "icoWin", 0},
    {"GuiTexture", "inventHero", 280, 382, 0, 0, 0, 0, K::Gui, "inventHero", 0},
    {"GuiTexture", "itemSaved", 158, 40, 160, 40, 1, 0, K::Gui, "itemSaved", 0},
    {"GuiTexture", "lockEncycUnit", 71, 71, 0, 0, 0, 0, K::Gui, "lockEncycUnit", 0},
    {"GuiTexture", "moneypack1", 64, 36, 0, 0, 0, 0, K::Gui, "moneypack", 1},
    {"GuiTexture", "moneypack2", 64, 58, 0, 0, 0, 0, K::Gui, "moneypack", 2},
    {"GuiTexture", "moneypack3", 84, 72, 0, 0, 0, 0, K::Gui, "moneypack", 3},
    {"GuiTexture", "slotArtEmpty", 100, 100, 0, 0, 0, 0, K::Gui, "slotArtEmpty", 0},
    {"GuiTexture", "weaponBull", 51, 66, 0, 0, 0, 0, K::Gui, "weaponBull", 0},
    {"GuiTexture", "weaponCat", 50, 50, 0, 0, 0, 0, K::Gui, "weaponCat", 0},
    {"GuiTexture", "weaponMinion", 68, 68, 0, 0, 0, 0, K::Gui, "weaponMinion", 0},
    {"GuiTexture", "weaponVenom", 37, 68, 0, 0, 0, 0, K::Gui, "weaponVenom", 0},
};
// clang-format on

inline constexpr size_t kFileCount = sizeof(kFiles) / sizeof(kFiles[0]);
// The bytes of the whole array divided by those of one row. This needs the array itself; through a
// pointer the same division would give a wrong count.
inline constexpr size_t kFrameCount = sizeof(kFrames) / sizeof(kFrames[0]);
// Spells 15, skills 21, decor 21, units 28, effects 13 and GuiTexture 63 make 161. A row lost or
// doubled by mistake stops the build, while a wrong size or name doesn't.
static_assert(kFrameCount == 161, "the five atlases hold 161 frames");

}  // namespace ch::art
