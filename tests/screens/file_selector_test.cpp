// The file selector over a temporary program folder whose save slots hold hand-made headers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screens/file_selector.h"
#include "screens_fixture.h"

namespace {

namespace fs = std::filesystem;
using kvtest::ScreensTest;

constexpr int32_t kAdvance = 6; // the fixture's glyph advance

// A slot's header as the game writes it: only what the selector reads is filled.
struct Header {
    int32_t State = 3;
    int32_t Planet = 0;
    uint8_t Selection = 0;
    std::string Text = "24.12.2026 18:30:05";
    std::size_t Size = 1320;
};

class FileSelectorTest : public ScreensTest {
  protected:
    void SetUp() override {
        ScreensTest::SetUp();
        root = kvtest::MakeTempDir(std::string("file_selector_") +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root + "System/Saved Games");
        host.exeFolder = root;
        kv::ResetFileSelector();
        kv::PictureDrawLog = &draws;
    }

    std::string SlotFolder(int32_t slot) const {
        return root + "System/Saved Games/SaveGame" + std::to_string(slot) + "/";
    }
    void WriteHeader(int32_t slot, const Header& h) const {
        fs::create_directories(SlotFolder(slot));
        std::vector<uint8_t> bytes(1320, 0xAB); // what the selector must not read is not zero
        std::memcpy(&bytes[0], &h.State, 4);
        std::memcpy(&bytes[984], &h.Planet, 4);
        bytes[989] = h.Selection;
        bytes[1048] = static_cast<uint8_t>(h.Text.size());
        std::memcpy(&bytes[1049], h.Text.data(), h.Text.size());
        bytes.resize(h.Size, 0);
        std::ofstream(SlotFolder(slot) + "store4.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // One slot of each kind the pictures tell apart, and the ways a slot can hold no game.
    void WriteTheTenSlots() const {
        WriteHeader(0, {.State = 3});
        WriteHeader(1, {.State = 3, .Selection = 1});
        WriteHeader(2, {.State = 2, .Planet = 1});
        WriteHeader(3, {.State = 2, .Planet = 4});
        WriteHeader(4, {.State = 3, .Planet = 4, .Text = "4/1/27 9:00:00 AM"});
        fs::create_directories(SlotFolder(5)); // a folder without a header
        WriteHeader(6, {.Size = 1319});        // a header one byte short
        WriteHeader(7, {.State = 1});          // another state
        WriteHeader(8, {.State = 2, .Size = 1400});
        // slot 9: no folder at all
    }
    void Open(const std::string& mode) {
        kv::ShowFileSelector(mode == "SAVE" ? "SAVE CURRENT GAME" : "LOAD OLD GAME", mode);
    }
    kv::TGUIPoint Origin() const { return kv::GetGUIPos("FILESELECTOR"); }
    int32_t RowTop(int32_t row) const { return Origin().Y + 30 + 75 * row; }

    // The texts drawn in font 9, each run of glyphs at its first glyph's corner.
    std::vector<std::pair<kv::TGUIPoint, std::string>> Texts() const {
        const int32_t image = kv::GetFontImageIndex(9);
        std::vector<std::pair<kv::TGUIPoint, std::string>> out;
        int32_t nextX = 0, lastY = 0;
        bool inRun = false;
        for (const kv::TPictureDraw& d : draws) {
            if (d.Image != image) {
                inRun = false;
                continue;
            }
            if (!inRun || d.Rect.Left != nextX || d.Rect.Top != lastY)
                out.push_back({{d.Rect.Left, d.Rect.Top}, ""});
            out.back().second += static_cast<char>(d.Pattern);
            nextX = d.Rect.Left + kAdvance;
            lastY = d.Rect.Top;
            inRun = true;
        }
        return out;
    }
    // The picture draws that are not glyphs, as (picture, left, top).
    std::vector<std::array<int32_t, 3>> Pictures() const {
        std::vector<std::array<int32_t, 3>> out;
        for (const kv::TPictureDraw& d : draws)
            if (d.Image != kv::GetFontImageIndex(9)) out.push_back({d.Image, d.Rect.Left, d.Rect.Top});
        return out;
    }
    // The hover (168) and choice (169) frames drawn.
    std::vector<std::array<int32_t, 3>> Frames() const {
        std::vector<std::array<int32_t, 3>> out;
        for (const auto& p : Pictures())
            if (p[0] == 168 || p[0] == 169) out.push_back(p);
        return out;
    }
    void Draw() {
        draws.clear();
        kv::DrawFileSelector();
    }
    // A press as the game takes it: the GUI frame finds the region under the mouse, the press
    // names it, and the selector looks at it after the GUI was drawn.
    void Press(int32_t x, int32_t y) {
        kv::InputState.MouseX = x;
        kv::InputState.MouseY = y;
        kv::ProcessGUI();
        kv::GameWindow.DXDisplayMouseDown(kv::TMouseButton::Left, x, y);
        Draw();
    }
    void Release(int32_t x, int32_t y) {
        kv::GameWindow.DXDisplayMouseUp(kv::TMouseButton::Left, x, y);
        kv::ProcessGUI();
        Draw();
    }
    void ClickRow(int32_t row) {
        Press(Origin().X + 200, RowTop(row) + 40);
        Release(Origin().X + 200, RowTop(row) + 40);
    }

    std::string root;
    std::vector<kv::TPictureDraw> draws;
};

TEST_F(FileSelectorTest, OpeningBuildsTheWindowAndReadsEachSlotsHeader) {
    WriteTheTenSlots();
    SetDisplay(801, 601);
    for (const std::string mode : {"LOAD", "SAVE"}) {
        SCOPED_TRACE(mode);
        kv::ResetGUIForTests();
        kv::SelectedSlot = 4;
        Open(mode);
        const kv::TGUIObject* w = Find("FILESELECTOR");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Kind, kv::KindWindow);
        EXPECT_EQ(w->Caption, mode == "SAVE" ? "SAVE CURRENT GAME" : "LOAD OLD GAME");
        EXPECT_EQ(w->BorderIconText, "X");
        EXPECT_EQ(w->Modal, 1);
        EXPECT_EQ((std::array{w->X, w->Y, w->Width, w->Height}), (std::array{150, 80, 500, 380}));
        const kv::TGUIObject* bar = Find("FILEROW");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->Kind, kv::KindVerticalScrollBar);
        EXPECT_EQ(bar->Parent, "FILESELECTOR");
        EXPECT_EQ((std::array{bar->X, bar->Y, bar->Width, bar->Height, bar->Min, bar->Max, bar->PageSize,
                              bar->Position}),
                  (std::array{150 + 470, 80 + 30, 16, 300, 0, 9, 4, 0}));
        const kv::TGUIObject* action = Find("FILE_" + mode);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->Caption.Str(), mode);
        EXPECT_EQ((std::array{action->X, action->Y, action->Width}), (std::array{150 + 275, 80 + 340, 100}));
        EXPECT_EQ(action->Disabled, 1);
        EXPECT_EQ(Find(mode == "SAVE" ? "FILE_LOAD" : "FILE_SAVE"), nullptr);
        const kv::TGUIObject* cancel = Find("FILECANCEL");
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->Caption, "CANCEL");
        EXPECT_EQ((std::array{cancel->X, cancel->Y, cancel->Width, int32_t{cancel->Disabled}}),
                  (std::array{150 + 385, 80 + 340, 100, 0}));
        EXPECT_EQ(kv::SelectedSlot, -1);
        EXPECT_EQ(kv::FileSelectorSaving, mode == "SAVE" ? 1 : 0);
    }

    struct Expected {
        uint8_t used;
        int32_t state;
        std::string text;
        uint8_t selection, alienWorld;
    };
    const Expected expected[10] = {
        {1, 3, "24.12.2026 18:30:05", 0, 0}, {1, 3, "24.12.2026 18:30:05", 1, 0},
        {1, 2, "24.12.2026 18:30:05", 0, 0}, {1, 2, "24.12.2026 18:30:05", 0, 1},
        {1, 3, "4/1/27 9:00:00 AM", 0, 0},   {0, -1, "NOT AVAILABLE", 0, 0},
        {0, -1, "NOT AVAILABLE", 0, 0},      {1, 1, "24.12.2026 18:30:05", 0, 0},
        {1, 2, "24.12.2026 18:30:05", 0, 0}, {0, -1, "NOT AVAILABLE", 0, 0},
    };
    for (int32_t s = 0; s < 10; ++s) {
        SCOPED_TRACE(s);
        const kv::TSaveSlotInfo& got = kv::SaveSlots[s];
        EXPECT_EQ(got.Used, expected[s].used);
        EXPECT_EQ(got.SavedState, expected[s].state);
        EXPECT_EQ(got.SaveText.Str(), expected[s].text);
        EXPECT_EQ(got.SavedWithSelection, expected[s].selection);
        EXPECT_EQ(got.SavedOnAlienWorld, expected[s].alienWorld);
    }

    // The summary is the one read at opening: a header written later shows only when it opens again.
    WriteHeader(9, {});
    EXPECT_EQ(kv::SaveSlots[9].Used, 0);
    Open("LOAD");
    EXPECT_EQ(kv::SaveSlots[9].Used, 1);
}

TEST_F(FileSelectorTest, RowsShowEachSlotsPictureNumberAndSaveTextAtBothEndsOfTheBar) {
    WriteTheTenSlots();
    Open("LOAD");
    // The picture tells the view the game was saved in: space map 164 (170 with a selection),
    // planet view 165 (166 on the alien world), 167 for no game or another state.
    constexpr int32_t picture[10] = {164, 170, 165, 166, 164, 167, 167, 167, 165, 167};
    const std::string saved = "GAME SAVED ON 24.12.2026 18:30:05";
    const std::string none = "NO GAME STORED IN THIS SAVE SLOT.";
    const std::string text[10] = {saved, saved, saved, saved, "GAME SAVED ON 4/1/27 9:00:00 AM",
                                  none,  none,  saved, saved, none};
    kv::InputState.MouseX = kv::InputState.MouseY = 0;
    for (const int32_t top : {0, 6}) {
        SCOPED_TRACE(top);
        kv::SetGUIPosition("FILEROW", top);
        Draw();
        std::vector<std::array<int32_t, 3>> wantPictures;
        std::vector<std::pair<kv::TGUIPoint, std::string>> wantTexts;
        for (int32_t row = 0; row < 4; ++row) {
            const int32_t s = top + row;
            wantPictures.push_back({picture[s], Origin().X + 20, RowTop(row)});
            wantTexts.push_back({{Origin().X + 120, RowTop(row) + 16}, "SAVE SLOT " + std::to_string(s + 1)});
            wantTexts.push_back({{Origin().X + 120, RowTop(row) + 36}, text[s]});
        }
        EXPECT_EQ(Pictures(), wantPictures);
        EXPECT_EQ(Texts(), wantTexts);
    }
}

TEST_F(FileSelectorTest, TheHoveredRowIsFramedWhereTheMouseLiesAndTheLowerRowWinsWhereBandsMeet) {
    WriteTheTenSlots();
    Open("SAVE");
    kv::SetGUIPosition("FILEROW", 2);
    const int32_t x = Origin().X, y = Origin().Y;
    struct Case {
        int32_t mx, my;
        int32_t row; // framed row, -1 none
    };
    const Case cases[] = {
        {x + 20, y + 60, -1},  {x + 21, y + 60, 0},   {x + 459, y + 60, 0},  {x + 460, y + 60, -1},
        {x + 200, y + 28, -1}, {x + 200, y + 29, 0},  {x + 200, y + 103, 0}, {x + 200, y + 104, 1},
        {x + 200, y + 106, 1}, {x + 200, y + 107, 1}, {x + 200, y + 331, 3}, {x + 200, y + 332, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx - x << ", " << c.my - y);
        kv::InputState.MouseX = c.mx;
        kv::InputState.MouseY = c.my;
        Draw();
        if (c.row < 0)
            EXPECT_TRUE(Frames().empty());
        else
            EXPECT_EQ(Frames(), (std::vector<std::array<int32_t, 3>>{{168, x + 20, RowTop(c.row) - 1}}));
    }
}

TEST_F(FileSelectorTest, LoadingTakesOnlyAUsedSlotAndASecondClickLoadsIt) {
    WriteTheTenSlots();
    Open("LOAD");
    for (const int32_t empty : {5, 6}) { // no header, a short header
        kv::SetGUIPosition("FILEROW", empty - 1);
        ClickRow(1);
        EXPECT_EQ(kv::SelectedSlot, -1);
        EXPECT_EQ(Find("FILE_LOAD")->Disabled, 1);
        EXPECT_EQ(kv::InputState.GUIEventName, "");
    }

    kv::SetGUIPosition("FILEROW", 0);
    Press(Origin().X + 200, RowTop(2) + 40);
    EXPECT_EQ(kv::InputState.LeftDown, 0) << "the press is the selector's";
    Release(Origin().X + 200, RowTop(2) + 40);
    EXPECT_EQ(kv::SelectedSlot, 2);
    EXPECT_EQ(Find("FILE_LOAD")->Disabled, 0);
    EXPECT_EQ(kv::InputState.GUIEventName, "");
    // The chosen slot is framed over the hover frame.
    EXPECT_EQ(Frames(), (std::vector<std::array<int32_t, 3>>{{168, Origin().X + 20, RowTop(2) - 1},
                                                             {169, Origin().X + 20, RowTop(2) - 1}}));

    // Another used slot takes the choice; a second click on it asks for the load.
    ClickRow(3);
    EXPECT_EQ(kv::SelectedSlot, 3);
    ClickRow(3);
    EXPECT_EQ(kv::SelectedSlot, 3);
    EXPECT_EQ(kv::InputState.GUIEventName, "FILE_LOAD");
}

TEST_F(FileSelectorTest, SavingTakesAnySlotAndASecondClickSavesAsTheSaveButtonWould) {
    WriteTheTenSlots();
    struct Case {
        int32_t slot, top, row;
    };
    for (const Case c : {Case{9, 6, 3}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.slot);
        kv::ResetGUIForTests();
        kv::InputState.GUIEventName = "";
        Open("SAVE");
        kv::SetGUIPosition("FILEROW", c.top);
        ClickRow(c.row);
        EXPECT_EQ(kv::SelectedSlot, c.slot);
        EXPECT_EQ(Find("FILE_SAVE")->Disabled, 0);
        EXPECT_EQ(kv::InputState.GUIEventName, "");
        ClickRow(c.row);
        EXPECT_EQ(kv::InputState.GUIEventName, "FILE_SAVE");
    }
    // Over a slot that holds a game the dispatcher asks first (and so nothing is written here).
    kv::HandleGUIEvents();
    EXPECT_FALSE(kv::IsWindowOpen("FILESELECTOR"));
    EXPECT_TRUE(kv::GUIObjectExists("QUERYBUTTON1_OVERWRITE ?_YES"));
}

TEST_F(FileSelectorTest, OnlyAPressOnTheWindowItselfChoosesASlot) {
    WriteTheTenSlots();
    Open("SAVE");
    // A press that began elsewhere and was dragged over a row, and a press on no GUI part.
    for (const char* pressed : {"FILEROW_SCROLLBARSELECTOR", "FILECANCEL", ""}) {
        SCOPED_TRACE(pressed);
        kv::InputState.MouseX = Origin().X + 200;
        kv::InputState.MouseY = RowTop(1) + 40;
        kv::InputState.LeftDown = 1;
        kv::InputState.PressedPart = pressed;
        Draw();
        EXPECT_EQ(kv::SelectedSlot, -1);
        EXPECT_EQ(kv::InputState.LeftDown, 1);
    }
    // A press on the window outside the rows chooses nothing either.
    Press(Origin().X + 10, RowTop(1) + 40);
    EXPECT_EQ(kv::InputState.PressedPart, "FILESELECTOR");
    EXPECT_EQ(kv::SelectedSlot, -1);
    EXPECT_EQ(kv::InputState.LeftDown, 1);
}

} // namespace
