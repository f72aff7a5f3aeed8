/*
 * Reads and writes picture collections and holds the one the game draws from. Saving turns the
 * list into one block of bytes and then writes it; loading reads the whole file and hands it to
 * Deserialize, which builds a separate list and swaps it in once the last byte has been checked. A
 * damaged file raises GameError before the swap. The swap also raises PictureLoadGeneration, which
 * tells cached textures that their pictures were replaced.
 */
#include "gui/picture_collection.h"

#include <cstring>
#include <stdexcept>

#include "core/checked.h"
#include "core/game_error.h"
#include "core/record_file.h"
#include "gui/picture_numbers.h"
#include "platform/png_codec.h"

namespace kv {

TPictureList SystemGFX;

void LoadPictureCollection(const std::string& path) {
    SystemGFX.LoadFromFile(path);
    // The game draws every picture up to the last by number: a shorter collection is damaged.
    if (SystemGFX.Count() < kPictureCount)
        throw GameError("Damaged picture file " + path + ": " + std::to_string(SystemGFX.Count()) +
                        " pictures, " + std::to_string(kPictureCount) + " needed");
}
uint32_t PictureLoadGeneration = 0;

namespace {

constexpr uint32_t kVersion = 1;

// Shifting out the lowest byte first fixes the file's byte order whatever the machine's: 220
// becomes DC 00 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads forward through bytes it does not own. pos must not exceed the size, or the unsigned
// subtraction in the checks would wrap round; a read that fails leaves pos where it was.
struct Reader {
    const std::vector<uint8_t>& bytes;
    std::size_t pos = 0;
    bool U32(uint32_t& v) {
        if (bytes.size() - pos < 4) return false;
        v = uint32_t(bytes[pos]) | uint32_t(bytes[pos + 1]) << 8 | uint32_t(bytes[pos + 2]) << 16 |
            uint32_t(bytes[pos + 3]) << 24;
        pos += 4;
        return true;
    }
    bool U8(uint8_t& v) {
        if (bytes.size() - pos < 1) return false;
        v = bytes[pos++];
        return true;
    }
};

} // namespace

int32_t TPicture::PatternCount() const {
    // Counts whole patterns, so a strip left over at the right or bottom has no number: 100 x 64
    // pixels cut into 32 x 32 give 3 * 2 = 6.
    if (PatternWidth <= 0 || PatternHeight <= 0) return 0;
    return (Width / PatternWidth) * (Height / PatternHeight);
}

std::vector<uint8_t> TPictureList::Serialize() const {
    std::vector<uint8_t> out = {'K', 'G', 'F', 'X'};
    PutU32(out, kVersion);
    PutU32(out, static_cast<uint32_t>(Items.size()));
    for (const TPicture& p : Items) {
        if (p.Width <= 0 || p.Height <= 0 || p.Pixels.size() != static_cast<std::size_t>(p.Width) * p.Height)
            throw GameError("Picture with no or inconsistent pixels");
        PutU32(out, p.Width);
        PutU32(out, p.Height);
        PutU32(out, p.PatternWidth);
        PutU32(out, p.PatternHeight);
        out.push_back(p.Transparent);
        // Fills the flag byte up to four bytes; Deserialize reads these three and ignores their
        // values.
        out.insert(out.end(), 3, 0);
        PutU32(out, p.TransparentColor & 0xFFFFFFu);
        std::vector<uint8_t> png = plat::EncodePng(p.Width, p.Height, p.Pixels.data());
        PutU32(out, static_cast<uint32_t>(png.size()));
        out.insert(out.end(), png.begin(), png.end());
    }
    return out;
}

void TPictureList::Deserialize(const std::vector<uint8_t>& bytes, const std::string& name) {
    auto fail = [&](const std::string& why) -> void {
        throw GameError("Damaged picture file " + name + ": " + why);
    };
    Reader r{bytes};
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "KGFX", 4) != 0) fail("not a picture collection");
    r.pos = 4;
    uint32_t version = 0, count = 0;
    // The results can go unchecked because at least 12 bytes are known to be there: the mark, the
    // version and the count.
    r.U32(version);
    r.U32(count);
    if (version != kVersion) fail("unknown version");
    // The list is allocated from this number before a single picture has been read, so a damaged
    // count must be stopped here.
    if (count > 100000) fail("bad picture count");
    std::vector<TPicture> items(count);
    for (uint32_t i = 0; i < count; ++i) {
        TPicture& p = items[i];
        uint32_t w, h, pw, ph, key, pngSize;
        uint8_t transparent, pad;
        if (!r.U32(w) || !r.U32(h) || !r.U32(pw) || !r.U32(ph) || !r.U8(transparent) || !r.U8(pad) ||
            !r.U8(pad) || !r.U8(pad) || !r.U32(key) || !r.U32(pngSize))
            fail("truncated");
        // Compared with what is left instead of adding to pos, so a huge size cannot overflow the
        // sum.
        if (pngSize > bytes.size() - r.pos) fail("truncated");
        int dw = 0, dh = 0;
        try {
            plat::DecodePng(bytes.data() + r.pos, pngSize, dw, dh, p.Pixels);
        } catch (const std::exception& e) {
            fail("picture " + std::to_string(i) + ": " + e.what());
        }
        r.pos += pngSize;
        if (static_cast<uint32_t>(dw) != w || static_cast<uint32_t>(dh) != h) fail("picture size mismatch");
        // Guarantees at least one whole pattern per picture, so pattern 0 can be drawn from a
        // loaded picture.
        if (pw == 0 || ph == 0 || pw > w || ph > h) fail("bad pattern size");
        p.Width = static_cast<int32_t>(w);
        p.Height = static_cast<int32_t>(h);
        p.PatternWidth = static_cast<int32_t>(pw);
        p.PatternHeight = static_cast<int32_t>(ph);
        p.Transparent = transparent ? 1 : 0;
        p.TransparentColor = key & 0xFFFFFFu;
    }
    if (r.pos != bytes.size()) fail("trailing bytes");
    // From here on nothing can fail. References into the old Items now belong to the local list
    // and die with it.
    Items.swap(items);
    ++PictureLoadGeneration;
}

void TPictureList::LoadFromFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) throw GameError("Cannot read picture file " + path);
    Deserialize(bytes, path);
}

void TPictureList::SaveToFile(const std::string& path) const {
    // Built in full before the file is touched, so a picture that Serialize refuses leaves the
    // existing file as it was.
    std::vector<uint8_t> bytes = Serialize();
    WriteFileAtomic(path, bytes.data(), bytes.size());
}

TPicture& TPictureList::Item(int32_t index) {
    return At(Items, index);
}
const TPicture& TPictureList::Item(int32_t index) const {
    return At(Items, index);
}

} // namespace kv
