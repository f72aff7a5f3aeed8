/*
 * Runs the GUI frame by frame: mouse input is applied to the objects in GUIObjects, they are
 * drawn, and drawing rebuilds the rectangles the mouse can hit. ProcessGUI fixes the order.
 * InputPass works on the region hovered at the end of the frame before, so a press acts on what
 * was last on screen; DrawPass then refills HitRegions, and HitTestGUI picks the region for the
 * next frame. A region is tied to its object by the object's name plus a part suffix. InputState
 * and both vectors are shared globals, so changes made between frames take effect in the next
 * pass.
 */
#include "gui/gui_frame.h"

#include <algorithm>
#include <string>

#include "core/checked.h"
#include "gui/edit_box.h"
#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/lists.h"
#include "gui/pictures.h"
#include "gui/pixel_core.h"
#include "gui/widgets.h"

namespace kv {

// Appends, so the order of calls sets the priority: HitTestGUI keeps the last match, and a region
// added later wins where two overlap.
void AddHitRegion(std::string_view PartName, std::string_view ParentName, int32_t Object, const TRect& R) {
    THitRegion h;
    h.Object = Object;
    h.PartName = PartName;
    h.ParentName = ParentName;
    h.Rect = R;
    HitRegions.push_back(h);
}

void ClearHitRegions() {
    HitRegions.clear();
}

// Reads the name through the index, so it has to run before the object is erased. Regions of other
// objects with the same name go too, while suffixed parts stay until the next DrawPass clears the
// list.
void RemoveHitRegions(int32_t Object) {
    if (Object < 0 || Object >= static_cast<int32_t>(GUIObjects.size())) return;
    const ShortString name = GUIObjects[Object].Name;
    std::erase_if(HitRegions, [&](const THitRegion& h) { return h.PartName == name; });
}

// A press reserves the mouse for the object whose name starts the pressed part: with PressedPart
// "LIST_PAGEUP", "LIST" may react and "OK" may not. During a thumb drag DragPart holds the
// suffixed thumb name, which differs from the bar's own name, so even that bar's arrows and page
// areas stay still.
bool GUIObjectMayReact(std::string_view Name) {
    const std::string_view pressed = InputState.PressedPart.View();
    const std::string_view drag = InputState.DragPart.View();
    return (pressed.empty() || pressed.substr(0, Name.size()) == Name) && (drag.empty() || drag == Name);
}

// Checked doubles as "list open" and "edit box focused", so it is cleared everywhere except on
// check boxes and radio buttons, where it is the user's choice. An edit box also returns to caret
// -1 and first shown character 0.
void CloseGUIPopups() {
    for (TGUIObject& o : GUIObjects) {
        if (!o.Checked) continue;
        InputState.FocusedEdit = "";
        if (o.Kind != KindCheckBox && o.Kind != KindRadioButton) o.Checked = 0;
        if (o.Kind == KindEditBox) {
            o.Position = -1;
            o.Min = 0;
        }
    }
}

// Ends the current press early. HeldFrames, Released and DragPart keep their values.
void ResetGUIInput() {
    InputState.PressX = -1;
    InputState.PressY = -1;
    InputState.LeftDown = 0;
    InputState.RightDown = 0;
    InputState.PressedPart = "";
}

// The mark lasts until the next InputPass, which zeroes the states. That pass reads part 0 first,
// so a 2 set there counts as a press in the frame before. A part outside 0 to 2 is ignored.
void SetGUIPartPressed(int32_t Index, int32_t Part) {
    if (Part < 0 || Part > 2) return;
    At(GUIObjects, Index).PartStates[Part] = 2;
}

void HitTestGUI() {
    // Only drawn windows leave regions, so only a drawn modal window takes the mouse.
    ShortString modal;
    bool haveModal = false;
    // Regions are in drawing order, so the last modal window found is the topmost one.
    for (const THitRegion& r : HitRegions) {
        if (r.Object < 0 || r.Object >= static_cast<int32_t>(GUIObjects.size())) continue;
        const TGUIObject& o = GUIObjects[r.Object];
        if (o.Kind == KindWindow && o.Modal) {
            modal = o.Name;
            haveModal = true;
        }
    }
    InputState.HoverRegion = -1;
    const int32_t mx = InputState.MouseX, my = InputState.MouseY;
    // There is no early exit: each later match overwrites the earlier one, which leaves the
    // topmost region. With no match HoverRegion stays -1.
    for (std::size_t i = 0; i < HitRegions.size(); ++i) {
        const THitRegion& r = HitRegions[i];
        if (mx < r.Rect.Left || mx > r.Rect.Right || my < r.Rect.Top || my > r.Rect.Bottom) continue;
        if (haveModal && !(r.PartName == modal || r.ParentName == modal)) continue;
        InputState.HoverRegion = static_cast<int32_t>(i);
    }
}

namespace {

// Auto-repeat for held arrows and page areas: one step on the first held frame, a pause through
// frame 20, then one step per frame from frame 21.
bool StepFrame() {
    return InputState.HeldFrames == 1 || InputState.HeldFrames > 20;
}

ShortString Suffixed(const ShortString& name, const char* suffix) {
    return name + suffix;
}

// Visits each object once. The hovered object's kind selects the branch, and the region's part
// name is then compared with names built from the visited object, so only the object owning that
// part reacts.
void InputPass() {
    TInputState& in = InputState;
    // The region hovered at the end of the previous frame, and its object.
    bool hovered = false;
    THitRegion region;
    int32_t hKind = -1;
    int32_t hIndex = -1;
    if (in.HoverRegion >= 0 && in.HoverRegion < static_cast<int32_t>(HitRegions.size())) {
        region = HitRegions[in.HoverRegion];
        hovered = true;
        // A region whose Object lies outside the store counts as hovered but selects no branch
        // below, so a press on it neither changes an object nor closes popups.
        if (region.Object >= 0 && region.Object < static_cast<int32_t>(GUIObjects.size())) {
            hIndex = region.Object;
            hKind = GUIObjects[hIndex].Kind;
        }
    }
    for (std::size_t i = 0; i < GUIObjects.size(); ++i) {
        TGUIObject& o = GUIObjects[i];
        // Kept before the states are cleared: a click is recognised by part 0 going from 2 in the
        // last frame to 1 in this one.
        const int32_t remembered = o.PartStates[0];
        for (int32_t& s : o.PartStates)
            if (s != -1) s = 0;

        // Works without any hover, so a drag goes on when the mouse slips off the thumb.
        if (in.DragPart == Suffixed(o.Name, kScrollSelectorSuffix) && !o.Disabled) {
            o.PartStates[2] = 2;
            DragScrollThumb(o.Name.View(), o.Kind == KindHorizontalScrollBar ? in.MouseX : in.MouseY);
        }

        // A press outside all regions closes open lists and drops the edit focus.
        if (!hovered) {
            if (in.LeftDown && o.Checked) CloseGUIPopups();
        } else if (hIndex >= 0) {
            const TGUIObject& h = GUIObjects[hIndex];
            const std::string_view name = o.Name.View();
            if (hKind == KindWindow) {
                if (region.PartName == Suffixed(o.Name, kBorderIconSuffix) && GUIObjectMayReact(name)) {
                    o.PartStates[0] = 1;
                    if (in.LeftDown && !o.Disabled) {
                        o.PartStates[0] = 2;
                        CloseGUIPopups();
                    }
                }
                if (in.LeftDown) CloseGUIPopups();
                // The event comes on release, not on press. Held over the icon the state is 2;
                // released there it is 1 while remembered is still 2. If the mouse leaves before
                // the release, the state falls to 0 and no event follows.
                if (remembered == 2 && o.PartStates[0] == 1) in.GUIEventName = o.Name;
            } else if (hKind == KindHorizontalScrollBar || hKind == KindVerticalScrollBar) {
                // Highest position that still fills the last page: with Max 9 and PageSize 4 it is
                // 6, showing 6 to 9.
                const int32_t top = o.Max - o.PageSize + 1;
                if (region.PartName == Suffixed(o.Name, kScrollSelectorSuffix) && GUIObjectMayReact(name)) {
                    o.PartStates[2] = 1;
                    if (in.LeftDown) {
                        o.PartStates[2] = 2;
                        CloseGUIPopups();
                        // From the next frame on, the drag step near the top of the loop moves the
                        // thumb.
                        in.DragPart = region.PartName;
                    }
                }
                const bool pageUp = region.PartName == Suffixed(o.Name, kPageUpSuffix);
                const bool pageDown = region.PartName == Suffixed(o.Name, kPageDownSuffix);
                if ((pageUp || pageDown) && GUIObjectMayReact(name) && in.LeftDown && !o.Disabled) {
                    // The move may overshoot and is then limited on the side it went to: from 4, a
                    // page of 4 gives 8, cut to 6 when top is 6.
                    if (StepFrame()) o.Position += pageUp ? -o.PageSize : o.PageSize;
                    if (pageUp)
                        o.Position = std::max(o.Position, o.Min);
                    else
                        o.Position = std::min(o.Position, top);
                    CloseGUIPopups();
                }
                const bool minus = region.PartName == Suffixed(o.Name, kScrollNegativeSuffix);
                const bool plus = region.PartName == Suffixed(o.Name, kScrollPositiveSuffix);
                if ((minus || plus) && GUIObjectMayReact(name)) {
                    int32_t& state = o.PartStates[minus ? 0 : 1];
                    state = 1;
                    if (in.LeftDown && !o.Disabled) {
                        CloseGUIPopups();
                        state = 2;
                        if (StepFrame()) o.Position += minus ? -1 : 1;
                        if (minus)
                            o.Position = std::max(o.Position, o.Min);
                        else
                            o.Position = std::min(o.Position, top);
                    }
                }
            } else {
                if (region.PartName == o.Name && GUIObjectMayReact(name)) {
                    o.PartStates[0] = 1;
                    if (in.LeftDown) {
                        if (h.Checked) {
                            if (in.Released) {
                                CloseGUIPopups();
                                if (hKind == KindCheckBox && !o.Disabled) o.Checked = 0;
                                if (hKind == KindEditBox) o.Position = -1;
                            }
                            // Makes one press act once. Without it, the second frame of the press
                            // that opened a list or focused a box would find it checked and close
                            // it again.
                            in.Released = 0;
                            o.PartStates[0] = 2;
                        } else {
                            o.PartStates[0] = 2;
                            // Runs even for a disabled object, so pressing one still closes an
                            // open list elsewhere.
                            CloseGUIPopups();
                            const bool act = in.Released && !o.Disabled;
                            if (hKind == KindCheckBox && act) {
                                o.Checked = o.Checked ? 0 : 1;
                                in.Released = 0;
                            } else if (hKind == KindRadioButton && act) {
                                o.Checked = 1;
                                UncheckRadioGroup(name, o.Group.View());
                                in.Released = 0;
                            } else if (hKind == KindComboBox || hKind == KindEditBox) {
                                if (act) {
                                    CloseGUIPopups();
                                    // Set after the popups are closed, since closing them would
                                    // clear this flag again.
                                    o.Checked = 1;
                                    if (hKind == KindEditBox) {
                                        o.Position = GetCaretFromMouseX(name, in.MouseX);
                                        in.FocusedEdit = o.Name;
                                    }
                                }
                                in.Released = 0;
                            }
                        }
                    }
                }
                // Same press and release rule as the window icon. A disabled button ends each pass
                // at state 3, so remembered is not 2 and no event is raised.
                if (hKind == KindButton && remembered == 2 && o.PartStates[0] == 1) in.GUIEventName = o.Name;
                if (hKind == KindComboBox) {
                    const ShortString rowPrefix = Suffixed(o.Name, kListRowSuffix);
                    for (int32_t k = 0; k <= 50; ++k) {
                        if (!(region.PartName == rowPrefix + std::to_string(k)) || !GUIObjectMayReact(name))
                            continue;
                        // Hovering only moves the highlight; Caption and SelectedIndex change when
                        // the button is down.
                        o.Position = k;
                        if (in.LeftDown) {
                            o.Checked = 0;
                            o.Caption = At(o.Items, k);
                            o.SelectedIndex = k;
                            // Clears LeftDown, so the objects visited after this one do not take
                            // the same press for their own.
                            ResetGUIInput();
                        }
                    }
                }
            }
        }
        // Comes last to override whatever hover or press set above, including a part marked -1.
        if (o.Disabled)
            for (int32_t& s : o.PartStates)
                s = 3;
    }
}

// Takes the objects in creation order, so later ones cover earlier ones and their regions win the
// hit test. Hidden objects are skipped and so cannot be hovered.
void DrawPass() {
    // From here until HitTestGUI runs, HoverRegion still holds an index into the old list and must
    // not be used.
    ClearHitRegions();
    for (std::size_t n = 0; n < GUIObjects.size(); ++n) {
        const TGUIObject& o = GUIObjects[n];
        if (!o.Visible) continue;
        const int32_t i = static_cast<int32_t>(n);
        const std::string_view name = o.Name.View(), parent = o.Parent.View(), caption = o.Caption.View();
        switch (o.Kind) {
        case KindWindow:
            DrawWindow(i, name, parent, o.X, o.Y, o.Width, o.Height, caption, o.PartStates[0],
                       o.BorderIconText.View(), 230);
            break;
        case KindButton:
            DrawButton(i, name, parent, o.X, o.Y, o.PartStates[0], caption, o.Width, 255);
            break;
        case KindComboBox:
            DrawComboBox(i, name, parent, o.X, o.Y, o.PartStates[0], caption, o.Items, o.Checked, o.Position,
                         o.Width, 255);
            break;
        case KindEditBox:
            DrawEditBox(i, name, parent, o.X, o.Y, o.PartStates[0], caption, o.Min, o.Position, o.Width, 255);
            break;
        case KindCheckBox:
            DrawCheckBox(i, name, parent, o.X, o.Y, o.Checked, o.PartStates[0], caption);
            break;
        case KindRadioButton:
            DrawRadioButton(i, name, parent, o.X, o.Y, o.Checked, o.PartStates[0], caption);
            break;
        case KindHorizontalScrollBar:
        case KindVerticalScrollBar: {
            const bool vertical = o.Kind == KindVerticalScrollBar;
            DrawScrollBar(i, name, parent, o.X, o.Y, vertical ? o.Height : o.Width, vertical, o.Position,
                          o.Min, o.Max, o.PageSize, o.PartStates[0], o.PartStates[1], o.PartStates[2]);
            break;
        }
        case KindProgressBar:
            DrawProgressBar(i, name, parent, o.X, o.Y, 0, o.Position, o.Min, o.Max, o.ShowText, o.Width);
            break;
        case KindLabel:
            DrawLabel(o.X, o.Y, caption, o.Font, o.Disabled);
            break;
        default:
            break;
        }
    }
    // Open lists lie above every window, and their rows win the hit test.
    for (std::size_t n = 0; n < GUIObjects.size(); ++n) {
        const TGUIObject& o = GUIObjects[n];
        if (!o.Visible || o.Kind != KindComboBox) continue;
        DrawComboList(static_cast<int32_t>(n), o.Name.View(), o.Parent.View(), o.X, o.Y, o.PartStates[0],
                      o.Caption.View(), o.Items, o.Checked, o.Position, o.Width, 255);
    }
}

} // namespace

// The order matters: input first, so the new states are drawn in the same frame, and the hit test
// after drawing, because it needs the fresh regions. An object that has just appeared can
// therefore react from the next frame on.
void ProcessGUI() {
    // Counted before InputPass, so a press starting from 0 is seen there as frame 1. The cap stops
    // the counter from growing without end; StepFrame only needs to know that it is above 20.
    if (InputState.LeftDown) InputState.HeldFrames = std::min(InputState.HeldFrames + 1, 5000);
    InputPass();
    {
        // The inner scope ends the batch before the hit test and the edit keys run.
        TDrawBatch batch;
        DrawPass();
    }
    HitTestGUI();
    ProcessEditKeys();
}

void ResetGUIForTests() {
    ClearGUI();
    ResetFonts();
    ResetPixelCore();
}

} // namespace kv
