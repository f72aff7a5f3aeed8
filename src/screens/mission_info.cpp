/*
 * Keeps the mission text as a store of wrapped rows and shows a window of 25 of them.
 * AddMissionInfo passes each text to WrapMissionInfoText, which splits it into rows from RowCount
 * onwards, gives each tag its own row and reserves empty rows under pictures. DrawMissionInfoRows
 * later turns these rows into label captions and clipped pictures. The two briefing functions
 * clear the store and refill it this way.
 */
#include "screens/mission_info.h"

#include <algorithm>
#include <cstring>

#include "core/checked.h"
#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "gui/picture_collection.h"
#include "gui/pictures.h"
#include "screens/game_windows.h"
#include "world/game_setup.h"

namespace kv {

TMissionInfo MissionInfo{};

namespace {

// The highest index written to Rows and RowNew, so both need at least 501 entries.
constexpr int32_t kLastRow = 500;

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The picture a row's tag names, or -1 when it names none of the collection.
int32_t RowPicture(const ShortString& row) {
    // A tag counts only at the start of a row, which is where the wrapping puts it.
    if (!StartsWith(row.View(), "<img")) return -1;
    const int32_t n = ParseImageId(row.View());
    return n >= 0 && n < SystemGFX.Count() ? n : -1;
}

// Doesn't check the index; WrapMissionInfoText keeps it within 0 to kLastRow. Empty rows are
// marked new as well.
void StoreRow(int32_t row, std::string_view text) {
    MissionInfo.Rows[row] = text;
    MissionInfo.RowNew[row] = 1;
}

} // namespace

void ResetMissionInfo() {
    MissionInfo = TMissionInfo{};
}

void ClearMissionInfo() {
    MissionInfo.NewInfo = 0;
    MissionInfo.ScrollPos = 0;
    MissionInfo.RowCount = 0;
    for (ShortString& row : MissionInfo.Rows)
        row = ShortString();
}

// Each pass takes one row off the front of the text, measured in font 0. A tag ends the row before
// it and fills one alone, so abc<br>def becomes abc, an empty row and def.
void WrapMissionInfoText(int32_t row, std::string_view textIn, int32_t width) {
    if (textIn.empty()) return;
    // A row count from a damaged save must not write past the store.
    int32_t current = std::clamp(row, 0, kLastRow);
    std::string text(textIn);
    while (!text.empty()) {
        std::string r;
        bool full = false, ended = false;
        std::size_t pos = 0;
        while (pos < text.size()) {
            const char c = text[pos];
            if ((c == '<' || c == '>') && !r.empty()) ended = true;
            if (GetTextWidth(r + c, 0) > width) full = true;
            if (full || ended) {
                // A closing bracket still belongs to the tag being ended, while any other
                // character waits for the next row.
                if (c == '>') r += text[pos++];
                break;
            }
            // Blanks at the start of a row are dropped, so a wrapped line isn't indented.
            if (!(c == ' ' && r.empty())) r += c;
            ++pos;
        }
        // A glyph wider than the row must still be taken, or the text would never shrink.
        if (pos == 0) r += text[pos++];
        std::string rest = text.substr(pos);
        if (full) {
            // Moves the cut word to the next row: if alien wor is full before the l, the row keeps
            // alien and its blank, and the rest starts with world. A single word wider than the
            // row has no blank and is split where it is.
            const std::size_t blank = r.find_last_of(' ');
            if (blank != std::string::npos && blank >= 1) {
                rest = r.substr(blank + 1) + rest;
                r.resize(blank + 1);
            }
        }
        text = std::move(rest);
        if (StartsWith(r, "<br>")) r.clear();
        StoreRow(current, r);
        ++current;
        const int32_t picture = RowPicture(MissionInfo.Rows[current - 1]);
        if (picture >= 0) {
            const int32_t h = SystemGFX.Item(picture).PatternHeight;
            // Rows are 12 pixels high and the tag's row counts as the first. A picture 40 pixels
            // high gives 28 / 12 + 0.5 = 2.83, so 3 empty rows follow and the four cover 48
            // pixels.
            const int32_t reserved = Round((h - 12) / 12.0 + 0.5);
            for (int32_t i = 0; i < reserved && current <= kLastRow; ++i)
                StoreRow(current++, "");
        }
        // Once the store is full, further rows overwrite the last one instead of running past the
        // end.
        current = std::min(current, kLastRow);
        MissionInfo.RowCount = current;
    }
}

int32_t ParseImageId(std::string_view text) {
    bool seenOpen = false, closed = false;
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') seenOpen = true;
        // For <img id=194> the number starts at index 8. The closing bracket or a blank must
        // follow, otherwise the tag counts as cut off and gives -1.
        if (seenOpen && text.substr(i, 3) == "id=") start = i + 3;
        if (start != std::string_view::npos && i >= start && (c == '>' || c == ' ')) closed = true;
    }
    if (start == std::string_view::npos || !closed) return -1;
    // Wider than the result, so one more digit can't overflow before the check below.
    int64_t value = 0;
    for (std::size_t i = start; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // A digit run from a damaged save names no picture.
        if (value > INT32_MAX) return -1;
    }
    return static_cast<int32_t>(value);
}

void AddMissionInfo(const std::vector<std::string>& texts, bool openWindow, bool clearNewMarks) {
    TMissionInfo& m = MissionInfo;
    m.NewInfo = 1;
    m.RowCount = std::clamp(m.RowCount, 0, kLastRow);
    // Remembered before wrapping moves RowCount, so the list can be scrolled to the first new row.
    const int32_t first = m.RowCount;
    // Must come before the wrapping, which marks its own rows as new.
    if (clearNewMarks) std::memset(m.RowNew, 0, sizeof m.RowNew);
    // Every text begins on a new row and is cut at 255 characters, so longer messages have to be
    // passed in several pieces.
    for (const std::string& t : texts)
        WrapMissionInfoText(m.RowCount, std::string_view(t).substr(0, 255), 430);
    if (openWindow && !IsWindowOpen("MISSIONINFO")) ShowMissionInfo();
    SetGUIMax("MISSIONROW", m.RowCount - 1);
    SetGUIPosition("MISSIONROW", first);
    SetGUIPageSize("MISSIONROW", std::min(25, m.RowCount));
    m.ScrollPos = first;
}

void DrawMissionInfoRows(int32_t prevTopRow) {
    const int32_t top = GetGUIPosition("MISSIONROW");
    const TGUIPoint origin = GetGUIPos("MISSIONROW0");
    // Starts 50 rows above the visible area so that a picture whose tag has scrolled out still
    // shows its lower part. These rows have no label, hence the checks for n >= 0.
    for (int32_t n = -50; n <= 24; ++n) {
        const std::string label = n >= 0 ? "MISSIONROW" + std::to_string(n) : std::string();
        // 64 bits keep an extreme scroll position from overflowing before the range check.
        const int64_t p = int64_t{prevTopRow} + n, c = int64_t{top} + n;
        if (p < 0 || p > kLastRow || c < 0 || c > kLastRow) {
            if (n >= 0) SetGUICaption(label, "");
            continue;
        }
        if (n >= 0) {
            SetGUIFont(label, 0);
            SetGUICaption(label, "");
        }
        // Pictures are placed by the caller's previous top row, captions by the current one. A
        // label whose previous row holds a picture tag stays empty in this call.
        const ShortString& prevRow = MissionInfo.Rows[p];
        if (StartsWith(prevRow.View(), "<img")) {
            const int32_t picture = RowPicture(prevRow);
            if (picture >= 0) {
                const TPicture& pic = SystemGFX.Item(picture);
                const int32_t y = origin.Y + 12 * n;
                const TRect rect{origin.X, y, origin.X + std::min(pic.PatternWidth, 430),
                                 y + pic.PatternHeight};
                // 300 pixels are the 25 visible rows of 12. With the tag at row 10 and the top at
                // 12, the picture starts 24 pixels above this area and loses that strip.
                const TRect clip{origin.X, origin.Y, origin.X + 430, origin.Y + 300};
                DrawImageClipped(rect, picture, 0, clip);
            }
            continue;
        }
        const ShortString& row = MissionInfo.Rows[c];
        if (n >= 0 && !StartsWith(row.View(), "<img")) {
            // Rows no longer marked new switch to font 7; new ones keep the font 0 set above.
            if (MissionInfo.RowNew[c] == 0) SetGUIFont(label, 7);
            SetGUICaption(label, row.View());
        }
    }
}

void AddMissionBriefing() {
    const TGameSetup& g = GameSetup;
    auto num = [](int32_t v) { return std::to_string(v); };
    ClearMissionInfo();
    std::string first = "Mission briefing:<br>You are controlling " + num(g.PlanetCount) +
                        " planets. You have " + num(g.CraftsPerPlanet) + " hover crafts and " +
                        num(g.MissilesPerPlanet) + " missiles on every planet. " + num(g.PlanetsToSurvive) +
                        " planets must survive from alien attacks, the planet is lost when " +
                        num(g.ContaminationTolerance) +
                        " % of land area is contamined or all hover crafts are lost.";
    std::string second =
        g.MinTrees == -1 ? "<br>Planet is lost also if more than " + num(g.MaxTreesDestroyed) + " trees or " +
                               num(g.MaxBuildingsDestroyed) + " buildings are destroyed on planet. "
                         : "<br>Planet is lost also if less than " + num(g.MinTrees) + " trees or " +
                               num(g.MinBuildings) + " buildings exists on planet. ";
    second += "To proceed to Alien World our intelligence needs " + num(g.AliensNeeded) + " captured aliens.";
    AddMissionInfo({first, second}, false, true);
}

void AddAlienWorldObjective() {
    // Replaces the earlier text instead of adding to it. The img tags name pictures by their index
    // in SystemGFX.
    ClearMissionInfo();
    AddMissionInfo(
        {"OBJECTIVE: ALIENWORLD<br>Enough intelligence about aliens have been gathered, you may now proceed "
         "to the "
         "alien world.<br>",
         "According to our intelligence by destroying the alien city will neutralize all alien threat. We "
         "have "
         "received couple of blurry images from korvanth camera about the targets.",
         "According to the images the alien city is protected by heavy shields and it can't be destroyed by "
         "particle gun, the shield receives energy from external power units which are very lightly "
         "protected.",
         "By destoying external power units should cause massive overload in alien city and the city should "
         "self "
         "destroy immedieately.",
         "<br>First locate the alien city.<br><img id=194>The external power units are transmitting power "
         "all the "
         "time to city, so by following the power line you can easily locate and destroy the external power "
         "units.<br><img id=193>"},
        false, true);
}

} // namespace kv
