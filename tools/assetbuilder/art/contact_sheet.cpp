/*
 * Reads a built system folder back and draws its contents onto PNG sheets for viewing by eye.
 * WriteContactSheets loads the picture list and ten metrics records, then ties each record to its
 * glyph picture in a BitmapFont. The three sheet writers share that list and those fonts, compose
 * on a Sheet in memory and save it when done. The fonts point into the list, so the list has to
 * stay alive and unchanged while they are in use.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/art.h"
#include "art/fonts.h"
#include "core/record_file.h"
#include "gui/picture_collection.h"
#include "platform/png_codec.h"

namespace ab {

namespace {

// An opaque canvas, stored row by row as 0xRRGGBB values. Put drops points outside it, so drawing
// code may run over the edges.
struct Sheet {
    int W, H;
    std::vector<uint32_t> Px;
    Sheet(int w, int h, uint32_t bg) : W(w), H(h), Px(std::size_t(w) * h, bg) {}
    void Put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < W && y < H) Px[std::size_t(y) * W + x] = c;
    }
    // Unlike Put this does not check its arguments, so callers clamp or test the position first.
    uint32_t Get(int x, int y) const { return Px[std::size_t(y) * W + x]; }
    void Save(const std::string& path) const { plat::WritePngFile(path, W, H, Px.data()); }
};

// Averages two colours channel by channel without unpacking them. The mask removes the bit that
// the shift pushes into the channel below, and two halves of at most 127 cannot carry into the
// next channel. The lost low bits make white with white 0xFEFEFE.
uint32_t Half(uint32_t a, uint32_t b) { return ((a >> 1) & 0x7F7F7F) + ((b >> 1) & 0x7F7F7F); }

// Text drawn the way the game draws it: one cell per code, key pixels skipped, pen by advance.
struct BitmapFont {
    // Not owned; it points to an item of the loaded picture list and must be set before Draw is
    // called.
    const kv::TPicture* Pic = nullptr;
    FontMetrics M;
    // Returns the pen position after the last character. The loop variable is unsigned so that
    // codes from 128 up select the lower half of the 16 x 16 grid instead of becoming negative.
    // Code 65, for example, is column 1 of row 4.
    int Draw(Sheet& s, int x, int y, const std::string& text, int scale = 1) const {
        for (unsigned char c : text) {
            int cx = (c % 16) * M.CellWidth, cy = (c / 16) * M.CellHeight;
            for (int yy = 0; yy < M.CellHeight; ++yy)
                for (int xx = 0; xx < M.CellWidth; ++xx) {
                    uint32_t v = Pic->Pixel(cx + xx, cy + yy);
                    if (v == Pic->TransparentColor) continue;
                    // One counter walks the whole scaled block: at scale 2, k from 0 to 3 gives
                    // the offsets (0,0), (1,0), (0,1) and (1,1).
                    for (int k = 0; k < scale * scale; ++k) s.Put(x + xx * scale + k % scale, y + yy * scale + k / scale, v);
                }
            x += M.Advances[c].X * scale;
        }
        return x;
    }
    // Measured at scale 1; a caller drawing larger has to multiply the result.
    int Width(const std::string& text) const {
        int w = 0;
        for (unsigned char c : text) w += M.Advances[c].X;
        return w;
    }
};

// A picture at an integer scale, key pixels as a checkerboard, the pattern grid over it.
void PlacePicture(Sheet& s, const kv::TPicture& p, int x0, int y0, int scale) {
    for (int y = 0; y < p.Height * scale; ++y)
        for (int x = 0; x < p.Width * scale; ++x) {
            uint32_t v = p.Pixel(x / scale, y / scale);
            // The squares are counted in sheet pixels, so they stay four pixels wide at any scale.
            if (p.Transparent && v == p.TransparentColor) v = ((x / 4 + y / 4) & 1) ? 0x505050 : 0x707070;
            s.Put(x0 + x, y0 + y, v);
        }
    // Pictures with a single pattern have no grid to show, and with patterns under four pixels the
    // lines would cover much of the image.
    if (p.PatternCount() > 1 && p.PatternWidth >= 4 && p.PatternHeight >= 4) {
        for (int gx = 0; gx <= p.Width; gx += p.PatternWidth)
            for (int y = 0; y < p.Height * scale; ++y) {
                int x = x0 + gx * scale - (gx == p.Width ? 0 : 0);
                // Lines after the first move one pixel left, which keeps the closing line inside
                // the picture. A 64-pixel picture with 32-pixel patterns at scale 2 gets lines at
                // offsets 0, 63 and 127.
                s.Put(x - (gx > 0), y0 + y, Half(s.Get(std::min(std::max(x - (gx > 0), 0), s.W - 1), y0 + y), 0xFFE000));
            }
        for (int gy = 0; gy <= p.Height; gy += p.PatternHeight)
            for (int x = 0; x < p.Width * scale; ++x) {
                int y = y0 + gy * scale - (gy > 0);
                if (y >= 0 && y < s.H && x0 + x < s.W) s.Put(x0 + x, y, Half(s.Get(x0 + x, y), 0xFFE000));
            }
    }
}

// W and H are in sheet pixels after scaling, and H includes the label strip above the picture.
struct Item {
    int Index, Scale, W, H;
};

void WritePictureSheets(const kv::TPictureList& list, const BitmapFont& label, const std::string& out) {
    const int kSheetW = 1300, kMaxH = 1500, kGap = 10, kLabelH = 16;
    std::vector<Item> items;
    for (int i = 0; i < list.Count(); ++i) {
        const kv::TPicture& p = list.Item(i);
        int big = std::max(p.Width, p.Height);
        // Small pictures are enlarged more, so that single pixels can be seen: 16 pixels become
        // 96, 40 become 120, and anything above 100 keeps its size.
        int scale = big <= 20 ? 6 : big <= 40 ? 3 : big <= 100 ? 2 : 1;
        items.push_back({i, scale, p.Width * scale, p.Height * scale + kLabelH});
    }
    std::size_t pos = 0;
    int sheetNo = 0;
    while (pos < items.size()) {
        // Lay out rows until the sheet is full.
        struct Placed {
            Item It;
            int X, Y;
        };
        std::vector<Placed> placed;
        int x = kGap, y = kGap, rowH = 0;
        std::size_t start = pos;
        while (pos < items.size()) {
            Item it = items[pos];
            // The sample text stands for a long label, so a narrow picture still reserves room for
            // the text above it.
            int labelW = label.Width(std::to_string(it.Index) + "  0000x000  p0000x000");
            int w = std::max(it.W, labelW);
            // A row wraps only if it already holds something. A picture wider than the sheet is
            // therefore placed at the left margin and clipped, not wrapped again.
            if (x + w + kGap > kSheetW && x > kGap) {
                x = kGap;
                y += rowH + kGap;
                rowH = 0;
            }
            // The first picture of a sheet is accepted whatever its height. Without the second
            // condition, one taller than the limit would never be placed and the outer loop would
            // not advance.
            if (y + it.H + kGap > kMaxH && pos > start) break;
            placed.push_back({it, x, y});
            x += w + kGap;
            rowH = std::max(rowH, it.H);
            ++pos;
        }
        // The sheet is created after the layout, so its height follows the rows really used and
        // may exceed kMaxH for a single tall picture.
        Sheet s(kSheetW, y + rowH + kGap, 0x202830);
        for (const Placed& pl : placed) {
            const kv::TPicture& p = list.Item(pl.It.Index);
            std::string text = std::to_string(pl.It.Index) + "  " + std::to_string(p.Width) + "x" +
                               std::to_string(p.Height);
            if (p.PatternCount() > 1)
                text += "  p" + std::to_string(p.PatternWidth) + "x" + std::to_string(p.PatternHeight);
            if (p.Transparent) text += "  K";
            label.Draw(s, pl.X, pl.Y, text);
            PlacePicture(s, p, pl.X, pl.Y + kLabelH, pl.It.Scale);
        }
        char name[64];
        // At least one picture is always placed, so front and back are valid; they put the first
        // and last index into the name.
        std::snprintf(name, sizeof name, "/pictures-%02d-%03d-%03d.png", sheetNo++, placed.front().It.Index,
                      placed.back().It.Index);
        s.Save(out + name);
    }
}

// The escaped bytes are single Latin-1 codes, because Draw takes each byte as one cell. Text saved
// as UTF-8 would show two cells for one such letter.
const char* const kSamples[] = {
    "KEYBOARD CONFIGURATION",
    "LOCK, This button locks defence missile to the closest enemy.",
    "  - Targeting arrow is shown when target is locked, use LAUNCH-key to launch missile.",
    "TRANSPORT, You can transport aliens from crashed UFO to you gargo bay.",
    "QUILLON  START  LOAD GAME  SETTINGS  EXIT  APPLY  OK",
    "FUEL : ANTIMATTER   ENERGY : 100 %",
    "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz",
    "\xC5\xC4\xD6 \xE5\xE4\xF6 \xA7 +-*/=()[]{}<>?!.,:;'\"",
};

void WriteFontSheets(const kv::TPictureList& list, const std::vector<BitmapFont>& fonts, const std::string& out) {
    for (int n = 0; n < 10; ++n) {
        const BitmapFont& f = fonts[n];
        const kv::TPicture& p = *f.Pic;
        int scale = 2;
        // These two fonts hold turned glyphs, while Draw moves its pen only to the right, so their
        // sheets show the glyph grid without sample lines.
        bool vertical = n == 4 || n == 5;
        // Room for the samples once per background. With 16-pixel cells, 8 lines of 20 pixels on 3
        // backgrounds take 480 rows.
        int textH = vertical ? 0 : int(std::size(kSamples)) * (f.M.CellHeight + 4) * 3;
        Sheet s(std::max(p.Width * scale + 20, 1000), p.Height * scale + 40 + textH, 0x202830);
        fonts[0].Draw(s, 10, 4, "font " + std::to_string(n) + "  cell " + std::to_string(f.M.CellWidth) + "x" +
                                    std::to_string(f.M.CellHeight));
        PlacePicture(s, p, 10, 24, scale);
        int y = p.Height * scale + 34;
        // Samples on the three backgrounds the game uses: window navy, bar silver, sky.
        const uint32_t backgrounds[3] = {0x16223A, 0xD2D4D8, 0x1E1EB4};
        if (!vertical)
            for (uint32_t bg : backgrounds)
                for (const char* t : kSamples) {
                    // The line is filled before its text is drawn, since Draw leaves key pixels as
                    // they were and the background has to show through.
                    for (int yy = 0; yy < f.M.CellHeight + 4; ++yy)
                        for (int xx = 0; xx < s.W; ++xx) s.Put(xx, y + yy, bg);
                    f.Draw(s, 10, y + 2, t);
                    y += f.M.CellHeight + 4;
                }
        char name[32];
        std::snprintf(name, sizeof name, "/font-%d.png", n);
        s.Save(out + name);
    }
    (void)list;
}

// Pattern k of a picture at (x, y), keyed pixels skipped, blended with alpha (0..255).
void Blit(Sheet& s, const kv::TPicture& p, int k, int x, int y, int alpha = 255) {
    int per = p.PatternsPerRow();
    int sx = (k % per) * p.PatternWidth, sy = (k / per) * p.PatternHeight;
    for (int yy = 0; yy < p.PatternHeight; ++yy)
        for (int xx = 0; xx < p.PatternWidth; ++xx) {
            uint32_t v = p.Pixel(sx + xx, sy + yy);
            if (p.Transparent && v == p.TransparentColor) continue;
            int px = x + xx, py = y + yy;
            // The test comes before the blend because Get reads the sheet unchecked.
            if (px < 0 || py < 0 || px >= s.W || py >= s.H) continue;
            uint32_t d = s.Get(px, py), o = 0;
            for (int sh = 0; sh < 24; sh += 8) {
                int a = (v >> sh) & 255, b = (d >> sh) & 255;
                o |= uint32_t((a * alpha + b * (255 - alpha)) / 255) << sh;
            }
            s.Put(px, py, o);
        }
}

// Fills the rectangle up to but not including x1 and y1 by picking the nearest lower source pixel.
// An empty rectangle runs no iteration, so the divisions never see zero. Key pixels are copied
// like any other.
void Stretch(Sheet& s, const kv::TPicture& p, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            s.Put(x, y, p.Pixel((x - x0) * p.Width / (x1 - x0), (y - y0) * p.Height / (y1 - y0)));
}

// A window, buttons in their four states, check boxes, a list and a progress bar, put together
// the way the widget drawers do, to judge the skin as players see it.
void WriteSkinPreview(const kv::TPictureList& list, const std::vector<BitmapFont>& fonts, const std::string& out) {
    Sheet s(1000, 420, 0x1E1EB4);
    // The lower part gets an uneven ground, so that the blending of the window frames can be
    // judged on a pattern as well as on a flat colour.
    for (int y = 240; y < 420; ++y)
        for (int x = 0; x < 1000; ++x) s.Put(x, y, 0x2A3A22 + ((x * 7 + y * 3) % 11) * 0x010101);
    auto window = [&](int X, int Y, int W, int H, const std::string& caption, int state, const std::string& icon) {
        const kv::TPicture& f = list.Item(6);
        // The frame is made of 32 x 24 tiles, and the remainder is filled by strips stepped one
        // pixel at a time. A 400 x 300 window has 304 pixels between its fixed top pieces, giving
        // 9 tiles and 16 strips, and 252 rows between its edges, giving 10 tiles and 12 strips.
        int cols = (W - 96) / 32, remX = (W - 96) - 32 * cols, rows = (H - 48) / 24, remY = (H - 48) - 24 * rows;
        Blit(s, f, 4, X, Y, 230);
        for (int i = 0; i < cols; ++i) Blit(s, f, 5, X + 32 + 32 * i, Y, 230);
        for (int i = 0; i < remX; ++i) Blit(s, list.Item(7), 1, X + 32 + 32 * cols + i, Y, 230);
        // States 0 to 2 choose their own pair of right-hand top pieces. Any other value, such as
        // -1 for a window without a button, takes the fourth pair.
        int k = state >= 0 && state <= 2 ? state : 3;
        Blit(s, f, 4 * k + 2, X + W - 64, Y, 230);
        Blit(s, f, 4 * k + 3, X + W - 32, Y, 230);
        for (int j = 0; j < rows; ++j) {
            Blit(s, f, 16, X, Y + 24 + 24 * j, 230);
            Blit(s, f, 19, X + W - 32, Y + 24 + 24 * j, 230);
        }
        for (int j = 0; j < remY; ++j) {
            Blit(s, list.Item(8), 1, X, Y + 24 + 24 * rows + j, 230);
            Blit(s, list.Item(9), 1, X + W - 32, Y + 24 + 24 * rows + j, 230);
        }
        Blit(s, f, 20, X, Y + H - 24, 230);
        // One tile more than along the top, because the bottom right corner is one piece wide and
        // the top right is two.
        for (int i = 0; i <= cols; ++i) Blit(s, f, 21, X + 32 + 32 * i, Y + H - 24, 230);
        for (int i = 0; i < remX; ++i) Blit(s, list.Item(10), 1, X + 64 + 32 * cols + i, Y + H - 24, 230);
        Blit(s, f, 23, X + W - 32, Y + H - 24, 230);
        // The body is opaque and drawn after the frame, so it covers the inner part of the edge
        // tiles; the caption follows so that it stays on top.
        Stretch(s, list.Item(11), X + 7, Y + 24, X + W - 6, Y + H - 8);
        fonts[0].Draw(s, X + 4, Y + 4, caption);
        if (state != -1) fonts[0].Draw(s, X + W - 27 - fonts[0].Width(icon) / 2, Y + 2, icon);
    };
    auto button = [&](int X, int Y, int W, int state, const std::string& caption) {
        const kv::TPicture& b = list.Item(12);
        Blit(s, b, 3 * state, X, Y);
        // Both ends are 32 pixels wide. A button of 120 has 56 left between them, which is one
        // full tile and 24 single columns.
        int mids = (W - 64) / 32;
        for (int i = 0; i < mids; ++i) Blit(s, b, 3 * state + 1, X + 32 + 32 * i, Y);
        for (int x = X + 32 + 32 * mids; x < X + W - 32; ++x) Blit(s, list.Item(13 + state), 1, x, Y);
        Blit(s, b, 3 * state + 2, X + W - 32, Y);
        const BitmapFont& f = state == 3 ? fonts[7] : fonts[6];
        // Font 0 may measure text drawn in font 6 or 7, because all three come from the same face
        // at the same pixel size and so share their advances.
        f.Draw(s, X + W / 2 - fonts[0].Width(caption) / 2, Y + 3, caption);
    };
    window(20, 20, 400, 300, "KEYBOARD CONFIGURATION", 0, "OK");
    for (int st = 0; st < 4; ++st) button(40, 60 + 28 * st, 120, st, st == 3 ? "DISABLED" : "QUILLON");
    for (int k = 0; k < 4; ++k) {
        Blit(s, list.Item(27), k, 180, 62 + 20 * k);
        Blit(s, list.Item(27), k + 4, 300, 62 + 20 * k);
        fonts[k >= 2 ? 7 : 0].Draw(s, 196, 61 + 20 * k, k % 2 ? "CHECKED" : "OPTION");
    }
    // A list box with a highlighted row and a vertical scroll bar.
    Stretch(s, list.Item(20), 40, 180, 260, 290);
    for (int x = 40; x < 260; ++x) Blit(s, list.Item(21), 0, x, 180), Blit(s, list.Item(24), 0, x, 289);
    for (int y = 180; y < 290; ++y) Blit(s, list.Item(22), 0, 40, y), Blit(s, list.Item(23), 0, 259, y);
    const char* rows[] = {"1024 x 768", "800 x 600", "640 x 480", "1280 x 1024", "1600 x 1200"};
    for (int i = 0; i < 5; ++i) {
        // The highlight goes down before the text of its row and stops at 244, where the scroll
        // bar begins.
        if (i == 1) Stretch(s, list.Item(25), 42, 184 + 14 * i, 244, 198 + 14 * i);
        (i == 1 ? fonts[0] : fonts[6]).Draw(s, 46, 183 + 14 * i, rows[i]);
    }
    Blit(s, list.Item(28), 2 * 1, 244, 181);
    // The track steps by 16 and its last step would run to 276, so the lower button at 273 is
    // drawn after it.
    for (int y = 196; y < 273; y += 16) Blit(s, list.Item(29), 0, 244, y);
    Blit(s, list.Item(28), 2 * 1 + 1, 244, 273);
    Blit(s, list.Item(31), 0, 244, 200);
    // The thumb is a cap at 200, a middle piece repeated every two rows, and an end cap at 226.
    for (int y = 202; y < 226; y += 2) Blit(s, list.Item(31), 1, 244, y);
    Blit(s, list.Item(31), 2, 244, 226);
    // A progress bar at 60 % and a combo box.
    button(280, 180, 120, 0, "");
    // The first and last columns take the end patterns and the 67 between them the middle one,
    // starting two pixels inside the button.
    for (int i = 0; i < 69; ++i) Blit(s, list.Item(101), i == 0 ? 0 : (i == 68 ? 2 : 1), 282 + i, 182);
    fonts[6].Draw(s, 340 - fonts[0].Width("60 %") / 2, 183, "60 %");
    button(280, 210, 120, 0, "1024 x 768");
    Blit(s, list.Item(19), 0, 388, 218);
    window(460, 20, 300, 200, "LOADING", -1, "");
    fonts[0].Draw(s, 480, 60, "Loading planet data...");
    window(460, 240, 500, 160, "A VERY LONG TITLE THAT IS FITTED", 1, "APPLY");
    window(780, 20, 200, 120, "PRESSED", 2, "OK");
    s.Save(out + "/skin-preview.png");
}

} // namespace

void WriteContactSheets(const std::string& systemDir, const std::string& outDir) {
    kv::TPictureList list;
    list.LoadFromFile(systemDir + "/GFX/SystemGFX.dat");
    std::vector<BitmapFont> fonts(10);
    // The picture index of each font number. It must agree with FontPicture, which decides where
    // the builder stores the glyph pictures.
    static const int kPics[10] = {0, 1, 2, 3, 4, 5, 17, 18, 121, 122};
    for (int n = 0; n < 10; ++n) {
        std::vector<uint8_t> bytes;
        std::string path = systemDir + "/Data/systemfont" + std::to_string(n) + ".dat";
        // The record is copied as raw bytes over the struct, so any other size means that the file
        // and FontMetrics do not match.
        if (!kv::ReadWholeFile(path, bytes) || bytes.size() != sizeof(FontMetrics))
            throw std::runtime_error("cannot read " + path);
        std::memcpy(&fonts[n].M, bytes.data(), bytes.size());
        // This address stays valid only while the list is not resized or reloaded.
        fonts[n].Pic = &list.Item(kPics[n]);
    }
    std::filesystem::create_directories(outDir);
    WritePictureSheets(list, fonts[0], outDir);
    WriteFontSheets(list, fonts, outDir);
    WriteSkinPreview(list, fonts, outDir);
}

} // namespace ab
