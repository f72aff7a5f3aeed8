#pragma once
#include <cstdint>
#include <string_view>

namespace kv {

// The drawers of windows, buttons, labels, check boxes, radio buttons and progress bars. Index is
// the object's place in GUIObjects, used only as the regions' Object; Name and Parent name the
// regions. Each registers its regions with AddHitRegion.

// The shared bar skin (picture 12 with fillers 13 to 16) over Width at (X, Y), by part state.
void DrawBarSkin(int32_t X, int32_t Y, int32_t Width, int32_t State, int32_t Alpha);

void DrawWindow(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                int32_t Width, int32_t Height, std::string_view Caption, int32_t State,
                std::string_view BorderIconText, int32_t Alpha);
void DrawButton(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                int32_t State, std::string_view Caption, int32_t Width, int32_t Alpha);
void DrawLabel(int32_t X, int32_t Y, std::string_view Caption, int32_t Font, bool Disabled);
void DrawCheckBox(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                  bool Checked, int32_t State, std::string_view Caption);
void DrawRadioButton(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                     bool Checked, int32_t State, std::string_view Caption);
void DrawProgressBar(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                     int32_t State, int32_t Position, int32_t Min, int32_t Max, bool ShowText, int32_t Width);

} // namespace kv
