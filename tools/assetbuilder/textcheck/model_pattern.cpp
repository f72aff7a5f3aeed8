/*
 * Renders a fixed button image off screen and stores its pixels as a reference file.
 * BuildModelPattern swaps in freshly loaded pictures, fonts and default settings, points drawing
 * at a memory canvas, then calls DrawModelButton and ReadModelPattern in that order. Both work on
 * the current draw target, so it must be set first. Scope guards put the shared GUI state back
 * before the file is written.
 */
#include "textcheck/model_pattern.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "core/record_file.h"
#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "gui/picture_collection.h"
#include "gui/pictures.h"
#include "gui/widgets.h"
#include "platform/draw2d.h"

namespace ab {

void DrawModelButton() {
    kv::FillRect2D(kv::Rect(0, 0, kModelPatternWidth, kModelPatternHeight), 0x000000);
    kv::DrawButton(-1, "", "", 0, 0, 0, "QUILLON", 90, 255);
    // Pending drawing must reach the pixels before ReadModelPattern reads them.
    kv::DrawTarget().Flush();
}

ModelPattern ReadModelPattern() {
    ModelPattern out{};
    // Pixel (1, 0) lands at index 25 and (100, 24) at 2524, the last.
    for (int32_t x = 0; x < kModelPatternWidth; ++x)
        for (int32_t y = 0; y < kModelPatternHeight; ++y)
            out[std::size_t(x) * kModelPatternHeight + y] = static_cast<int32_t>(kv::ReadPixelBGR(x, y));
    return out;
}

namespace {

// Puts back the GUI globals the capture borrows, also when it fails.
class SavedGuiState {
  public:
    SavedGuiState()
        : pictures_(std::move(kv::SystemGFX)), fonts_(kv::FontTable), settings_(kv::Settings),
          regions_(std::move(kv::HitRegions)), log_(kv::PictureDrawLog) {
        // A moved-from list has no guaranteed content, so it is reset explicitly.
        kv::SystemGFX = kv::TPictureList{};
        kv::HitRegions.clear();
        kv::PictureDrawLog = nullptr;
    }
    ~SavedGuiState() {
        kv::SystemGFX = std::move(pictures_);
        kv::FontTable = fonts_;
        kv::Settings = settings_;
        kv::HitRegions = std::move(regions_);
        kv::PictureDrawLog = log_;
    }
    SavedGuiState(const SavedGuiState&) = delete;
    SavedGuiState& operator=(const SavedGuiState&) = delete;

  private:
    kv::TPictureList pictures_;
    std::array<kv::TFontRecord, 21> fonts_;
    kv::TSettings settings_;
    std::vector<kv::THitRegion> regions_;
    std::vector<kv::TPictureDraw>* log_;
};

} // namespace

void BuildModelPattern(const std::string& systemDir) {
    ModelPattern pattern{};
    {
        // Declared first, so destroyed last: the draw target is restored while the canvas and its
        // pixels still exist, then the GUI globals.
        SavedGuiState saved;
        kv::SystemGFX.LoadFromFile(systemDir + "/GFX/SystemGFX.dat");
        kv::ResetFonts();
        kv::LoadSystemFonts(systemDir + "/Data/");
        // The check's first capture runs with the defaults, which draw the bitmap fonts.
        kv::SetDefaultSettings(kv::Settings);
        std::vector<uint32_t> pixels(std::size_t(kModelPatternWidth) * kModelPatternHeight, 0);
        plat::CpuDraw2D canvas(pixels.data(), kModelPatternWidth, kModelPatternHeight);
        // The canvas outlives its time as the target: restoring the target flushes the old one.
        struct Target {
            explicit Target(plat::Draw2D* t)
                : previous(&kv::DrawTarget() == &plat::BackBuffer2D() ? nullptr : &kv::DrawTarget()) {
                kv::SetDrawTarget(t);
            }
            ~Target() { kv::SetDrawTarget(previous); }
            plat::Draw2D* previous;
        } target(&canvas);
        DrawModelButton();
        pattern = ReadModelPattern();
    }
    // Little-endian on disk whatever the host.
    std::vector<uint8_t> bytes(pattern.size() * 4);
    // 0x00112233 is stored as 33 22 11 00; 2525 pixels give 10100 bytes.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const uint32_t v = static_cast<uint32_t>(pattern[i]);
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = uint8_t(v >> (8 * b));
    }
    kv::WriteFileAtomic(systemDir + "/Data/modelpattern.dat", bytes.data(), bytes.size());
}

} // namespace ab
