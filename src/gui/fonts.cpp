/*
 * Measures, shortens and draws text, either from glyph pictures or through the platform's TrueType
 * renderer. LoadSystemFonts has to run first: it fills FontTable with the advances and gives each
 * font picture its glyph cell size. DrawText chooses the path for each string, and the centred and
 * plain variants end in it. Measuring and fitting use the table's advances even when TrueType does
 * the drawing.
 */
#include "gui/fonts.h"

#include "core/checked.h"
#include "core/game_error.h"
#include "core/record_file.h"
#include "gui/picture_collection.h"
#include "gui/pictures.h"
#include "gui/settings_record.h"
#include "platform/truetype.h"

namespace kv {

std::array<TFontRecord, 21> FontTable{};

// Zeroed advances make each text measure 0 pixels wide until fonts are loaded again.
void ResetFonts() {
    FontTable = {};
}

namespace {

const char* kTrueTypeFace = "Tahoma";

const TFontRecord& Font(int32_t font) {
    return At(FontTable, font);
}

} // namespace

// Translates a font number into a picture index in SystemGFX, so font 6 uses picture 17. Numbers
// outside 0..9 fall back to picture 0.
int32_t GetFontImageIndex(int32_t font) {
    static const int32_t pictures[10] = {0, 1, 2, 3, 4, 5, 17, 18, 121, 122};
    return (font >= 0 && font <= 9) ? pictures[font] : 0;
}

bool FontMetricsInRange(const TFontRecord& rec) {
    // Texts of 255 characters are measured and drawn from these: bounded, no sum can overflow.
    constexpr int32_t kMaxCell = 256;
    // A cell needs at least one pixel, while an advance may be 0. At the upper limit 255
    // characters add up to 255 * 256 = 65280.
    if (rec.CellWidth < 1 || rec.CellWidth > kMaxCell) return false;
    if (rec.CellHeight < 1 || rec.CellHeight > kMaxCell) return false;
    for (const TFontAdvance& a : rec.Advance)
        if (a.X < 0 || a.X > kMaxCell || a.Y < 0 || a.Y > kMaxCell) return false;
    return true;
}

void LoadSystemFonts(const std::string& dataFolder) {
    // Reading into a local array means that a missing or bad file throws while FontTable and the
    // pictures still hold their earlier values.
    std::array<TFontRecord, 10> loaded{};
    for (int32_t n = 0; n < 10; ++n) {
        const std::string path = dataFolder + "systemfont" + std::to_string(n) + ".dat";
        if (!ReadRecord(path, loaded[n])) throw GameError("Cannot read font file " + path);
        if (!FontMetricsInRange(loaded[n])) throw GameError("Bad font file " + path);
    }
    // Every font picture must exist before anything changes.
    for (int32_t n = 0; n < 10; ++n)
        SystemGFX.Item(GetFontImageIndex(n));
    for (int32_t n = 0; n < 10; ++n) {
        FontTable[n] = loaded[n];
        TPicture& pic = SystemGFX.Item(GetFontImageIndex(n));
        // DrawText uses the pattern size as the box of each glyph, so it is set together with the
        // advances.
        pic.PatternWidth = loaded[n].CellWidth;
        pic.PatternHeight = loaded[n].CellHeight;
    }
}

bool UsesTrueType(int32_t font) {
    // Fonts 4 and 5 run vertically, which DrawTextTrueType does not do, so they stay with the
    // pictures, as do fonts from 8 up.
    return Settings.NVidiaMode && Settings.SlowFont && font != 4 && font != 5 && font < 8;
}

TTrueTypeStyle TrueTypeStyle(int32_t font) {
    switch (font) {
    case 1:
        return {8, 0x0000FF, true, 0x000000};
    case 2:
        return {10, 0xFF2222, true, 0x000000};
    case 3:
        return {10, 0x0000FF, true, 0x000000};
    case 6:
        return {8, 0x222222, true, 0xFFFFFF};
    case 7:
        // The one style without a shadow, so its last value is not used.
        return {8, 0x666666, false, 0};
    default:
        return {8, 0xFFFFFF, true, 0x000000};
    }
}

void DrawText(int32_t X, int32_t Y, std::string_view Text, int32_t FontNo) {
    if (UsesTrueType(FontNo)) {
        DrawTextTrueType(X, Y, Text, FontNo);
        return;
    }
    const TFontRecord& rec = Font(FontNo);
    const int32_t image = GetFontImageIndex(FontNo);
    const TPicture& pic = SystemGFX.Item(image);
    const TDrawPath path = Settings.Hardware2D ? TDrawPath::Hardware : TDrawPath::Plain;
    TDrawBatch batch;
    // Unsigned, because a plain char above 127 may be negative and would index before the table.
    for (unsigned char c : Text) {
        // Upward text: each glyph sits in the box its advance opens above the pen, so glyphs of
        // different heights neither overlap nor leave gaps.
        if (FontNo == 4) Y -= rec.Advance[c].Y;
        DrawImagePath(Rect(X, Y, X + pic.PatternWidth, Y + pic.PatternHeight), image, c, path);
        // Font 5 runs downward and moves the pen after the glyph. Font 4 has already moved: from Y
        // 100, advances of 8 and 6 put its glyphs at 92 and 86.
        if (FontNo == 5)
            Y += rec.Advance[c].Y;
        else if (FontNo != 4)
            X += rec.Advance[c].X;
    }
}

void DrawTextCentered(int32_t X, int32_t Y, std::string_view Text, int32_t FontNo) {
    DrawText(X - GetTextWidth(Text, 0) / 2, Y, Text, FontNo);
}

void DrawTextPlain(int32_t X, int32_t Y, std::string_view Text) {
    DrawText(X, Y, Text, 0);
}

void DrawTextTrueType(int32_t X, int32_t Y, std::string_view Text, int32_t FontNo) {
    const TTrueTypeStyle style = TrueTypeStyle(FontNo);
    plat::Coverage mask;
    if (!plat::RenderTrueType(kTrueTypeFace, style.Points, Text, mask)) return;
    TDrawBatch batch;
    // The shadow goes first, one pixel lower, so that the text covers it where they overlap.
    if (style.Shadow) DrawTarget().DrawCoverage(mask, X, Y + 1, style.ShadowRgb);
    DrawTarget().DrawCoverage(mask, X, Y, style.TextRgb);
}

int32_t GetTextWidth(std::string_view Text, int32_t FontNo) {
    const TFontRecord& rec = Font(FontNo);
    int32_t w = 0;
    for (unsigned char c : Text)
        w += rec.Advance[c].X;
    return w;
}

// A text exactly as wide as Width still fits: advances of 6, 6 and 6 in 12 pixels give 2. A
// negative Width gives 0.
int32_t CountCharsThatFit(std::string_view Text, int32_t Width, int32_t FontNo) {
    const TFontRecord& rec = Font(FontNo);
    int32_t w = 0, n = 0;
    for (unsigned char c : Text) {
        w += rec.Advance[c].X;
        if (w > Width) break;
        ++n;
    }
    return n;
}

std::string FitText(std::string_view Text, int32_t MaxWidth, bool AddEllipsis, int32_t FontNo,
                    bool BreakAtBlank) {
    if (Text.empty()) return {};
    const TFontRecord& rec = Font(FontNo);
    std::string head;
    int32_t width = 0;
    std::size_t i = 0;
    for (; i < Text.size(); ++i) {
        const int32_t next = width + rec.Advance[static_cast<unsigned char>(Text[i])].X;
        if (next > MaxWidth) break;
        width = next;
        head += Text[i];
    }
    // A text that fits whole skips both the ellipsis and the cut at a blank.
    if (i == Text.size()) return std::string(Text);
    if (AddEllipsis) {
        const int32_t dots = GetTextWidth("...", FontNo);
        // Makes room for the dots: with 10-pixel letters, 12-pixel dots and a limit of 40, "ABCD"
        // shrinks to "AB" (20 + 12), since "ABC" would need 42.
        while (!head.empty() && GetTextWidth(head, FontNo) + dots > MaxWidth)
            head.pop_back();
        // Even "..." alone overflows: an empty head is the end of the shortening.
        if (!head.empty() || dots <= MaxWidth) head += "...";
    }
    if (BreakAtBlank) {
        // The last blank itself is kept, so "one two th" becomes "one two ". A head without a
        // blank stays as it is, which splits a long word.
        const std::size_t blank = head.rfind(' ');
        if (blank != std::string::npos) head.erase(blank + 1);
    }
    return head;
}

} // namespace kv
