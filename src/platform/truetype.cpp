/*
 * Turns Windows-1252 text into a coverage mask with FreeType, using fontconfig to find the font
 * file. RenderTrueType asks FaceFor for a face, which goes from family to file through
 * ResolveFontFile and from file to an open FT_Face, remembering both steps in one process-wide
 * cache. Each glyph is then rendered and copied, and the copies are merged into a mask just large
 * enough to hold them. The cached faces carry their size as state, so every render sets it again
 * before loading glyphs.
 */
#include "platform/truetype.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <strings.h>
#include <vector>

namespace plat {

namespace {

// Indexed by byte minus 0x80. Entries such as 0x81 and 0x8D stand for themselves, so those bytes
// survive a round trip through both conversions.
const char32_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                            0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// The condensed face comes first: the bitmap fonts are cut from it and measure every text, and the
// wider DejaVu Sans would run labels into the widgets beside them. Each family with its usual file.
const char* const kFallbacks[][2] = {
    {"DejaVu Sans Condensed", "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
};

// Asks fontconfig for the family; empty unless the match really is that family.
std::string Lookup(const std::string& family) {
    if (!FcInit()) return {};
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return {};
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        // A face may carry several family names ("DejaVu Sans" and "DejaVu Sans Condensed").
        bool named = false;
        FcChar8* matchedFamily = nullptr;
        // fontconfig answers with its nearest font even when the family is not installed, so the
        // match counts only if one of its names equals the request, ignoring case.
        for (int n = 0; !named && FcPatternGetString(match, FC_FAMILY, n, &matchedFamily) == FcResultMatch;
             ++n)
            named = strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0;
        FcChar8* path = nullptr;
        if (named && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

struct FaceCache {
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;     // by file
    std::map<std::string, std::string> files; // by family
    ~FaceCache() {
        // Faces go before the library that owns them. A file that failed to open is held as a null
        // face, hence the test.
        for (auto& f : faces)
            if (f.second) FT_Done_Face(f.second);
        if (library) FT_Done_FreeType(library);
    }
};

FaceCache& Cache() {
    static FaceCache cache;
    return cache;
}

// Failures are remembered too: an empty file name or a null face is stored, so a bad family costs
// one search only. Families that resolve to the same file share one face.
FT_Face FaceFor(const std::string& family) {
    FaceCache& c = Cache();
    if (!c.library && FT_Init_FreeType(&c.library) != 0) return nullptr;
    auto known = c.files.find(family);
    std::string file = known != c.files.end() ? known->second : ResolveFontFile(family);
    c.files[family] = file;
    if (file.empty()) return nullptr;
    auto it = c.faces.find(file);
    if (it != c.faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(c.library, file.c_str(), 0, &face) != 0) face = nullptr;
    c.faces[file] = face;
    return face;
}

} // namespace

char32_t Cp1252ToUnicode(unsigned char c) {
    return (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : char32_t(c);
}

// 0x80 to 0x9F are not passed straight through: they must be found in the table, so 0x81 gives
// 0x81 but 0x80 gives -1.
int UnicodeToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

std::string ResolveFontFile(const std::string& family) {
    std::string file = Lookup(family);
    for (const auto& fallback : kFallbacks) {
        // Ends the search both when the family itself was found and when the previous round's
        // fixed path could be opened.
        if (!file.empty()) break;
        file = Lookup(fallback[0]);
        if (!file.empty()) break;
        if (FILE* f = std::fopen(fallback[1], "rb")) {
            std::fclose(f);
            file = fallback[1];
        }
    }
    return file;
}

bool RenderTrueType(const std::string& family, int points, std::string_view text, Coverage& out,
                    int* advance) {
    out = Coverage{};
    if (advance) *advance = 0;
    FT_Face face = FaceFor(family);
    if (!face) return false;
    // A width of 0 means the same as the height, given in 1/64 points: 9 points at 96 dots per
    // inch come to 12 pixels.
    if (FT_Set_Char_Size(face, 0, points * 64, 96, 96) != 0) return false;
    // Metrics are in 1/64 pixel, rounded up here: 720 (11.25 pixels) gives 783 >> 6 = 12.
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    // The condensed stand-in's own hinting smears its stems and bars at these sizes; the automatic
    // hinter keeps them on whole pixels. A face that really is the family keeps its own hinting.
    const bool standIn = !face->family_name || strcasecmp(face->family_name, family.c_str()) != 0;
    const FT_Int32 load = FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL | (standIn ? FT_LOAD_FORCE_AUTOHINT : 0);
    struct Glyph {
        int x, y, w, h;
        std::vector<uint8_t> bits;
    };
    std::vector<Glyph> glyphs;
    int pen = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    // The unsigned type keeps bytes from 0x80 up positive for the table lookup. A character that
    // fails to load is skipped without moving the pen.
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, Cp1252ToUnicode(ch), load) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Glyph g{pen + slot->bitmap_left,
                ascender - slot->bitmap_top,
                static_cast<int>(bm.width),
                static_cast<int>(bm.rows),
                {}};
        if (g.w > 0 && g.h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            // The next FT_Load_Char overwrites the slot's bitmap, so the pixels are copied out,
            // row by row because pitch may differ from the width.
            g.bits.resize(std::size_t(g.w) * g.h);
            for (int r = 0; r < g.h; ++r)
                std::copy_n(bm.buffer + std::ptrdiff_t(r) * bm.pitch, g.w,
                            g.bits.data() + std::size_t(r) * g.w);
            // The box starts from the first glyph with pixels, not from zero, which would stretch
            // it to the pen's origin. left can be negative when a glyph reaches back past the
            // start.
            if (!any) {
                left = g.x;
                top = g.y;
                right = g.x + g.w;
                bottom = g.y + g.h;
                any = true;
            } else {
                left = std::min(left, g.x);
                top = std::min(top, g.y);
                right = std::max(right, g.x + g.w);
                bottom = std::max(bottom, g.y + g.h);
            }
            glyphs.push_back(std::move(g));
        }
        // Runs for glyphs without pixels as well, so a space still moves the pen.
        pen += static_cast<int>(slot->advance.x >> 6);
    }
    if (advance) *advance = pen;
    // Text of spaces alone succeeds with an empty mask, its advance already reported.
    if (!any) return true;
    out.Left = left;
    out.Top = top;
    out.Width = right - left;
    out.Height = bottom - top;
    out.Alpha.assign(std::size_t(out.Width) * out.Height, 0);
    for (const Glyph& g : glyphs)
        for (int r = 0; r < g.h; ++r)
            for (int c = 0; c < g.w; ++c) {
                uint8_t& d = out.Alpha[std::size_t(g.y - top + r) * out.Width + (g.x - left + c)];
                // Where neighbouring boxes overlap the stronger coverage wins: 200 over 100 stays
                // 200, while a sum would overflow the byte, and a plain copy would let an empty
                // corner erase the earlier glyph.
                d = std::max(d, g.bits[std::size_t(r) * g.w + c]);
            }
    return true;
}

} // namespace plat
