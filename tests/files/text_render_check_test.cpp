/*
 * Checks how kv picks the text drawing mode by comparing a stored reference pattern with the
 * program's own captures. The first test feeds made-up patterns to the choice alone, the second
 * covers reading the reference file, and the last runs the whole program and captures from its
 * display. The choice lands in the global kv::Settings as NVidiaMode and SlowFont, and the
 * reference is looked up through the global kv::DataFolder, so a test that changes these has to
 * put them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/record_file.h"
#include "files/settings.h"
#include "files/text_render_check.h"
#include "gui/settings_record.h"
#include "shell/program.h"
#include "support/app_harness.h"
#include "support/paths.h"
#include "world/main_state.h"

namespace {

namespace fs = std::filesystem;
using kv::TTextPattern;
using kv::TTextRenderChoice;

// A copy of the reference with the first n pixels changed.
TTextPattern Off(const TTextPattern& reference, int n) {
    TTextPattern out = reference;
    // Steps of 7 never hit a pixel twice, since 7 shares no factor with the 2525 pixels. Exactly n
    // pixels differ, and n equal to the pixel count changes them all; a repeat would undo the
    // earlier XOR.
    for (int i = 0; i < n; ++i)
        out[i * 7 % kv::kTextPatternPixels] ^= 0x010203;
    return out;
}

int Mismatches(const TTextPattern& a, const TTextPattern& b) {
    int n = 0;
    for (int i = 0; i < kv::kTextPatternPixels; ++i)
        if (a[i] != b[i]) ++n;
    return n;
}

TEST(TextRenderCheck, ChoosesByTheMatchCounts) {
    TTextPattern reference{};
    // The unsigned product wraps and the mask keeps its low 24 bits, so neighbouring pixels
    // differ.
    for (int i = 0; i < kv::kTextPatternPixels; ++i)
        reference[i] = i * 2654435761u & 0xFFFFFF;
    struct Case {
        const char* what;
        int offA, offB;
        TTextRenderChoice want;
    } cases[] = {
        {"A exact, B worse: plain mode", 0, 1, {0, 1, false}},
        {"A exact, B hopeless: plain mode", 0, kv::kTextPatternPixels, {0, 1, false}},
        {"both exact: a tie goes to the optimised mode", 0, 0, {1, 0, false}},
        {"equal counts: optimised mode, B near enough for bitmap fonts", 3, 3, {1, 0, false}},
        {"A one off, B worse: both on", 1, 5, {1, 1, true}},
        {"B better by 9 pixels off: bitmap fonts", 20, 9, {1, 0, false}},
        {"B better by 10 pixels off: TrueType", 20, 10, {1, 1, false}},
    };
    // Off 20 against 9, B is nearer and its 9 stays below the limit, giving 1 and 0; at 10 the
    // second value turns to 1. The third value is true only in the row where A is nearer but not
    // exact.
    for (const Case& c : cases)
        EXPECT_EQ(kv::ChooseTextRenderMode(reference, Off(reference, c.offA), Off(reference, c.offB)), c.want)
            << c.what;
}

// The reference is read column by column, little-endian; a short or missing file leaves the
// settings alone and draws nothing (no display is needed to see that).
TEST(TextRenderCheck, ReadsTheReferenceAndSkipsAMissingOrShortOne) {
    const std::string dir = kvtest::MakeTempDir("text_check_files") + "/";
    std::vector<uint8_t> bytes(10100, 0);
    // Columns are 25 pixels high, so pixel (1, 0) is number 25 and starts at byte 100. Bytes 11 00
    // 33 00 read as 0x330011.
    bytes[4 * 25] = 0x11; // pixel (1, 0)
    bytes[4 * 25 + 2] = 0x33;
    bytes[10099] = 0x80; // the high byte of pixel (100, 24)
    kv::WriteFileAtomic(dir + "full.dat", bytes.data(), bytes.size());
    kv::WriteFileAtomic(dir + "short.dat", bytes.data(), bytes.size() - 1);

    TTextPattern p{};
    ASSERT_TRUE(kv::ReadTextPattern(dir + "full.dat", p));
    EXPECT_EQ(p[25], 0x330011);
    // The cast compares all 32 bits as unsigned, because the top bit is set here.
    EXPECT_EQ(uint32_t(p[kv::kTextPatternPixels - 1]), 0x80000000u);
    EXPECT_EQ(p[0], 0);
    EXPECT_FALSE(kv::ReadTextPattern(dir + "short.dat", p));

    // DataFolder is global, so it is restored below. The checks in the loop are EXPECT, which lets
    // a failing round still reach that.
    const std::string savedFolder = kv::DataFolder;
    for (const char* name : {"short.dat", "missing.dat"}) {
        // Without this the short copy of the first round would still be there when the missing
        // file is tried.
        fs::remove(dir + "modelpattern.dat");
        if (fs::exists(dir + name)) fs::copy_file(dir + name, dir + "modelpattern.dat");
        kv::DataFolder = dir;
        kv::Settings.NVidiaMode = 1;
        kv::Settings.SlowFont = 0;
        kv::DetectTextRenderMode(); // would need the display if it went on
        EXPECT_EQ(kv::Settings.NVidiaMode, 1) << name;
        EXPECT_EQ(kv::Settings.SlowFont, 0) << name;
    }
    kv::DataFolder = savedFolder;
    kv::SetDefaultSettings(kv::Settings);
}

// The real check on this machine's display: the plain mode draws the reference exactly and the
// optimised mode (TrueType caption) does not, so the bitmap fonts stay; a reference made from the
// optimised drawing turns the choice round.
TEST(TextRenderCheck, TheRealCheckKeepsTheBitmapFontsHere) {
    kvtest::AppHarness::Options options;
    const fs::path dir = kvtest::MakeTempDir("text_check_program");
    fs::copy(kvtest::SystemDir(), dir / "System", fs::copy_options::recursive);
    // Works on the copied folder, so the program starts without saved settings and the source
    // folder keeps its files.
    for (const char* file : {"settings.dat", "keyboard.dat", "window.dat"})
        fs::remove(dir / "System/Data" / file);
    options.exeFolder = dir.string() + "/";
    kvtest::AppHarness app(options);
    app.Start([] { return kv::ProgramEntry(); });
    ASSERT_FALSE(app.Finished()) << (app.ErrorBoxes().empty() ? "" : app.ErrorBoxes().front());
    app.RunTicks(2);
    EXPECT_EQ(kv::SettingsReset, 0);
    EXPECT_EQ(kv::Settings.NVidiaMode, 0);
    EXPECT_EQ(kv::Settings.SlowFont, 1);

    // A failing ASSERT in here leaves only the lambda; the window is still closed and the folder
    // removed below.
    app.OnLoopThread([] {
        TTextPattern reference{};
        ASSERT_TRUE(kv::ReadTextPattern(kv::DataFolder + "modelpattern.dat", reference));
        kv::Settings.NVidiaMode = 0;
        kv::Settings.SlowFont = 1;
        const TTextPattern a = kv::CaptureTextPattern();
        // Only NVidiaMode changes between the two captures, so their difference comes from the
        // mode alone.
        kv::Settings.NVidiaMode = 1;
        const TTextPattern b = kv::CaptureTextPattern();
        EXPECT_EQ(Mismatches(a, reference), 0);
        // Ten is the count at which the table above stops treating B as near enough.
        EXPECT_GE(Mismatches(b, reference), 10);

        // Starts from the opposite pair, so the check passes only if both settings are really
        // rewritten.
        kv::Settings.NVidiaMode = 1;
        kv::Settings.SlowFont = 0;
        kv::RunTextRenderCheck(reference);
        EXPECT_EQ(kv::Settings.NVidiaMode, 0);
        EXPECT_EQ(kv::Settings.SlowFont, 1);

        // Now B matches its own earlier capture while A is at least 10 pixels off, which turns the
        // pair to 1 and 0.
        kv::RunTextRenderCheck(b);
        EXPECT_EQ(kv::Settings.NVidiaMode, 1);
        EXPECT_EQ(kv::Settings.SlowFont, 0);
        kv::SetDefaultSettings(kv::Settings);
    });
    EXPECT_TRUE(app.ErrorBoxes().empty());
    // The folder may go only after Wait has seen the program end, as it runs from there.
    app.CloseWindow();
    EXPECT_EQ(app.Wait(), 0);
    fs::remove_all(dir);
}

} // namespace
