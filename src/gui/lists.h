#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Combo boxes with their drop-down lists, and scroll bars.

void DrawComboBox(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                  int32_t State, std::string_view Caption, const std::vector<std::string>& Items,
                  bool Checked, int32_t Position, int32_t Width, int32_t Alpha);
// The open list, below the box or above it when it would leave the display.
void DrawComboList(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                   int32_t State, std::string_view Caption, const std::vector<std::string>& Items,
                   bool Checked, int32_t Position, int32_t Width, int32_t Alpha);
void DrawListRows(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                  int32_t Width, int32_t Height, const std::vector<std::string>& Items, int32_t Position,
                  bool KeepOnScreen);
void DrawScrollBar(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                   int32_t Length, bool Vertical, int32_t Position, int32_t Min, int32_t Max,
                   int32_t PageSize, int32_t MinusState, int32_t PlusState, int32_t ThumbState);
// Moves the thumb of the last scroll bar of the name so that its centre follows the mouse.
void DragScrollThumb(std::string_view Name, int32_t MousePos);

// The thumb of a scroll bar, along its axis from the bar's start; Scale 0 or below means no thumb.
struct TScrollGeometry {
    double Scale = 0;
    int32_t ThumbLength = 0;
    int32_t ThumbStart = 0;
};
TScrollGeometry ScrollGeometry(int32_t Length, int32_t Position, int32_t Min, int32_t Max, int32_t PageSize);

} // namespace kv
