/*
 * Holds the GUI's objects in one vector and creates, finds, changes and removes them by name.
 * Names need not be unique: some setters change the first match, others all matches, and removal
 * takes the last. Position in the vector is meaningful, since ProcessGUI draws in this order and
 * hit regions store indices into it. Removing an object therefore also resets the hover and, where
 * needed, the edit focus in InputState. A window and its children are linked only by the Parent
 * name, which CloseGUIWindow uses to remove them together.
 */
#include "gui/gui_objects.h"

#include <algorithm>

#include "core/checked.h"
#include "gui/gui_frame.h"
#include "gui/input_state.h"

namespace kv {

std::vector<TGUIObject> GUIObjects;
std::vector<THitRegion> HitRegions;

int32_t FindFirstGUIObject(std::string_view name) {
    for (std::size_t i = 0; i < GUIObjects.size(); ++i)
        if (GUIObjects[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t FindLastGUIObject(std::string_view name) {
    // The decrement sits in the condition because the index is unsigned; an empty store ends the
    // loop at once.
    for (std::size_t i = GUIObjects.size(); i-- > 0;)
        if (GUIObjects[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

namespace {

// The pointer goes into the vector, so it is valid only until an object is added or removed.
TGUIObject* First(std::string_view name) {
    const int32_t i = FindFirstGUIObject(name);
    return i < 0 ? nullptr : &GUIObjects[i];
}

template <class F> void Every(std::string_view name, F f) {
    for (TGUIObject& o : GUIObjects)
        if (o.Name == name) f(o);
}

bool IsScrollBar(const TGUIObject& o) {
    return o.Kind == KindHorizontalScrollBar || o.Kind == KindVerticalScrollBar;
}

} // namespace

// Appends the object on top of the existing ones, visible and enabled. Nothing checks for a name
// already in use.
void CreateGUIObject(int32_t Kind, std::string_view Name, int32_t X, int32_t Y, std::string_view Caption,
                     std::string_view BorderIconText, std::string_view Parent, std::string_view Group,
                     bool Modal, int32_t Width, int32_t Height) {
    TGUIObject o;
    o.Name = Name;
    o.Parent = Parent;
    o.Kind = Kind;
    o.Font = 0;
    o.Caption = Caption;
    o.ShowText = 0;
    // A combo box shows its chosen item, so the caption argument is dropped and SetGUIItems fills
    // it in.
    if (Kind == KindComboBox) o.Caption = "";
    o.BorderIconText = BorderIconText;
    o.Disabled = 0;
    if (!o.Parent.Empty()) {
        // Children are placed relative to their window once, at creation.
        if (const TGUIObject* parent = First(o.Parent.View())) {
            // A window at 100,50 puts a child given as 10,40 at 110,90. The window has to exist by
            // now, or the child keeps its raw coordinates; moving the window later with SetGUIPos
            // leaves the child where it is.
            X += parent->X;
            Y += parent->Y;
        }
    }
    o.X = X;
    o.Y = Y;
    o.Width = Width;
    o.Height = Height;
    o.Modal = Modal ? 1 : 0;
    o.Group = Group;
    o.Position = Kind == KindEditBox ? -1 : 0;
    o.SelectedIndex = 0;
    o.Min = 0;
    o.Max = 0;
    o.PageSize = 1;
    o.Visible = 1;
    o.Checked = 0;
    GUIObjects.push_back(std::move(o));
}

void CreateGUIObject(const TGUIObjectDesc& d) {
    CreateGUIObject(d.Kind, d.Name, d.X, d.Y, d.Caption, d.BorderIconText, d.Parent, d.Group, d.Modal,
                    d.Width, d.Height);
}

// Resets the choice to the first item, so a stored selection has to be applied afterwards with
// SetGUIPosition. An unknown name returns before the empty-list check and raises nothing.
void SetGUIItems(std::string_view Name, const std::vector<std::string>& Items) {
    TGUIObject* o = First(Name);
    if (!o) return;
    if (Items.empty()) RaiseRangeError();
    o->Items = Items;
    o->Caption = Items[0];
    o->Position = 0;
    o->SelectedIndex = 0;
}

TGUIPoint GetGUIPos(std::string_view Name) {
    const TGUIObject* o = First(Name);
    return o ? TGUIPoint{o->X, o->Y} : TGUIPoint{};
}

// A scroll bar is limited by the Min, Max and PageSize it has at this moment, so set those first.
// On a new bar they are 0, 0 and 1, and a value of 5 would become 0.
void SetGUIPosition(std::string_view Name, int32_t Value) {
    TGUIObject* o = First(Name);
    if (!o) return;
    if (IsScrollBar(*o)) {
        Value = std::max(Value, o->Min);
        Value = std::min(Value, o->Max - o->PageSize + 1);
        o->Position = Value;
    } else if (o->Kind == KindComboBox) {
        // A value from a damaged settings file must not stop a window half-built: it is clamped to
        // the items. The highlight follows the choice so both read the same.
        if (o->Items.empty()) return;
        // std::clamp needs an upper bound not below the lower one, which is why an empty list has
        // already returned. With 3 items, 7 becomes 2.
        Value = std::clamp(Value, 0, static_cast<int32_t>(o->Items.size()) - 1);
        o->Caption = o->Items[Value];
        o->SelectedIndex = Value;
        o->Position = Value;
    } else {
        // Other kinds take the value unchecked, such as a progress value or an edit box's caret.
        o->Position = Value;
    }
}

// Raising the minimum pulls Position up with it; lowering it leaves Position alone.
void SetGUIMin(std::string_view Name, int32_t Value) {
    if (TGUIObject* o = First(Name)) {
        o->Min = Value;
        if (o->Position < o->Min) o->Position = o->Min;
    }
}

void SetGUIMax(std::string_view Name, int32_t Value) {
    if (TGUIObject* o = First(Name)) {
        o->Max = Value;
        if (o->Position > o->Max) o->Position = o->Max;
    }
}

void SetGUIPageSize(std::string_view Name, int32_t Value) {
    if (TGUIObject* o = First(Name)) o->PageSize = Value;
}
// InputPass zeroes this at the start of the next frame unless it is -1, and hover, press or the
// disabled state can overwrite even that.
void SetGUIState(std::string_view Name, int32_t State) {
    if (TGUIObject* o = First(Name)) o->PartStates[0] = State;
}
void SetGUIDisabled(std::string_view Name, bool Value) {
    if (TGUIObject* o = First(Name)) o->Disabled = Value ? 1 : 0;
}
void SetGUIShowText(std::string_view Name, bool Value) {
    if (TGUIObject* o = First(Name)) o->ShowText = Value ? 1 : 0;
}
// Sets this one flag only. For a radio button the rest of the group stays as it is until
// UncheckRadioGroup is called.
void SetGUIChecked(std::string_view Name, bool Value) {
    if (TGUIObject* o = First(Name)) o->Checked = Value ? 1 : 0;
}

void SetGUIFont(std::string_view Name, int32_t Font) {
    Every(Name, [&](TGUIObject& o) { o.Font = Font; });
}
void SetGUIVisible(std::string_view Name, bool Value) {
    Every(Name, [&](TGUIObject& o) { o.Visible = Value ? 1 : 0; });
}
void SetGUIWidth(std::string_view Name, int32_t Value) {
    Every(Name, [&](TGUIObject& o) { o.Width = Value; });
}
void SetGUIHeight(std::string_view Name, int32_t Value) {
    Every(Name, [&](TGUIObject& o) { o.Height = Value; });
}
// Takes screen coordinates, not an offset from the parent window.
void SetGUIPos(std::string_view Name, TGUIPoint Pos) {
    Every(Name, [&](TGUIObject& o) {
        o.X = Pos.X;
        o.Y = Pos.Y;
    });
}
void SetGUICaption(std::string_view Name, std::string_view Text) {
    Every(Name, [&](TGUIObject& o) { o.Caption = Text; });
}

bool GetGUIChecked(std::string_view Name) {
    const TGUIObject* o = First(Name);
    return o && o->Checked;
}
int32_t GetGUISelectedIndex(std::string_view Name) {
    const TGUIObject* o = First(Name);
    return o ? o->SelectedIndex : 0;
}
int32_t GetGUIPosition(std::string_view Name) {
    const TGUIObject* o = First(Name);
    return o ? o->Position : 0;
}

// Name is read again after the erase, so it must not be a view into the stored object itself. An
// unknown name does nothing.
void DestroyGUIObject(std::string_view Name) {
    const int32_t i = FindLastGUIObject(Name);
    if (i < 0) return;
    // Done first, while index i still leads to the object whose name it needs.
    RemoveHitRegions(i);
    const bool wasEdit = GUIObjects[i].Kind == KindEditBox;
    GUIObjects.erase(GUIObjects.begin() + i);
    // The erase moves later objects down by one, so the Object indices left in HitRegions no
    // longer fit. Without a hover, the next InputPass does not use them, and DrawPass then
    // rebuilds the list.
    InputState.HoverRegion = -1;
    // A focused box that is gone must not go on eating keys.
    if (wasEdit && InputState.FocusedEdit == Name) InputState.FocusedEdit = "";
}

// Returns true when nothing blocks the closing, even if no window of the name exists.
bool CloseGUIWindow(std::string_view Name) {
    // The newest modal window counts even when hidden; the hit test counts only drawn ones.
    for (std::size_t i = GUIObjects.size(); i-- > 0;) {
        const TGUIObject& o = GUIObjects[i];
        if (o.Kind == KindWindow && o.Modal) {
            // The last modal window in the store decides: if it has another name, the request is
            // refused, also for a window that is not modal.
            if (o.Name != Name) return false;
            break;
        }
    }
    // Children go before their window. Walking backwards keeps the indices still to be visited
    // valid while objects are erased.
    for (std::size_t i = GUIObjects.size(); i-- > 0;) {
        if (i >= GUIObjects.size()) continue;
        if (GUIObjects[i].Parent == Name) {
            // A copy, because erasing shifts the stored objects while the name is still in use.
            const ShortString child = GUIObjects[i].Name;
            DestroyGUIObject(child.View());
        }
    }
    for (const TGUIObject& o : GUIObjects)
        if (o.Kind == KindWindow && o.Name == Name) {
            // The erase invalidates the loop's iterators, so the loop has to end right here.
            DestroyGUIObject(Name);
            break;
        }
    return true;
}

// Hover and focus refer to objects that are now gone, so both are reset with them.
void ClearGUI() {
    GUIObjects.clear();
    HitRegions.clear();
    InputState.HoverRegion = -1;
    InputState.FocusedEdit = "";
}

bool IsWindowOpen(std::string_view Name) {
    for (const TGUIObject& o : GUIObjects)
        if (o.Kind == KindWindow && (Name.empty() || o.Name == Name)) return true;
    return false;
}

bool GUIObjectExists(std::string_view Name) {
    return FindFirstGUIObject(Name) >= 0;
}

// Groups are matched across the whole store, whatever the parent window, so two open windows using
// the same group name affect each other. The button called Name is left as it is; InputPass checks
// it before calling this.
void UncheckRadioGroup(std::string_view Name, std::string_view Group) {
    for (TGUIObject& o : GUIObjects)
        if (o.Kind == KindRadioButton && o.Group == Group && o.Name != Name) o.Checked = 0;
}

} // namespace kv
