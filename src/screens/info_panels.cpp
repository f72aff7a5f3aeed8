/*
 * Draws the head-up text straight to the display each frame. The three selection panels fill a
 * fixed array of lines, leaving unused ones empty, and hand it to DrawPanel, which adds the title,
 * cuts every line to the shared PanelRevealWidth and then widens it for the next frame. The
 * readouts ignore the reveal and draw at the position they are given. Font, line step and icon
 * size come from the display width on every call.
 */
#include "screens/info_panels.h"

#include <algorithm>
#include <array>

#include "gui/fonts.h"
#include "gui/pictures.h"
#include "shell/game_window.h"
#include "simulation/contamination.h"
#include "simulation/ship_destruction.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

i32 PanelRevealWidth = 0;

namespace {

// Also ends the dash loop in MakeDashUnderline, whatever width the font reports.
constexpr std::size_t kMaxText = 255;
constexpr i32 kPanelLineCount = 21;
using TPanelLines = std::array<std::string, kPanelLineCount>;

struct TSizeClass {
    i32 Font, LineStep, Icon;
};

i32 DisplayWidth() {
    return GameWindow.DXDisplay->Width();
}

// The line step decides how far down a panel reaches: its last line, index 20, starts at 80 + 20 *
// 20 = 480 on displays at least 1024 wide and at 80 + 20 * 14 = 360 on narrower ones.
TSizeClass SizeClass() {
    if (DisplayWidth() >= 1024) return {8, 20, 20};
    return {9, 14, 14};
}

std::string Num(i32 v) {
    return std::to_string(v);
}

std::string PlanetName(i32 planet) {
    return std::string(PlanetAt(planet).Name.View());
}

// The longest head of Text whose every head is narrower than the reveal width.
std::string RevealedHead(const std::string& text, i32 font) {
    std::size_t n = 0;
    // Measures the head with the next character included, so a character appears only when it fits
    // completely. The comparison is strict: at a reveal width of 0 or -1 nothing shows.
    while (n < text.size() && GetTextWidth(std::string_view(text).substr(0, n + 1), font) < PanelRevealWidth)
        ++n;
    return text.substr(0, n);
}

void DrawPanel(const std::string& title, TPanelLines& lines) {
    const TSizeClass sc = SizeClass();
    lines[0] = title;
    lines[1] = MakeDashUnderline(title, sc.Font);
    for (i32 i = 0; i < kPanelLineCount; ++i) {
        std::string& line = lines[static_cast<std::size_t>(i)];
        if (line.size() > kMaxText) line.resize(kMaxText);
        DrawText(20, 80 + i * sc.LineStep, RevealedHead(line, sc.Font), sc.Font);
    }
    // Widened after drawing, so the first frame of a new selection uses the starting width. At a
    // display width of 1024 the value goes from 0 to 1030 in 103 frames and then stays, because
    // 1030 is no longer below the width.
    if (DisplayWidth() > PanelRevealWidth) PanelRevealWidth = CheckedAdd(PanelRevealWidth, 10);
}

// Later checks can only raise the level: a single craft turns green into yellow but leaves red
// alone, and no craft at all gives red. With no aliens, 45 % contamination and two crafts the
// result is yellow.
std::string StatusLine(const TPlanetStats& st, i32 blink) {
    enum { Green, Yellow, Red } s = Green;
    const i32 c = st.ContaminationPercent, a = st.AliensOnPlanet, k = st.Crafts;
    if (a == 0) s = c < 30 ? Green : (c < 60 ? Yellow : Red);
    if (a > 0 && a < 3 && s == Green) s = Yellow;
    if (a >= 3) s = Red;
    if (k == 1 && s == Green) s = Yellow;
    if (k == 0) s = Red;
    // Drops only the colour word while blink is below 16, so a warning flashes behind a steady
    // label; green doesn't flash.
    if (s != Green && blink < 16) return "STATUS : ";
    return s == Green ? "STATUS : GREEN" : (s == Yellow ? "STATUS : YELLOW" : "STATUS : RED");
}

} // namespace

std::string MakeDashUnderline(std::string_view text, i32 font) {
    const i32 width = GetTextWidth(text, font);
    std::string dashes = "-";
    // Stops at the first run wider than the text, which makes the underline stick out slightly at
    // the end.
    while (GetTextWidth(dashes, font) <= width && dashes.size() < kMaxText)
        dashes += '-';
    return dashes;
}

// The special cases come first and exclude each other; only an ordinary planet gets the full list
// of counts. Odd body lines are mostly left empty as spacing.
void DrawPlanetInfoPanel(i32 planet) {
    TPanelLines lines;
    const TPlanet& p = PlanetAt(planet);
    if (PanelPlanetStats.Lost != 0) {
        lines[4] = "This planet is occupied by alien forces.";
        lines[6] = "All resources have been contamined.";
    } else if (planet == kAlienWorld) {
        lines[4] = "This is alien home world, entering";
        lines[6] = "this planet requires ship with alien";
        lines[8] = "technology.";
        lines[12] = "Aliens on planet : " + Num(PanelPlanetStats.AliensOnPlanet);
    } else if (p.NotInGame != 0) {
        lines[4] = "This planet is abandoned and thus there is no";
        lines[6] = "alien threat in this planet.";
    } else {
        // Counts are gathered again only when the shared stats belong to another planet; otherwise
        // they are shown as they stand.
        if (PanelPlanetStats.Planet != planet) UpdatePanelPlanetStats(planet);
        const TPlanetStats& st = PanelPlanetStats;
        lines[4] = "PLANET CONTAMINATION : " + Num(st.ContaminationPercent) + " %";
        lines[6] = "HOVER SHIPS AVAILABLE : " + Num(st.Crafts);
        lines[8] = "MISSILES AVAILABLE : " + Num(st.ArmedMissiles);
        lines[10] =
            "BUILDINGS INTACT / DESTROYED : " + Num(st.BuildingsIntact) + " / " + Num(st.BuildingsDestroyed);
        lines[12] = "TREES INTACT / DESTROYED : " + Num(st.TreesIntact) + " / " + Num(st.TreesDestroyed);
        lines[14] = "ALIENS ON PLANET : " + Num(st.AliensOnPlanet);
        lines[16] = "ALIENS HEADING TO PLANET : " + Num(st.AliensHeading);
        lines[19] = StatusLine(st, Blink);
    }
    DrawPanel(std::string(p.Name.View()), lines);
}

void DrawMissileInfoPanel(i32 planet, i32 slot) {
    TPanelLines lines;
    lines[4] = "LAUNCHED FROM : " + PlanetName(planet);
    lines[6] = At(At(DefenceMissiles, planet), slot).Active != 0 ? "STATUS : ARMED" : "STATUS : DESTROYED";
    DrawPanel("DEFENCE MISSILE", lines);
}

// A destroyed ship shows nothing else, and a target takes precedence over a location. -1 means
// none for both planet fields.
void DrawShipInfoPanel(i32 ship) {
    TPanelLines lines;
    const TShip& s = ShipAt(ship);
    if (s.Destroyed != 0) {
        lines[4] = "SHIP DESTROYED.";
    } else if (s.TargetPlanet != -1) {
        i32 f = GameWindow.SystemTimer->FrameRate();
        // A frame rate of 0 would divide by zero below. At 60 frames per second a distance of 600
        // reads as 10 seconds.
        if (f == 0) f = 1;
        const std::string target = PlanetName(s.TargetPlanet);
        lines[4] = "SHIP HEADING : " + target;
        lines[6] = "SHIP ARRIVAL TO ORBIT : " + Num(Trunc(s.TargetDistance / f)) + " seconds";
        lines[8] = "MISSILES AT " + target + " : " + Num(PanelPlanetStats.ArmedMissiles);
    } else if (s.Planet != -1) {
        lines[4] = "SHIP LOCATION : " + PlanetName(s.Planet);
    }
    // In space with no target there is no place to name: the body stays empty.
    DrawPanel(GetAlienTypeName(ship), lines);
}

void DrawEnergyAndAltitude(i32 x, i32 y) {
    const TSizeClass sc = SizeClass();
    const TShip& s = ShipAt(PlayerShip);
    // Energy is the share of hit points above DownThreshold, not of all hit points. With CraftHP
    // 100, a threshold of 20 and 60 points left, the gauge reads (60 - 20) / 80 = 50 %.
    const f64 span = static_cast<f64>(GameSetup.CraftHP) - s.DownThreshold;
    // A tampered save can leave nothing above the threshold: show an empty gauge then.
    i32 e = 0;
    if (span > 0) {
        const f64 share = (static_cast<f64>(s.HitPoints) - s.DownThreshold) / span * 100;
        // Hit points below the threshold or above CraftHP would otherwise give a negative value or
        // more than 100 %.
        e = Trunc(std::clamp(share, 0.0, 100.0));
    }
    DrawText(x, y, "ENERGY : " + Num(e) + " %", sc.Font);
    DrawText(x + 200, y, "Altitude : " + Num(Trunc(s.Altitude)) + " m", sc.Font);
}

void DrawFuelAndCounters(i32 x, i32 y) {
    const TSizeClass sc = SizeClass();
    const std::string fuel = GameSetup.AntimatterDrive != 0 ? std::string("FUEL : ANTIMATTER")
                                                            : "FUEL : " + Num(Trunc(GameSetup.Fuel)) + " %";
    DrawText(x, y, fuel, sc.Font);
    // The number starts 24 pixels after its icon, which leaves a gap even beside the larger 20
    // pixel icon.
    DrawImageRect(TRect{x + 200, y + 2, x + 200 + sc.Icon, y + 2 + sc.Icon}, 171, 0, 255);
    DrawText(x + 224, y, Num(AliensOnBoard), sc.Font);
    DrawImageRect(TRect{x + 280, y + 2, x + 280 + sc.Icon, y + 2 + sc.Icon}, 172, 0, 255);
    DrawText(x + 304, y, Num(AliensCaptured) + "/" + Num(GameSetup.AliensNeeded), sc.Font);
}

// Same icon and numbers as the last pair in DrawFuelAndCounters, but x is here the icon's own left
// edge.
void DrawCaptureCounter(i32 x, i32 y) {
    const TSizeClass sc = SizeClass();
    DrawImageRect(TRect{x, y + 2, x + sc.Icon, y + 2 + sc.Icon}, 172, 0, 255);
    DrawText(x + 24, y, Num(AliensCaptured) + "/" + Num(GameSetup.AliensNeeded), sc.Font);
}

void ResetInfoPanels() {
    PanelRevealWidth = 0;
}

} // namespace kv
