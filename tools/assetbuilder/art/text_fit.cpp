/*
 * Builds a table of interface strings, each paired with a font number and a pixel limit, and
 * checks measured widths against those limits. TextFitProblems drives the check: it takes the
 * table from FixedTexts, measures each entry with MeasureText in the metrics at that entry's font
 * number, and turns each overrun into a readable line. The caller's metrics vector must therefore
 * be ordered by font number. The table is built once and shared by later calls, while the metrics
 * are passed in each time.
 */
#include "art/text_fit.h"

namespace ab {

namespace {

// The rows use fonts 0, 6 and 8, so a metrics vector for this table needs at least nine entries. A
// string may appear twice under different limits: SAVE CURRENT GAME is held to 252 as a button in
// font 6 and to 436 as a title in font 0.
std::vector<FixedText> MakeTexts() {
    std::vector<FixedText> t;
    // Key configuration: help labels 440 wide.
    const char* const help[] = {
        "LEFT, This button turns your hover craft anticlockwise.",
        "  - You can also rotate your ship anticlockwise by moving mouse left.",
        "RIGHT, This button turns your hover craft clockwise.",
        "  - You can also rotate your ship clockwise by moving mouse right.",
        "UP, This button turns nose of your hover craft down.",
        "  - You can also turn nose of your hover craft by moving mouse down.",
        "DOWN, This button turns nose of your hover craft up.",
        "  - You can also turn nose of your hover craft by moving mouse up.",
        "FIRE, Fires single pellet from your ship.",
        "  - You can also fire by clicking left mouse button.",
        "THRUST, This button thrusts you ship.",
        "  - You can also thrust by clicking right mouse button.",
        "LOCK, This button locks defence missile to the closest enemy.",
        "  - Targeting arrow is shown when target is locked, use LAUNCH-key to launch missile.",
        "LAUNCH, Launch defence missile.",
        "  - Missile must be locked first by using LOCK-key.",
        "TRANSPORT, You can transport aliens from crashed UFO to you gargo bay.",
        "  - You must hover in place near enemy before this operation can be executed.",
        "INFO, Shows generic on screen display.",
        "  - If you want to see generic info all the time you can adjust in from the settings.",
        "COMPUTER, Shows mission briefing.",
        "  - New mission objectives and guidance is shown here.",
    };
    // The two leading spaces of the continuation lines are part of the string, so they use up some
    // of the 440.
    for (const char* s : help)
        t.push_back({s, 0, 440});
    // New-game descriptions as the level presets write them, from x 180 to the frame of the
    // 600-wide window (414); the game-mode line starts at x 200 in the 450-wide collapsed window.
    const char* const descriptions[] = {
        "Planet is lost when 100 % of land area is contamined.",
        "3 Planets must survive, 80 trees and 50 buildings may be destroyed.",
        "1 Planets must survive, 1 trees and 1 buildings must survive.",
        "15 Injured aliens needed, average transport time.",
        "Alien population 80, heavy contamination at start and contamination is fast.",
        "Alien population 70, light contamination at start and contamination is fast.",
        "Alien population 20, clean planets at start and contamination is average.",
        "4 Power Units, full scale war at Alien World.",
        "Slow and inaccurate aliens, small contaminations. 5 Aliens protects home world.",
        "Fast and inaccurate aliens, medium contaminations. 10 Aliens protects home world.",
        "Fast and accurate aliens, large contaminations. 20 Aliens protects home world.",
        "Advanced landings and hovering.",
    };
    // 414 is 600 less the start at 180 and 6 for the right frame border.
    for (const char* s : descriptions)
        t.push_back({s, 0, 414});
    // By the same sum, 450 - 200 - 6 leaves 244.
    for (const char* s : {"This game mode does not contain full game", "This game mode contains full game."})
        t.push_back({s, 0, 244});
    // New-game row captions, up to their combo boxes.
    for (const char* s : {"Planets", "Mission", "Planet lost", "Start up", "Physics", "Aliens", "Alien World",
                          "Intelligence"})
        t.push_back({s, 0, 60});
    t.push_back({"Ships / Planet", 0, 80});
    t.push_back({"Missiles / Planet", 0, 90});
    // Main-menu and options buttons: 260 wide, captions fitted to 8 less.
    for (const char* s : {"START A NEW GAME", "LOAD OLD GAME", "TRAINING", "CHANGE GAME SETTINGS",
                          "CHECK FOR UPDATES", "EXIT TO WINDOWS", "RETURN TO MAIN MENU", "SAVE CURRENT GAME"})
        t.push_back({s, 6, 252});
    // Window titles: the window's width less 64.
    const std::pair<const char*, int> titles[] = {
        {"GAME OPTIONS", 300},        {"GAME SETTINGS", 400}, {"SELECT PRIMARY WEAPON", 400},
        {"WEAPON INFORMATION", 470},  {"MISSION INFO", 500},  {"KEYBOARD CONFIGURATION", 600},
        {"STARTING A NEW GAME", 600}, {"LOADING GAME", 600},  {"SAVE CURRENT GAME", 500},
        {"LOAD OLD GAME", 500},
    };
    // A 300-wide window, for example, leaves its title 236.
    for (auto [s, w] : titles)
        t.push_back({s, 0, w - 64});
    // The head-up fuel line with the antimatter drive.
    t.push_back({"FUEL : ANTIMATTER", 8, 199});
    return t;
}

} // namespace

const std::vector<FixedText>& FixedTexts() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<FixedText> t = MakeTexts();
    return t;
}

int MeasureText(const FontMetrics& m, const std::string& text) {
    int w = 0;
    // Going through unsigned char keeps bytes above 127 from becoming negative indexes where char
    // is signed. Empty text measures 0.
    for (unsigned char c : text)
        w += m.Advances[c].X;
    return w;
}

std::vector<std::string> TextFitProblems(const std::vector<FontMetrics>& fonts) {
    std::vector<std::string> out;
    for (const FixedText& t : FixedTexts()) {
        // at() throws std::out_of_range when the vector has no metrics for the font, so a short
        // vector stops the check instead of skipping the text.
        int w = MeasureText(fonts.at(std::size_t(t.Font)), t.Text);
        // An exact fit passes: with a limit of 440, a width of 440 is accepted and 441 is
        // reported.
        if (w > t.MaxWidth)
            out.push_back("\"" + t.Text + "\" is " + std::to_string(w) + " wide in font " +
                          std::to_string(t.Font) + ", more than " + std::to_string(t.MaxWidth));
    }
    return out;
}

} // namespace ab
