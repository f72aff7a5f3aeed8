/*
 * Wrappers over CreateGUIObject for code that builds windows: each fixes the arguments its kind of
 * widget doesn't use and passes on the rest. A widget is tied to its window by the parent's name
 * and is itself addressed by name afterwards, so the strings given here must match those used
 * wherever the widget is changed.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/gui_objects.h"

namespace kv {

// The windows' widgets as their tables list them: positions relative to the parent window, every
// widget created with height 90 (the toolkit fixes the height of buttons, combos and check boxes).

inline void AddModalWindow(std::string_view name, int32_t x, int32_t y, std::string_view caption,
                           std::string_view borderIcon, int32_t width, int32_t height) {
    // A window has no parent, and true marks it modal; the widgets below pass false in that place.
    CreateGUIObject(KindWindow, name, x, y, caption, borderIcon, "", "", true, width, height);
}
inline void AddButton(std::string_view name, std::string_view parent, int32_t x, int32_t y,
                      std::string_view caption, int32_t width) {
    CreateGUIObject(KindButton, name, x, y, caption, "", parent, "", false, width, 90);
}
inline void AddLabel(std::string_view name, std::string_view parent, int32_t x, int32_t y,
                     std::string_view caption, int32_t width) {
    CreateGUIObject(KindLabel, name, x, y, caption, "", parent, "", false, width, 90);
}
inline void AddCheckBox(std::string_view name, std::string_view parent, int32_t x, int32_t y,
                        std::string_view caption, int32_t width) {
    CreateGUIObject(KindCheckBox, name, x, y, caption, "", parent, "", false, width, 90);
}
inline void AddRadioButton(std::string_view name, std::string_view parent, std::string_view group, int32_t x,
                           int32_t y, std::string_view caption, int32_t width) {
    // The group goes into the argument that the other widgets leave empty.
    CreateGUIObject(KindRadioButton, name, x, y, caption, "", parent, group, false, width, 90);
}
inline void AddComboBox(std::string_view name, std::string_view parent, int32_t x, int32_t y, int32_t width,
                        const std::vector<std::string>& items) {
    CreateGUIObject(KindComboBox, name, x, y, "", "", parent, "", false, width, 90);
    // The items are attached by name, so the combo box has to be created first.
    SetGUIItems(name, items);
}

} // namespace kv
