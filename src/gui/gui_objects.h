#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/short_string.h"
#include "gui/gui_rect.h"

namespace kv {

// Kinds of GUI object.
enum : int32_t {
    KindWindow = 0,
    KindButton = 1,
    KindComboBox = 2,
    KindEditBox = 3,
    KindCheckBox = 4,
    KindRadioButton = 5,
    KindHorizontalScrollBar = 6,
    KindVerticalScrollBar = 7,
    KindProgressBar = 8,
    KindLabel = 9,
};

// One window or widget. Buttons, combo boxes, edit boxes and progress bars are 21 pixels high and
// check boxes and radio buttons 13, whatever Height holds.
struct TGUIObject {
    ShortString Name;
    ShortString Parent;
    int32_t Kind = 0;
    ShortString Caption;
    int32_t Font = 0; // labels only
    ShortString BorderIconText;
    uint8_t ShowText = 0;
    uint8_t Disabled = 0;
    uint8_t Visible = 0;
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    uint8_t Modal = 0;
    ShortString Group;
    // Scroll and progress value; an open combo list's highlighted row; an edit box's caret (-1 unfocused).
    int32_t Position = 0;
    int32_t SelectedIndex = 0; // a combo box's chosen item: what screens read
    int32_t Min = 0;           // also an edit box's first shown character
    int32_t Max = 0;
    int32_t PageSize = 0;
    std::vector<std::string> Items;
    // -1 none, 0 normal, 1 hover, 2 pressed, 3 disabled; part 0 is the object itself (a window's
    // corner button, a scroll bar's minus arrow), 1 the plus arrow, 2 the thumb.
    int32_t PartStates[3] = {0, 0, 0};
    uint8_t Checked = 0; // checked; combo list open; edit box focused
};

// A clickable rectangle registered while drawing; all four edges belong to it.
struct THitRegion {
    int32_t Object = -1; // index in GUIObjects
    ShortString PartName;
    ShortString ParentName;
    TRect Rect;
};

// Creation order is drawing order and, through the regions, hit priority.
extern std::vector<TGUIObject> GUIObjects;
// Rebuilt in drawing order every frame.
extern std::vector<THitRegion> HitRegions;

void CreateGUIObject(int32_t Kind, std::string_view Name, int32_t X, int32_t Y, std::string_view Caption,
                     std::string_view BorderIconText, std::string_view Parent, std::string_view Group,
                     bool Modal, int32_t Width, int32_t Height);
// The same arguments by name, so a screen's objects read like a table:
//   CreateGUIObject({.Kind = KindButton, .Name = "OK", .X = 10, .Y = 40, .Caption = "OK",
//                    .Parent = "OPTIONSWINDOW", .Width = 80});
struct TGUIObjectDesc {
    int32_t Kind = KindWindow;
    std::string_view Name;
    int32_t X = 0, Y = 0;
    std::string_view Caption;
    std::string_view BorderIconText;
    std::string_view Parent;
    std::string_view Group;
    bool Modal = false;
    int32_t Width = 0, Height = 0;
};
void CreateGUIObject(const TGUIObjectDesc& desc);
// Raises GameError for an empty list.
void SetGUIItems(std::string_view Name, const std::vector<std::string>& Items);
struct TGUIPoint {
    int32_t X = 0, Y = 0;
    friend bool operator==(const TGUIPoint&, const TGUIPoint&) = default;
};
TGUIPoint GetGUIPos(std::string_view Name);

// On the first object of the name.
void SetGUIPosition(std::string_view Name, int32_t Value);
void SetGUIMin(std::string_view Name, int32_t Value);
void SetGUIMax(std::string_view Name, int32_t Value);
void SetGUIPageSize(std::string_view Name, int32_t Value);
void SetGUIState(std::string_view Name, int32_t State);
void SetGUIDisabled(std::string_view Name, bool Value);
void SetGUIShowText(std::string_view Name, bool Value);
void SetGUIChecked(std::string_view Name, bool Value);
// On every object of the name.
void SetGUIFont(std::string_view Name, int32_t Font);
void SetGUIVisible(std::string_view Name, bool Value);
void SetGUIWidth(std::string_view Name, int32_t Value);
void SetGUIHeight(std::string_view Name, int32_t Value);
void SetGUIPos(std::string_view Name, TGUIPoint Pos);
void SetGUICaption(std::string_view Name, std::string_view Text);
// From the first object of the name; false or 0 when there is none.
bool GetGUIChecked(std::string_view Name);
int32_t GetGUISelectedIndex(std::string_view Name);
int32_t GetGUIPosition(std::string_view Name);

// Removes the last object of the name.
void DestroyGUIObject(std::string_view Name);
// False, closing nothing, while a newer modal window of another name is open.
bool CloseGUIWindow(std::string_view Name);
void ClearGUI();
// With an empty name: whether any window exists.
bool IsWindowOpen(std::string_view Name);
bool GUIObjectExists(std::string_view Name);
void UncheckRadioGroup(std::string_view Name, std::string_view Group);

// Index of the first / last object of the name, -1 when none.
int32_t FindFirstGUIObject(std::string_view Name);
int32_t FindLastGUIObject(std::string_view Name);

} // namespace kv
