/*
 * Rasterises Latin-1 text with FreeType, either as ten bitmap fonts laid out in 16 by 16 cell
 * pictures with advance tables, or as a single caption line of coverage values. BuildFonts loads
 * glyphs into 256 cells per font, derives the two turned fonts from font 0's finished cells, and
 * packs each set into one picture. RenderText uses the same glyph loader but sizes its bitmap to
 * the text. Both entry points share one pair of faces and hold a lock for their whole run.
 */
#include "art/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "art/manifest.h"
#include "core/record_file.h"

namespace ab {

namespace {

// Open appends the file name directly, so the trailing slash has to stay.
const char* const kFontDir = "/usr/share/fonts/truetype/dejavu/";

// The FreeType library and the two faces, opened once per run.
struct Faces {
    FT_Library Lib = nullptr;
    FT_Face Regular = nullptr;
    FT_Face Bold = nullptr;
    Faces() {
        if (FT_Init_FreeType(&Lib) != 0) throw std::runtime_error("FreeType cannot start");
        Regular = Open("DejaVuSansCondensed.ttf");
        Bold = Open("DejaVuSansCondensed-Bold.ttf");
    }
    // The faces go first: FT_Done_FreeType also destroys the faces that belong to the library, so
    // their handles would be dead afterwards.
    ~Faces() {
        FT_Done_Face(Regular);
        FT_Done_Face(Bold);
        FT_Done_FreeType(Lib);
    }
    FT_Face Open(const char* file) {
        FT_Face f = nullptr;
        std::string path = std::string(kFontDir) + file;
        if (FT_New_Face(Lib, path.c_str(), 0, &f) != 0)
            throw std::runtime_error("font face missing: " + path + " (install fonts-dejavu-extra)");
        // With the Unicode charmap a Latin-1 byte is its own character code, so callers pass bytes
        // 0..255 without a table.
        FT_Select_Charmap(f, FT_ENCODING_UNICODE);
        return f;
    }
};

// Guards the use of the faces, not just their opening: setting a size or loading a glyph
// overwrites state inside the shared FT_Face. The public functions take it; the helpers expect it
// to be held already.
std::mutex gFacesLock;
// Opens the faces on the first call. If that throws, the static stays uninitialised and the next
// call tries again.
Faces& TheFaces() {
    static Faces faces;
    return faces;
}

// Left runs from the pen to the bitmap's first column and Top from the baseline up to its first
// row, so a glyph's top row lies at baseline - Top.
struct Glyph {
    int Left = 0, Top = 0, W = 0, H = 0;
    int Advance = 0;
    std::vector<uint8_t> Cov; // 0 or 255 for monochrome
    // Reads outside the bitmap give 0, which lets BuildOutlined look at neighbours beyond the edge
    // without its own checks.
    uint8_t At(int x, int y) const {
        return (x < 0 || y < 0 || x >= W || y >= H) ? 0 : Cov[std::size_t(y) * W + x];
    }
};

// Hand-finished glyphs of the regular face. At 11 pixels the hinted S squares its top-left corner
// and reads as a 5 ("5AVE", "DRAW 5HADOW5"); its finished form opens the corner like C and O. The
// hinted [ loses both bars and reads as a bar ("|F1]" in every key name); it gets them back as the
// mirror of ]. A glyph is replaced only when FreeType gave exactly the hinted form, so other
// versions stay whole.
struct FinishedGlyph {
    int PixelSize;
    uint32_t Code;
    int W, H;
    // Hinted and Finished hold W * H characters each, row by row from the top, with '#' for a set
    // pixel. FinishGlyph indexes both by that count, so neither may be shorter.
    const char* Hinted;
    const char* Finished;
};
constexpr FinishedGlyph kFinishedGlyphs[] = {
    {11, 'S', 5, 8,
     "####."
     "#...."
     "#...."
     "###.."
     "...#."
     "....#"
     "....#"
     "####.",
     ".####"
     "#...."
     "#...."
     ".##.."
     "...#."
     "....#"
     "....#"
     "####."},
    {11, '[', 2, 9,
     "#."
     "#."
     "#."
     "#."
     "#."
     "#."
     "#."
     "#."
     "#.",
     "##"
     "#."
     "#."
     "#."
     "#."
     "#."
     "#."
     "#."
     "##"},
};

// Rewrites only the coverage; size, bearings and advance stay as FreeType gave them, which is why
// both forms of an entry share one W and H.
void FinishGlyph(FT_Face face, int pixelSize, uint32_t code, bool aa, Glyph& g) {
    if (aa || (face->style_flags & FT_STYLE_FLAG_BOLD) != 0) return;
    for (const FinishedGlyph& f : kFinishedGlyphs) {
        if (f.PixelSize != pixelSize || f.Code != code || f.W != g.W || f.H != g.H) continue;
        const std::size_t n = std::size_t(g.W) * g.H;
        bool hinted = true;
        for (std::size_t i = 0; i < n && hinted; ++i)
            hinted = (g.Cov[i] != 0) == (f.Hinted[i] == '#');
        if (!hinted) continue;
        for (std::size_t i = 0; i < n; ++i)
            g.Cov[i] = f.Finished[i] == '#' ? 255 : 0;
    }
}

Glyph LoadGlyph(FT_Face face, int pixelSize, uint32_t code, bool aa) {
    Glyph g;
    // Width 0 tells FreeType to use the height for both directions.
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) throw std::runtime_error("font size refused");
    FT_Int32 flags =
        FT_LOAD_RENDER | (aa ? FT_LOAD_TARGET_LIGHT : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME));
    // A glyph that fails to load comes back empty with advance 0, so it draws nothing and does not
    // move the pen.
    if (FT_Load_Char(face, code, flags) != 0) return g;
    FT_GlyphSlot s = face->glyph;
    // The advance is in 1/64 pixel; adding 32 first rounds to the nearest pixel: 456 (7.125) gives
    // 488 >> 6 = 7.
    g.Advance = int((s->advance.x + 32) >> 6);
    g.Left = s->bitmap_left;
    g.Top = s->bitmap_top;
    g.W = int(s->bitmap.width);
    g.H = int(s->bitmap.rows);
    g.Cov.assign(std::size_t(g.W) * g.H, 0);
    for (int y = 0; y < g.H; ++y) {
        // Rows are pitch bytes apart, which may be more than the width needs.
        const unsigned char* row = s->bitmap.buffer + std::ptrdiff_t(y) * s->bitmap.pitch;
        for (int x = 0; x < g.W; ++x) {
            // Monochrome rows pack eight pixels to a byte, leftmost in the top bit: x = 10 is byte
            // 1, bit 5. Both modes end up as 0..255 coverage.
            uint8_t v = s->bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                            ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                            : row[x];
            g.Cov[std::size_t(y) * g.W + x] = v;
        }
    }
    FinishGlyph(face, pixelSize, code, aa, g);
    return g;
}

// Codes without a glyph: the control ranges of Latin-1.
bool IsBlankCode(int c) {
    // 32 and 160 are left out of the blank ranges because spaces still need an advance.
    return c < 32 || (c >= 127 && c < 160);
}

// One cell of a font as colours, key where nothing is drawn.
struct Cell {
    int W, H;
    std::vector<uint32_t> Px;
    Cell(int w, int h, uint32_t key) : W(w), H(h), Px(std::size_t(w) * h, key) {}
    uint32_t& At(int x, int y) { return Px[std::size_t(y) * W + x]; }
};

struct Style {
    int Font;
    int PixelSize;
    // Baseline is a row counted from the top of the cell.
    int CellW, CellH, Baseline;
    uint32_t Colour;
    bool Shadow;
    uint32_t ShadowColour;
};

// Fonts 0-3, 6, 7: hinted monochrome glyphs with an optional shadow one row below.
void BuildUpright(const Style& st, std::vector<Cell>& cells, FontMetrics& m, std::string& overflow) {
    Faces& f = TheFaces();
    m.Number = st.Font;
    m.CellWidth = st.CellW;
    m.CellHeight = st.CellH;
    cells.assign(256, Cell(st.CellW, st.CellH, kKeyMagenta));
    for (int c = 0; c < 256; ++c) {
        // Set before the blank test, so control codes also get a line height while their X advance
        // stays 0.
        m.Advances[c].Y = st.CellH;
        if (IsBlankCode(c)) continue;
        Glyph g = LoadGlyph(f.Regular, st.PixelSize, uint32_t(c), false);
        m.Advances[c].X = g.Advance;
        // A glyph that reaches left of the pen is moved to column 0 instead of being cut. With
        // baseline 12, a glyph of Top 8 and height 8 fills rows 4..11, and its shadow reaches row
        // 12.
        int ox = std::max(0, g.Left), oy = st.Baseline - g.Top;
        int bottom = oy + g.H + (st.Shadow ? 1 : 0);
        // Misfits are collected, not thrown, so BuildFonts can name every one in a single error.
        if (g.W > 0 && (ox + g.W > st.CellW || oy < 0 || bottom > st.CellH))
            overflow += " font" + std::to_string(st.Font) + ":" + std::to_string(c);
        Cell& cell = cells[c];
        auto put = [&](int x, int y, uint32_t col) {
            if (x >= 0 && y >= 0 && x < cell.W && y < cell.H) cell.At(x, y) = col;
        };
        // The shadow goes down first so that the glyph's own pixels cover it where they overlap.
        if (st.Shadow)
            for (int y = 0; y < g.H; ++y)
                for (int x = 0; x < g.W; ++x)
                    if (g.At(x, y)) put(ox + x, oy + y + 1, st.ShadowColour);
        for (int y = 0; y < g.H; ++y)
            for (int x = 0; x < g.W; ++x)
                if (g.At(x, y)) put(ox + x, oy + y, st.Colour);
    }
}

// Fonts 4 and 5: font 0 turned a quarter turn. The glyph sits at the top of its advance box, so
// upward text (font 4) drawn at the pen minus the advance lines up with downward text (font 5).
void BuildVertical(int font, const std::vector<Cell>& font0, const FontMetrics& m0, std::vector<Cell>& cells,
                   FontMetrics& m) {
    m.Number = font;
    // Width and height change places: font 0's 12 x 16 cells become 16 x 12.
    m.CellWidth = m0.CellHeight;
    m.CellHeight = m0.CellWidth;
    cells.assign(256, Cell(m.CellWidth, m.CellHeight, kKeyMagenta));
    for (int c = 0; c < 256; ++c) {
        int adv = m0.Advances[c].X;
        m.Advances[c].X = adv;
        m.Advances[c].Y = adv;
        const Cell& src = font0[c];
        Cell& dst = cells[c];
        for (int y = 0; y < src.H; ++y)
            for (int x = 0; x < src.W; ++x) {
                uint32_t v = src.Px[std::size_t(y) * src.W + x];
                if (v == kKeyMagenta) continue;
                int dx, dy;
                if (font == 5) { // clockwise: the glyph's top faces right, text runs down
                    dx = src.H - 1 - y;
                    dy = x;
                } else { // anticlockwise: the glyph's top faces left, text runs up
                    // With an advance of 7, column 0 lands on row 6 and column 6 on row 0. A
                    // column at or past the advance gives a negative row, which the bounds test
                    // below drops.
                    dx = y;
                    dy = adv - 1 - x;
                }
                if (dx >= 0 && dy >= 0 && dx < dst.W && dy < dst.H) dst.At(dx, dy) = v;
            }
    }
}

// Fonts 8 and 9: antialiased bold glyphs on an opaque one-pixel black outline. The edges blend
// toward the outline colour, so the picture needs no partial transparency.
void BuildOutlined(const Style& st, std::vector<Cell>& cells, FontMetrics& m, std::string& overflow) {
    Faces& f = TheFaces();
    m.Number = st.Font;
    m.CellWidth = st.CellW;
    m.CellHeight = st.CellH;
    cells.assign(256, Cell(st.CellW, st.CellH, kKeyMagenta));
    const int cr = (st.Colour >> 16) & 255, cg = (st.Colour >> 8) & 255, cb = st.Colour & 255;
    for (int c = 0; c < 256; ++c) {
        m.Advances[c].Y = st.CellH;
        if (IsBlankCode(c)) continue;
        Glyph g = LoadGlyph(f.Bold, st.PixelSize, uint32_t(c), true);
        // The extra pixel makes room for the outline between neighbouring letters.
        m.Advances[c].X = g.Advance + 1;
        // Spaces leave here with an advance and an empty cell.
        if (g.W == 0) continue;
        // The glyph moves one pixel right inside its outline. A glyph one row too tall for the cell
        // (bars and underscores of the small face) moves up or down by that row.
        int ox = std::max(0, g.Left) + 1, oy = st.Baseline - g.Top;
        // The outline needs a free row above and below. In a 20-row cell, a 17-row glyph at oy = 0
        // moves down to 1, and an 18-row glyph at oy = 2 moves up to 1. What still does not fit is
        // reported below.
        if (oy - 1 < 0 && oy + g.H + 2 <= st.CellH)
            oy = std::min(oy + 1, 1);
        else if (oy + g.H + 1 > st.CellH && oy >= 2)
            oy = std::max(oy - 1, st.CellH - 1 - g.H);
        if (ox - 1 < 0 || ox + g.W + 1 > st.CellW || oy - 1 < 0 || oy + g.H + 1 > st.CellH)
            overflow += " font" + std::to_string(st.Font) + ":" + std::to_string(c);
        Cell& cell = cells[c];
        // Runs one pixel past the glyph on each side, since the outline lies there.
        for (int y = -1; y <= g.H; ++y)
            for (int x = -1; x <= g.W; ++x) {
                // The strongest coverage in the 3 x 3 block around the pixel. Zero means no glyph
                // pixel touches it, so the key colour stays; otherwise the pixel is opaque.
                int near = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        near = std::max<int>(near, g.At(x + dx, y + dy));
                if (near == 0) continue;
                // Coverage scales the text colour over black: 0 gives pure outline, 255 the full
                // colour, and red 190 at coverage 128 gives (24320 + 127) / 255 = 95.
                int a = g.At(x, y);
                uint32_t col = uint32_t((cr * a + 127) / 255) << 16 | uint32_t((cg * a + 127) / 255) << 8 |
                               uint32_t((cb * a + 127) / 255);
                int px = ox + x, py = oy + y;
                if (px >= 0 && py >= 0 && px < cell.W && py < cell.H) cell.At(px, py) = col;
            }
    }
}

// Needs 256 cells of exactly cw by ch, because it reads them by that stride.
kv::TPicture Assemble(const std::vector<Cell>& cells, int cw, int ch) {
    kv::TPicture p;
    p.Width = cw * 16;
    p.Height = ch * 16;
    p.PatternWidth = cw;
    p.PatternHeight = ch;
    p.Transparent = 1;
    p.TransparentColor = kKeyMagenta;
    p.Pixels.assign(std::size_t(p.Width) * p.Height, kKeyMagenta);
    for (int c = 0; c < 256; ++c) {
        // Code 65 sits in column 1, row 4; with 12 x 16 cells its corner is at (12, 64).
        int x0 = (c % 16) * cw, y0 = (c / 16) * ch;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                p.Pixel(x0 + x, y0 + y) = cells[c].Px[std::size_t(y) * cw + x];
    }
    return p;
}

} // namespace

std::vector<BuiltFont> BuildFonts() {
    std::lock_guard<std::mutex> lock(gFacesLock);
    const uint32_t white = 0xFFFFFF, black = 0x000000, blue = 0x0000FF, red = 0xFF2222;
    const uint32_t dark = 0x222222, grey = 0x666666, hud = 0xBEEBFF;
    const Style upright[] = {
        {0, 11, 12, 16, 12, white, true, black}, {1, 11, 12, 16, 12, blue, true, black},
        {2, 13, 14, 19, 14, red, true, black},   {3, 13, 14, 19, 14, blue, true, black},
        {6, 11, 12, 16, 12, dark, true, white},  {7, 11, 12, 16, 12, grey, false, 0},
    };
    const Style outlined[] = {{8, 14, 17, 20, 15, hud, false, 0}, {9, 11, 14, 15, 12, hud, false, 0}};

    // Both vectors are indexed by font number. The style lists and the turned pair must together
    // cover 0..9, or Assemble would read from an empty cell list.
    std::vector<BuiltFont> fonts(10);
    std::vector<std::vector<Cell>> cells(10);
    std::string overflow;
    for (const Style& st : upright)
        BuildUpright(st, cells[st.Font], fonts[st.Font].Metrics, overflow);
    // Has to follow the upright loop, which fills the font 0 cells and advances read here.
    for (int v : {4, 5})
        BuildVertical(v, cells[0], fonts[0].Metrics, cells[v], fonts[v].Metrics);
    for (const Style& st : outlined)
        BuildOutlined(st, cells[st.Font], fonts[st.Font].Metrics, overflow);
    // Checked before any picture is assembled, so a clipped glyph never reaches the result.
    if (!overflow.empty()) throw std::runtime_error("glyphs overflow their cells:" + overflow);
    for (int n = 0; n < 10; ++n)
        fonts[n].Picture = Assemble(cells[n], fonts[n].Metrics.CellWidth, fonts[n].Metrics.CellHeight);
    return fonts;
}

void WriteFontMetrics(const std::string& systemDir, const FontMetrics& m) {
    // The file name comes from Number, so the metrics must have been through one of the builders
    // first.
    kv::WriteRecord(systemDir + "/Data/systemfont" + std::to_string(m.Number) + ".dat", m);
}

// Works in two passes: the first loads all glyphs and measures their extent around the pen line,
// the second draws them into a bitmap of that size. An empty string gives a bitmap of size 0 x 0.
TextBitmap RenderText(const std::string& latin1, Face face, int pixelSize, bool antialiased) {
    std::lock_guard<std::mutex> lock(gFacesLock);
    Faces& f = TheFaces();
    FT_Face ft = face == Face::CondensedBold ? f.Bold : f.Regular;
    std::vector<Glyph> glyphs;
    std::vector<int> pens;
    // Starting at 0 keeps the pen's start and the baseline inside the box, even when every glyph
    // lies to one side of them.
    int pen = 0, top = 0, bottom = 0, right = 0, left = 0;
    for (unsigned char ch : latin1) {
        Glyph g = LoadGlyph(ft, pixelSize, ch, antialiased);
        pens.push_back(pen);
        if (g.W > 0) left = std::min(left, pen + g.Left);
        top = std::max(top, g.Top);
        // H - Top is the number of rows below the baseline; it is negative for a glyph that floats
        // above it, and the maximum then ignores it.
        bottom = std::max(bottom, g.H - g.Top);
        right = std::max(right, pen + g.Left + g.W);
        pen += g.Advance;
        glyphs.push_back(std::move(g));
    }
    TextBitmap t;
    t.OriginX = -left;
    t.Advance = pen;
    // Moves the pens so the leftmost pixel falls on column 0: if the first glyph has Left -2,
    // OriginX is 2 and pens 0 and 9 become 2 and 11.
    for (int& p : pens)
        p += t.OriginX;
    // Takes the larger of pen and ink, so trailing spaces keep their width and a last glyph that
    // overhangs its advance is not cut.
    t.Width = std::max(pen, right) + t.OriginX;
    t.Height = top + bottom;
    t.Baseline = top;
    t.Coverage.assign(std::size_t(t.Width) * t.Height, 0);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        for (int y = 0; y < g.H; ++y)
            for (int x = 0; x < g.W; ++x) {
                int px = pens[i] + g.Left + x, py = top - g.Top + y;
                if (px < 0 || py < 0 || px >= t.Width || py >= t.Height) continue;
                uint8_t& d = t.Coverage[std::size_t(py) * t.Width + px];
                // Where neighbouring glyphs overlap the stronger coverage wins, so a faint edge
                // cannot erase a solid stroke.
                d = std::max(d, g.At(x, y));
            }
    }
    return t;
}

} // namespace ab
