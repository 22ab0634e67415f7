/*
 * Carries script calls on styles, style states and rect offsets to their native records, and to
 * the GUI's drawing and measuring. A call arrives in one of two ways: with the managed wrapper,
 * whose native record is looked up here, or with the bare address of a style, which StyleAtAddress
 * turns into a reference before content is converted. Content is converted to its native form on
 * the way to GUIStyle, and objects such as fonts and backgrounds are kept as instance IDs. The
 * table near the end pairs the managed names with these functions, and registration hands that
 * table to the script runtime.
 */
#include "Runtime/IMGUI/Bindings/GUIStyleBindings.h"

#include <iterator>

#include <mono/metadata/object.h>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/Bindings/GUIBindingArguments.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/Mono/Bindings/NativeWrapperBindings.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/WideText.h"

namespace
{
// Gives the native record behind a wrapper. A null slot and an empty slot both raise, and the line
// after dereferences the slot unchecked, so this relies on the raise not returning. The cast is
// unchecked too: Native must be the type that the wrapper's class was given when its record was
// attached.
template <class Native>
Native& Record(MonoObject* self)
{
    void** slot = GetWrapperNativePointerSlot(self);
    if (!slot || !*slot)
        RaiseNullExceptionNoMessage(self);
    return *static_cast<Native*>(*slot);
}

GUIStyle& Style(MonoObject* self)
{
    return Record<GUIStyle>(self);
}



// Turns a stored instance ID back into an object. The dynamic_cast gives null when the ID resolves
// to nothing or to an object of another type, so the getters answer none instead of handing out an
// object of the wrong class.
template <class T>
T* Resolved(int instanceID)
{
    return dynamic_cast<T*>(PPtr<Object>(instanceID).Resolve());
}

// The source is resolved first, so a null or empty other raises before self is given a record. A
// failed attach is reported as a null self.
void Style_InitCopy(MonoObject* self, MonoObject* other)
{
    const GUIStyle& source = Style(other);
    if (!AttachOwnedWrapperRecord(self, source))
        RaiseNullExceptionNoMessage(self);
}

MonoString* Style_get_name(MonoObject* self)
{
    return NewManagedStringOrEmpty(Style(self).m_Name.c_str());
}

void Style_set_name(MonoObject* self, MonoString* value)
{
    Style(self).m_Name = ConvertManagedString(value);
}

// Hands out the address of a state inside the style's own m_States. The taker does not own it and
// must not use it after the style's record is gone. Writing through it changes the style directly.
void* Style_GetStyleStatePtr(MonoObject* self, int index)
{
    GUIStyle& style = Style(self);
    // An index equal to kStateCount is already out of range. The style was resolved above, so a
    // null wrapper is reported before a bad index.
    if (index < 0 || index >= GUIStyle::kStateCount)
        RaiseOutOfRangeException("Index was outside the bounds of the array.");
    return &style.m_States[index];
}

// Copies a whole state into the style by value, so source is needed no longer than the call and
// later changes to it do not reach the style.
void Style_AssignStyleState(MonoObject* self, int index, void* source)
{
    GUIStyle& style = Style(self);
    if (index < 0 || index >= GUIStyle::kStateCount)
        RaiseOutOfRangeException("Index was outside the bounds of the array.");
    // There is no wrapper to name here, as source is a bare address, so the error is raised
    // without an object.
    if (!source)
        RaiseNullExceptionNoMessage(nullptr);
    style.m_States[index] = *static_cast<const GUIStyleState*>(source);
}

// The numbers are the contract with the managed callers: 0 border, 1 margin, 2 padding, 3
// overflow. Any other value, such as -1 or 4, gives null, which both callers turn into the
// out-of-range error, so renumbering would silently swap offsets for scripts.
RectOffset* Offset(GUIStyle& style, int index)
{
    switch (index)
    {
    case 0: return &style.m_Border;
    case 1: return &style.m_Margin;
    case 2: return &style.m_Padding;
    case 3: return &style.m_Overflow;
    default: return nullptr;
    }
}

// As with the states, the address points into the style itself and lives no longer than the
// style's record.
void* Style_GetRectOffsetPtr(MonoObject* self, int index)
{
    RectOffset* offset = Offset(Style(self), index);
    if (!offset)
        RaiseOutOfRangeException("Index was outside the bounds of the array.");
    return offset;
}

// Checks in the order style, index, source, and writes after all three have passed, so a failed
// call leaves the style as it was.
void Style_AssignRectOffset(MonoObject* self, int index, void* source)
{
    RectOffset* offset = Offset(Style(self), index);
    if (!offset)
        RaiseOutOfRangeException("Index was outside the bounds of the array.");
    if (!source)
        RaiseNullExceptionNoMessage(nullptr);
    *offset = *static_cast<const RectOffset*>(source);
}

// Makes a getter and a setter for a plain value. The getter converts the member to Type, while the
// setter assigns Type straight to the member, so a member used here must accept that assignment
// without a cast.
#define ORVUN_STYLE_VALUE(Type, name, member)                                              \
    Type Style_get_##name(MonoObject* self) { return Type(Style(self).member); }           \
    void Style_set_##name(MonoObject* self, Type value) { Style(self).member = value; }
// Flags cross the boundary as MonoBoolean, not as bool. Any nonzero value is stored as true and
// read back as exactly 1, so a 2 written by a caller returns as 1.
#define ORVUN_STYLE_FLAG(name, member)                                                             \
    MonoBoolean Style_get_##name(MonoObject* self) { return Style(self).member ? 1 : 0; }          \
    void Style_set_##name(MonoObject* self, MonoBoolean value) { Style(self).member = value != 0; }
ORVUN_STYLE_VALUE(int, imagePosition, m_ImagePosition)
ORVUN_STYLE_VALUE(int, alignment, m_Alignment)
ORVUN_STYLE_VALUE(int, clipping, m_Clipping)
ORVUN_STYLE_VALUE(float, fixedWidth, m_FixedWidth)
ORVUN_STYLE_VALUE(float, fixedHeight, m_FixedHeight)
ORVUN_STYLE_VALUE(int, fontSize, m_FontSize)
ORVUN_STYLE_VALUE(int, fontStyle, m_FontStyle)
ORVUN_STYLE_FLAG(wordWrap, m_WordWrap)
ORVUN_STYLE_FLAG(stretchWidth, m_StretchWidth)
ORVUN_STYLE_FLAG(stretchHeight, m_StretchHeight)
ORVUN_STYLE_FLAG(richText, m_RichText)
#undef ORVUN_STYLE_VALUE
#undef ORVUN_STYLE_FLAG

void Style_get_contentOffset(MonoObject* self, Vector2f* value) { *value = Style(self).m_ContentOffset; }
// Vectors cross by pointer in both directions. The value is copied during the call, and the
// caller's storage is not kept.
void Style_set_contentOffset(MonoObject* self, const Vector2f* value) { Style(self).m_ContentOffset = *value; }
void Style_get_clipOffset(MonoObject* self, Vector2f* value) { *value = Style(self).m_ClipOffset; }
void Style_set_clipOffset(MonoObject* self, const Vector2f* value) { Style(self).m_ClipOffset = *value; }

// Stores the font's instance ID and not its pointer, so a font destroyed later cannot leave a
// dangling pointer in the style. A null or dead font is stored as 0, which means none.
void Style_SetFontInternal(MonoObject* self, MonoObject* font)
{
    GUIStyle& style = Style(self);
    Font* native = ManagedObjectToNativeOrNull<Font>(font);
    style.m_Font.SetInstanceID(native ? native->GetInstanceID() : 0);
}

// Resolves the ID afresh at each call, so the answer follows the font's present state and not the
// state it had when it was set.
MonoObject* Style_GetFontInternal(MonoObject* self)
{
    return NativeObjectToManaged(Resolved<Font>(Style(self).m_Font.GetInstanceID()));
}

float Style_Internal_GetLineHeight(void* style)
{
    return StyleAtAddress(style).GetLineHeight();
}

// The caller decides the hover, active, on and focus states and sends them as ints in the record,
// where nonzero means true. Content comes as its own argument because it is a managed object and
// the record holds plain values.
void Style_Internal_Draw(MonoObject* content, const InternalDrawArguments* arguments)
{
    const GUIStyle& style = StyleAtAddress(arguments->target);
    style.Draw(GetGUIState(), arguments->position, ContentInBuffer(content), arguments->isHover != 0,
               arguments->isActive != 0, arguments->on != 0, arguments->hasKeyboardFocus != 0);
}

// Unlike Internal_Draw, this passes a control ID and the on state, and leaves the other states for
// DrawWithControlID to work out.
void Style_Internal_Draw2(void* address, const Rectf* rect, MonoObject* content, int controlID, MonoBoolean on)
{
    const GUIStyle& style = StyleAtAddress(address);
    style.DrawWithControlID(GetGUIState(), *rect, ContentInBuffer(content), controlID, on != 0);
}

// The label is converted into the prefix buffer and not through ContentInBuffer as in
// Internal_Draw2. Apart from that the two draw alike.
void Style_Internal_DrawPrefixLabel(void* address, const Rectf* rect, MonoObject* content, int controlID,
                                    MonoBoolean on)
{
    const GUIStyle& style = StyleAtAddress(address);
    GUIContent& buffer = GetGUIPrefixContentBuffer();
    ManagedGUIContentToNative(content, buffer);
    style.DrawWithControlID(GetGUIState(), *rect, buffer, controlID, on != 0);
}

float Style_Internal_GetCursorFlashOffset()
{
    // The dispatcher may not exist yet or any more; the offset is then 0.
    const GuiEventDispatcher* dispatcher = GetGuiEventDispatcherPtr();
    return dispatcher ? dispatcher->GetLastInputTime() : 0.0f;
}

void Style_Internal_DrawCursor(void* address, const Rectf* rect, MonoObject* content, int index,
                               const ColorRGBA* color)
{
    const GUIStyle& style = StyleAtAddress(address);
    style.DrawCursor(GetGUIState(), *rect, ContentInBuffer(content), index, *color);
}

// The record keeps the positions and colours ahead of the flags, while the call takes the flags
// first. Fields are passed by name, so a change to either order must be matched here by hand, as
// ints would swap without a compile error.
void Style_Internal_DrawWithTextSelection(MonoObject* content, const InternalDrawWithTextSelectionArguments* a)
{
    const GUIStyle& style = StyleAtAddress(a->target);
    style.DrawWithTextSelection(GetGUIState(), a->position, ContentInBuffer(content), a->isHover != 0, a->isActive != 0,
                                a->on != 0, a->hasKeyboardFocus != 0, a->drawSelectionAsComposition != 0,
                                a->firstPos, a->lastPos, a->cursorColor, a->selectionColor);
}

// Sets a default on the GUIStyle class and not on one style, so no wrapper or address is needed. A
// null or dead font passes null on.
void Style_SetDefaultFont(MonoObject* font)
{
    GUIStyle::SetDefaultFont(ManagedObjectToNativeOrNull<Font>(font));
}

void Style_Internal_GetCursorPixelPosition(void* address, const Rectf* rect, MonoObject* content, int index,
                                           Vector2f* position)
{
    const GUIStyle& style = StyleAtAddress(address);
    *position = style.GetCursorPixelPosition(*rect, ContentInBuffer(content), index);
}

int Style_Internal_GetCursorStringIndex(void* address, const Rectf* rect, MonoObject* content,
                                        const Vector2f* point)
{
    const GUIStyle& style = StyleAtAddress(address);
    return style.GetCursorStringIndex(*rect, ContentInBuffer(content), *point);
}

// Measures in elements of the wide text, not in UTF-8 bytes: an é is two bytes in UTF-8 but one
// wide element. The result is therefore a count of wide elements too.
int Style_Internal_GetNumCharactersThatFitWithinWidth(void* address, MonoString* text, float width)
{
    const GUIStyle& style = StyleAtAddress(address);
    // Held in a local so that the characters outlive the measuring call that points at them.
    const WideText wide = Utf8ToWide(ConvertManagedString(text));
    return style.GetNumCharactersThatFitWithinWidth(WideData(wide), int(wide.size()), width);
}

void Style_Internal_CalcSize(void* address, MonoObject* content, Vector2f* size)
{
    const GUIStyle& style = StyleAtAddress(address);
    *size = style.CalcSize(ContentInBuffer(content));
}

float Style_Internal_CalcHeight(void* address, MonoObject* content, float width)
{
    const GUIStyle& style = StyleAtAddress(address);
    return style.CalcHeight(ContentInBuffer(content), width);
}

// Both widths come from one measurement and are written straight into the caller's two variables.
void Style_Internal_CalcMinMaxWidth(void* address, MonoObject* content, float* minWidth, float* maxWidth)
{
    const GUIStyle& style = StyleAtAddress(address);
    style.CalcMinMaxWidth(ContentInBuffer(content), *minWidth, *maxWidth);
}

// Kept as an instance ID for the same reason as the font: a texture destroyed later resolves to
// none. Passing null or a dead texture clears the background.
void State_SetBackgroundInternal(MonoObject* self, MonoObject* texture)
{
    GUIStyleState& state = Record<GUIStyleState>(self);
    Texture2D* native = ManagedObjectToNativeOrNull<Texture2D>(texture);
    state.background.SetInstanceID(native ? native->GetInstanceID() : 0);
}

MonoObject* State_GetBackgroundInternal(MonoObject* self)
{
    return NativeObjectToManaged(Resolved<Texture2D>(Record<GUIStyleState>(self).background.GetInstanceID()));
}

void State_get_textColor(MonoObject* self, ColorRGBA* value) { *value = Record<GUIStyleState>(self).textColor; }
void State_set_textColor(MonoObject* self, const ColorRGBA* value) { Record<GUIStyleState>(self).textColor = *value; }

// Here the managed property and the native field share one name, so a single argument gives both
// the function names and the member.
#define ORVUN_OFFSET_VALUE(name)                                                             \
    int Offset_get_##name(MonoObject* self) { return Record<RectOffset>(self).name; }        \
    void Offset_set_##name(MonoObject* self, int value) { Record<RectOffset>(self).name = value; }
ORVUN_OFFSET_VALUE(left)
ORVUN_OFFSET_VALUE(right)
ORVUN_OFFSET_VALUE(top)
ORVUN_OFFSET_VALUE(bottom)
#undef ORVUN_OFFSET_VALUE

int Offset_get_horizontal(MonoObject* self)
{
    const RectOffset& offset = Record<RectOffset>(self);
    // Wrapping as the scripts' own int sums do, not overflowing.
    return int(uint32_t(offset.left) + uint32_t(offset.right));
}

// Sums unsigned for the same wrapping: a top of 2147483647 and a bottom of 1 give -2147483648.
int Offset_get_vertical(MonoObject* self)
{
    const RectOffset& offset = Record<RectOffset>(self);
    return int(uint32_t(offset.top) + uint32_t(offset.bottom));
}

// Grows the rectangle outwards. With left 3, right 5, top 2 and bottom 4, the rectangle (10, 20,
// 100, 50) becomes (7, 18, 108, 56). The origin moves by left and top, and the size takes both
// sides.
Rectf Offset_Add(MonoObject* self, const Rectf* rect)
{
    const RectOffset& o = Record<RectOffset>(self);
    return Rectf(rect->x - o.left, rect->y - o.top, rect->width + o.left + o.right,
                    rect->height + o.top + o.bottom);
}

// The reverse of Add: (7, 18, 108, 56) with the same offsets returns to (10, 20, 100, 50). The
// size is not held at zero, so offsets wider than the rectangle give a negative width or height.
Rectf Offset_Remove(MonoObject* self, const Rectf* rect)
{
    const RectOffset& o = Record<RectOffset>(self);
    return Rectf(rect->x + o.left, rect->y + o.top, rect->width - o.left - o.right,
                    rect->height - o.top - o.bottom);
}

float Settings_Internal_GetCursorFlashSpeed()
{
    return 2.0f;
}

// Joins literals into the full name that Mono looks an internal call up by, for example
// OrvunEngine.GUIStyle::get_fontSize. It must match the managed declaration exactly.
#define ORVUN_CALL(klass, name, function) {"OrvunEngine." klass "::" name, BindingFunction(&function)}
#define ORVUN_STYLE_PROPERTY(name)                                      \
    ORVUN_CALL("GUIStyle", "get_" #name, Style_get_##name),             \
        ORVUN_CALL("GUIStyle", "set_" #name, Style_set_##name)

// A new function can be reached from scripts once it has a row here. The vector and colour
// accessors are written out in full because their managed names carry an INTERNAL_ prefix that the
// property macro does not add.
const InternalCallEntry kGUIStyleBindings[] = {
    ORVUN_CALL("GUIStyle", "InitCopy", Style_InitCopy),
    ORVUN_STYLE_PROPERTY(name),
    ORVUN_CALL("GUIStyle", "GetStyleStatePtr", Style_GetStyleStatePtr),
    ORVUN_CALL("GUIStyle", "AssignStyleState", Style_AssignStyleState),
    ORVUN_CALL("GUIStyle", "GetRectOffsetPtr", Style_GetRectOffsetPtr),
    ORVUN_CALL("GUIStyle", "AssignRectOffset", Style_AssignRectOffset),
    ORVUN_STYLE_PROPERTY(imagePosition),
    ORVUN_STYLE_PROPERTY(alignment),
    ORVUN_STYLE_PROPERTY(wordWrap),
    ORVUN_STYLE_PROPERTY(clipping),
    ORVUN_CALL("GUIStyle", "INTERNAL_get_contentOffset", Style_get_contentOffset),
    ORVUN_CALL("GUIStyle", "INTERNAL_set_contentOffset", Style_set_contentOffset),
    ORVUN_CALL("GUIStyle", "INTERNAL_get_Internal_clipOffset", Style_get_clipOffset),
    ORVUN_CALL("GUIStyle", "INTERNAL_set_Internal_clipOffset", Style_set_clipOffset),
    ORVUN_STYLE_PROPERTY(fixedWidth),
    ORVUN_STYLE_PROPERTY(fixedHeight),
    ORVUN_STYLE_PROPERTY(stretchWidth),
    ORVUN_STYLE_PROPERTY(stretchHeight),
    ORVUN_STYLE_PROPERTY(fontSize),
    ORVUN_STYLE_PROPERTY(fontStyle),
    ORVUN_STYLE_PROPERTY(richText),
    ORVUN_CALL("GUIStyle", "SetFontInternal", Style_SetFontInternal),
    ORVUN_CALL("GUIStyle", "GetFontInternal", Style_GetFontInternal),
    ORVUN_CALL("GUIStyle", "Internal_GetLineHeight", Style_Internal_GetLineHeight),
    ORVUN_CALL("GUIStyle", "Internal_Draw", Style_Internal_Draw),
    ORVUN_CALL("GUIStyle", "INTERNAL_CALL_Internal_Draw2", Style_Internal_Draw2),
    ORVUN_CALL("GUIStyle", "INTERNAL_CALL_Internal_DrawPrefixLabel", Style_Internal_DrawPrefixLabel),
    ORVUN_CALL("GUIStyle", "Internal_GetCursorFlashOffset", Style_Internal_GetCursorFlashOffset),
    ORVUN_CALL("GUIStyle", "INTERNAL_CALL_Internal_DrawCursor", Style_Internal_DrawCursor),
    ORVUN_CALL("GUIStyle", "Internal_DrawWithTextSelection", Style_Internal_DrawWithTextSelection),
    ORVUN_CALL("GUIStyle", "SetDefaultFont", Style_SetDefaultFont),
    ORVUN_CALL("GUIStyle", "INTERNAL_CALL_Internal_GetCursorPixelPosition", Style_Internal_GetCursorPixelPosition),
    ORVUN_CALL("GUIStyle", "INTERNAL_CALL_Internal_GetCursorStringIndex", Style_Internal_GetCursorStringIndex),
    ORVUN_CALL("GUIStyle", "Internal_GetNumCharactersThatFitWithinWidth",
               Style_Internal_GetNumCharactersThatFitWithinWidth),
    ORVUN_CALL("GUIStyle", "Internal_CalcSize", Style_Internal_CalcSize),
    ORVUN_CALL("GUIStyle", "Internal_CalcHeight", Style_Internal_CalcHeight),
    ORVUN_CALL("GUIStyle", "Internal_CalcMinMaxWidth", Style_Internal_CalcMinMaxWidth),
    ORVUN_CALL("GUIStyleState", "SetBackgroundInternal", State_SetBackgroundInternal),
    ORVUN_CALL("GUIStyleState", "GetBackgroundInternal", State_GetBackgroundInternal),
    ORVUN_CALL("GUIStyleState", "INTERNAL_get_textColor", State_get_textColor),
    ORVUN_CALL("GUIStyleState", "INTERNAL_set_textColor", State_set_textColor),
    ORVUN_CALL("RectOffset", "get_left", Offset_get_left),
    ORVUN_CALL("RectOffset", "set_left", Offset_set_left),
    ORVUN_CALL("RectOffset", "get_right", Offset_get_right),
    ORVUN_CALL("RectOffset", "set_right", Offset_set_right),
    ORVUN_CALL("RectOffset", "get_top", Offset_get_top),
    ORVUN_CALL("RectOffset", "set_top", Offset_set_top),
    ORVUN_CALL("RectOffset", "get_bottom", Offset_get_bottom),
    ORVUN_CALL("RectOffset", "set_bottom", Offset_set_bottom),
    ORVUN_CALL("RectOffset", "get_horizontal", Offset_get_horizontal),
    ORVUN_CALL("RectOffset", "get_vertical", Offset_get_vertical),
    ORVUN_CALL("RectOffset", "INTERNAL_CALL_Add", Offset_Add),
    ORVUN_CALL("RectOffset", "INTERNAL_CALL_Remove", Offset_Remove),
    ORVUN_CALL("GUISettings", "Internal_GetCursorFlashSpeed", Settings_Internal_GetCursorFlashSpeed),
};
#undef ORVUN_STYLE_PROPERTY
#undef ORVUN_CALL
}  // namespace

// The size is taken from the array itself, so added rows are registered without further change.
void RegisterGUIStyleBindings()
{
    AddInternalCalls(kGUIStyleBindings, std::size(kGUIStyleBindings));
}
