#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// One picture of the collection: its pixels (0x00RRGGBB, top-down rows), the size of the equal
// patterns it is cut into (numbered from 0, row-major), and its transparent colour.
struct TPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t PatternWidth = 0;
    int32_t PatternHeight = 0;
    uint8_t Transparent = 0;
    uint32_t TransparentColor = 0; // 0x00RRGGBB
    std::vector<uint32_t> Pixels;
    // Bumped whenever the pixels change, so a cached texture knows to upload them again.
    uint32_t Revision = 0;

    int32_t PatternsPerRow() const { return PatternWidth > 0 ? Width / PatternWidth : 0; }
    int32_t PatternCount() const;
    uint32_t& Pixel(int32_t x, int32_t y) { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    uint32_t Pixel(int32_t x, int32_t y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    void Changed() { ++Revision; }
};

// The picture list. The file is our own container:
//   "KGFX", u32 version (1), u32 count, then per picture
//   u32 width, height, patternWidth, patternHeight; u8 transparent; u8 pad[3]; u32 transparentColor;
//   u32 pngSize; pngSize bytes of PNG (RGB, 8 bit).
// All little-endian.
class TPictureList {
  public:
    // Raises GameError naming the file when it is missing or damaged; the list is unchanged then.
    void LoadFromFile(const std::string& path);
    // Raises GameError on failure; the file is written atomically.
    void SaveToFile(const std::string& path) const;
    std::vector<uint8_t> Serialize() const;
    void Deserialize(const std::vector<uint8_t>& bytes, const std::string& nameForErrors);

    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    // Raises GameError when out of range.
    TPicture& Item(int32_t index);
    const TPicture& Item(int32_t index) const;

    std::vector<TPicture> Items;
};

// The collection loaded at start-up.
extern TPictureList SystemGFX;
// Loads SystemGFX; a collection of fewer than kPictureCount pictures is damaged (GameError).
void LoadPictureCollection(const std::string& path);

// Counts successful loads of any list: a reloaded picture may sit at the address of an old one
// with the same Revision, so cached textures check this too.
extern uint32_t PictureLoadGeneration;

} // namespace kv
