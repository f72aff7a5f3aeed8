#pragma once
#include <cstdint>
#include <string_view>

#include "core/short_string.h"
#include "gui/gui_rect.h"

namespace kv {

// Part suffixes of hit regions.
inline constexpr const char* kBorderIconSuffix = "_WINDOWBORDERICON";
inline constexpr const char* kScrollNegativeSuffix = "_SCROLLBARNEGATIVE";
inline constexpr const char* kScrollPositiveSuffix = "_SCROLLBARPOSITIVE";
inline constexpr const char* kScrollSelectorSuffix = "_SCROLLBARSELECTOR";
inline constexpr const char* kPageUpSuffix = "_PAGEUP";
inline constexpr const char* kPageDownSuffix = "_PAGEDOWN";
inline constexpr const char* kListRowSuffix = "_LISTROW";

// One GUI frame: the mouse applied by the region hovered at the end of the previous frame, every
// visible object drawn (rebuilding HitRegions), open combo lists on top, the hit test, the edit keys.
void ProcessGUI();

void AddHitRegion(std::string_view PartName, std::string_view ParentName, int32_t Object, const TRect& Rect);
void ClearHitRegions();
// Removes the regions whose part name is the object's name exactly.
void RemoveHitRegions(int32_t Object);
// Sets InputState.HoverRegion: the last region under the mouse, only the newest drawn modal
// window's own while one is drawn.
void HitTestGUI();
bool GUIObjectMayReact(std::string_view Name);
// Closes open combo lists and takes the focus from edit boxes.
void CloseGUIPopups();
void ResetGUIInput();
void SetGUIPartPressed(int32_t Index, int32_t Part);

// Empties the store, the regions, the fonts and the pixel core (tests).
void ResetGUIForTests();

} // namespace kv
