// The ten font metric files (the input cut into ten), then measuring and fitting text with them.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "gui/fonts.h"
#include "gui/picture_collection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (kv::SystemGFX.Count() == 0) {
        kv::TPicture p;
        p.Width = p.Height = p.PatternWidth = p.PatternHeight = 64;
        p.Pixels.assign(64 * 64, 0);
        kv::SystemGFX.Items.assign(220, p);
    }
    const std::string dir = kvfuzz::Folder();
    const size_t part = size / 10;
    for (int n = 0; n < 10; ++n) {
        // Short inputs repeat the last slice, so every file exists and most hold a whole record.
        const size_t at = std::min(size_t(n) * part, size);
        kvfuzz::WriteFile(dir + "systemfont" + std::to_string(n) + ".dat", data + at,
                          n == 9 ? size - at : part);
    }
    try {
        kv::LoadSystemFonts(dir);
    } catch (const std::exception&) {
        return 0;
    }
    const std::string text(255, 'W');
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += char(c);
    for (int32_t font = 0; font < 10; ++font) {
        kv::GetTextWidth(text, font);
        kv::GetTextWidth(all, font);
        kv::CountCharsThatFit(all, 300, font);
        kv::FitText(all, 200, true, font, true);
    }
    return 0;
}
