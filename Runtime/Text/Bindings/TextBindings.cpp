/*
 * Carries calls from managed Font and TextMesh objects to their native counterparts. Apart from
 * Font_Internal_CreateFont, which makes the native font and ties it to its managed object, a
 * binding resolves self to the native object, converts the arguments, and passes them on,
 * converting any result back. Glyph records and colours cross as plain structs whose memory layout
 * both sides share. The table at the end pairs the script-side names with these functions, and
 * nothing here keeps state between calls.
 */
#include "Runtime/Text/Bindings/TextBindings.h"

#include <iterator>

#include <mono/metadata/object.h>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextFormatting.h"
#include "Runtime/Text/TextMesh.h"

namespace
{
// The managed CharacterInfo, field for field.
struct ManagedCharacterInfo
{
    int32_t index;
    Rectf uv;
    Rectf vert;
    float width;
    int32_t size;
    int32_t style;
    bool flipped;
};
// The fields add up to 4 + 16 + 16 + 4 + 4 + 4 = 48 bytes; the flag is byte 48, and padding to a
// multiple of 4 gives 52. Arrays of these records are read and written in place, so another size
// would shift every record after the first.
static_assert(sizeof(ManagedCharacterInfo) == 52, "the managed CharacterInfo is 52 bytes");

// Four floats in r, g, b, a order, reached through a pointer from the script side, so the order of
// the members is part of the contract.
struct ManagedColor
{
    float r, g, b, a;
};

// Script booleans are 16 bits wide where they cross; any bit of those makes true.
bool ScriptBool(int value)
{
    // The mask drops the upper half of the int: 0x0100 gives true, while 0x10000 gives false
    // because its one set bit lies above the low 16.
    return (value & 0xFFFF) != 0;
}

// The pointer is dereferenced at once, so a binding may use this only for an object that still has
// a native font behind it.
Font& SelfFont(MonoObject* self)
{
    return *ManagedObjectToNative<Font>(self);
}

TextMesh& SelfTextMesh(MonoObject* self)
{
    return *ManagedObjectToNative<TextMesh>(self);
}

// Builds the native font for a managed object that a script has just constructed. The wrapper is
// attached last, when the font already has its defaults, its glyph tables and its name.
void Font_Internal_CreateFont(MonoObject* self, MonoString* name)
{
    Font* font = static_cast<Font*>(CreateObjectFromClassId(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
    font->ResetDefaults();
    // ResetDefaults has set m_ConvertCase to 0, so the font is not dynamic here: OnLoaded builds
    // empty glyph tables and skips the font names and the texture.
    font->OnLoaded(kLoadModeDefault);
    // A null name becomes the empty string. The converted string is a temporary that lives to the
    // end of this statement, which covers the SetName call.
    font->SetName(name ? ConvertManagedString(name).c_str() : "");
    AttachManagedWrapper(self, font);
}

MonoObject* Font_get_material(MonoObject* self)
{
    return InstanceIDToManaged(SelfFont(self).GetDefaultMaterialInstanceID());
}

// Only the reference: the material is looked up when the font is drawn.
void Font_set_material(MonoObject* self, MonoObject* material)
{
    SelfFont(self).SetDefaultMaterialInstanceID(GetManagedInstanceID(material));
}

// Asks at size 0 and style 0, the font's own size and plain style. A dynamic font answers true for
// any code from 32 up without searching its faces; a bitmap font looks the glyph up.
MonoBoolean Font_HasCharacter(MonoObject* self, UInt16 character)
{
    return SelfFont(self).IsCharacterAvailable(character, 0, 0);
}

MonoArray* Font_get_fontNames(MonoObject* self)
{
    return StringVectorToManagedArray(SelfFont(self).GetFontNames());
}

// The whole list is converted before the font sees it. A font that is not dynamic logs an error
// and keeps its old names, and a list equal to the current one changes nothing.
void Font_set_fontNames(MonoObject* self, MonoArray* names)
{
    Font& font = SelfFont(self);
    std::vector<std::string> converted;
    for (size_t i = 0; i < GetManagedArrayLength(names); ++i)
        converted.push_back(ConvertManagedString(GetManagedStringArrayElement(names, i)));
    font.SetFontNames(converted);
}

// Returns a copy, so edits to the array reach the font only through the setter. The index is the
// stored one, with the font's start offset already subtracted, and the width is the stored advance
// before the kerning factor.
MonoArray* Font_get_characterInfo(MonoObject* self)
{
    const std::vector<CharacterInfo>& rects = SelfFont(self).GetCharacterRects();
    MonoArray* array = NewManagedArray(GetScriptingManager().GetCommonClasses().characterInfo, rects.size());
    // Elements are filled directly in the managed array's storage, which relies on
    // ManagedCharacterInfo matching the managed layout.
    ManagedCharacterInfo* out = GetManagedArrayStart<ManagedCharacterInfo>(array);
    for (size_t i = 0; i < rects.size(); ++i)
        out[i] = ManagedCharacterInfo{int32_t(rects[i].index), rects[i].uv, rects[i].vert, rects[i].width,
                                      rects[i].size, rects[i].style, rects[i].flipped};
    return array;
}

// Replaces the font's whole glyph list. The frame a glyph was last used in has no managed field,
// so the new records start with the native default for it.
void Font_set_characterInfo(MonoObject* self, MonoArray* records)
{
    Font& font = SelfFont(self);
    const size_t count = GetManagedArrayLength(records);
    // With no records the start address is not asked for; the pointer stays null and the loop
    // below does not run.
    const ManagedCharacterInfo* in = count ? GetManagedArrayStart<ManagedCharacterInfo>(records) : nullptr;
    std::vector<CharacterInfo> rects(count);
    for (size_t i = 0; i < count; ++i)
    {
        // A script's -1 becomes 0xFFFFFFFF here, which RebuildGlyphTables replaces with the
        // record's position: a third record holding -1 ends up with index 2.
        rects[i].index = uint32_t(in[i].index);
        rects[i].uv = in[i].uv;
        rects[i].vert = in[i].vert;
        rects[i].width = in[i].width;
        rects[i].size = in[i].size;
        rects[i].style = in[i].style;
        // Only the lowest bit: the byte may hold anything a script put there.
        rects[i].flipped = (reinterpret_cast<const uint8_t&>(in[i].flipped) & 1) != 0;
    }
    // Goes through the setter because it also rebuilds the lookup tables, which hold positions in
    // the list being replaced.
    font.SetCharacterRects(rects);
}

void Font_RequestCharactersInTexture(MonoObject* self, MonoString* characters, int size, int style)
{
    Font& font = SelfFont(self);
    if (!characters)
        return;
    // Points into the managed string without copying. The length counts UTF-16 units, so a
    // character outside the basic plane is requested as two separate codes.
    const UInt16* text = reinterpret_cast<const UInt16*>(mono_string_chars(characters));
    // The empty list of format changes means that one size and style apply to the whole text.
    font.RequestGlyphsForText(text, mono_string_length(characters), size, style, std::vector<FormatChange>());
}

// Returns false and leaves info untouched when the glyph is not in the font. On success the index
// is the character as asked for, not the mapped index, and size and style echo the request even
// where the lookup normalised them.
MonoBoolean Font_GetCharacterInfo(MonoObject* self, UInt16 character, ManagedCharacterInfo* info, int size, int style)
{
    Font& font = SelfFont(self);
    // A successful test also marks the glyph as used in this frame. It does not rasterise: a
    // dynamic font's character has to be requested beforehand.
    if (!font.HasGlyphInTexture(character, size, style))
        return false;
    Rectf vert, uv;
    bool flipped = false;
    // The result can be ignored because the same key was found just above.
    font.GetGlyphRects(character, size, style, vert, uv, flipped);
    *info = ManagedCharacterInfo{int32_t(character), uv, vert, font.GetGlyphAdvance(character, size, style), size,
                                 style, flipped};
    return true;
}

MonoString* TextMesh_get_text(MonoObject* self)
{
    return StdStringToManaged(SelfTextMesh(self).GetText());
}

void TextMesh_set_text(MonoObject* self, MonoString* text)
{
    SelfTextMesh(self).SetText(ConvertManagedString(text));
}

MonoObject* TextMesh_get_font(MonoObject* self)
{
    return NativeObjectToManaged(SelfTextMesh(self).GetEffectiveFont());
}

// The font is handed over as a reference built from its instance ID rather than as a native
// pointer.
void TextMesh_set_font(MonoObject* self, MonoObject* font)
{
    SelfTextMesh(self).SetFont(PPtr<Font>(GetManagedInstanceID(font)));
}

// The plain properties below forward one value without checking it here; any range rule belongs to
// TextMesh.
int TextMesh_get_fontSize(MonoObject* self) { return SelfTextMesh(self).GetFontSize(); }
void TextMesh_set_fontSize(MonoObject* self, int size) { SelfTextMesh(self).SetFontSize(size); }
int TextMesh_get_fontStyle(MonoObject* self) { return SelfTextMesh(self).GetFontStyle(); }
void TextMesh_set_fontStyle(MonoObject* self, int style) { SelfTextMesh(self).SetFontStyle(style); }
float TextMesh_get_offsetZ(MonoObject* self) { return SelfTextMesh(self).GetOffsetZ(); }
void TextMesh_set_offsetZ(MonoObject* self, float offset) { SelfTextMesh(self).SetOffsetZ(offset); }
int TextMesh_get_alignment(MonoObject* self) { return SelfTextMesh(self).GetAlignment(); }
// Alignment and anchor are narrowed to 16 bits on the way in, so 65537 would arrive as 1.
void TextMesh_set_alignment(MonoObject* self, int alignment) { SelfTextMesh(self).SetAlignment(SInt16(alignment)); }
int TextMesh_get_anchor(MonoObject* self) { return SelfTextMesh(self).GetAnchor(); }
void TextMesh_set_anchor(MonoObject* self, int anchor) { SelfTextMesh(self).SetAnchor(SInt16(anchor)); }
float TextMesh_get_characterSize(MonoObject* self) { return SelfTextMesh(self).GetCharacterSize(); }
void TextMesh_set_characterSize(MonoObject* self, float size) { SelfTextMesh(self).SetCharacterSize(size); }
float TextMesh_get_lineSpacing(MonoObject* self) { return SelfTextMesh(self).GetLineSpacing(); }
void TextMesh_set_lineSpacing(MonoObject* self, float spacing) { SelfTextMesh(self).SetLineSpacing(spacing); }
float TextMesh_get_tabSize(MonoObject* self) { return SelfTextMesh(self).GetTabSize(); }
void TextMesh_set_tabSize(MonoObject* self, float size) { SelfTextMesh(self).SetTabSize(size); }
MonoBoolean TextMesh_get_richText(MonoObject* self) { return SelfTextMesh(self).GetRichText(); }
void TextMesh_set_richText(MonoObject* self, int richText) { SelfTextMesh(self).SetRichText(ScriptBool(richText)); }

void TextMesh_INTERNAL_get_color(MonoObject* self, ManagedColor* out)
{
    // The mesh keeps 8 bits per channel, so a colour may not read back exactly: 0.5 is not a
    // multiple of 1/255, and its neighbours are 127/255 = 0.498 and 128/255 = 0.502.
    const ColorRGBABytes color = SelfTextMesh(self).GetColor();
    *out = ManagedColor{color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

void TextMesh_INTERNAL_set_color(MonoObject* self, const ManagedColor* value)
{
    SelfTextMesh(self).SetColor(ColorRGBABytes::FromFloats(value->r, value->g, value->b, value->a));
}

// A binding can be reached from scripts only once it is listed here. The names carry no parameter
// list, so a function's C++ signature has to be kept in step with its managed declaration by hand.
const InternalCallEntry kTextBindings[] = {
    {"OrvunEngine.TextMesh::get_text", BindingFunction(TextMesh_get_text)},
    {"OrvunEngine.TextMesh::set_text", BindingFunction(TextMesh_set_text)},
    {"OrvunEngine.TextMesh::get_font", BindingFunction(TextMesh_get_font)},
    {"OrvunEngine.TextMesh::set_font", BindingFunction(TextMesh_set_font)},
    {"OrvunEngine.TextMesh::get_fontSize", BindingFunction(TextMesh_get_fontSize)},
    {"OrvunEngine.TextMesh::set_fontSize", BindingFunction(TextMesh_set_fontSize)},
    {"OrvunEngine.TextMesh::get_fontStyle", BindingFunction(TextMesh_get_fontStyle)},
    {"OrvunEngine.TextMesh::set_fontStyle", BindingFunction(TextMesh_set_fontStyle)},
    {"OrvunEngine.TextMesh::get_offsetZ", BindingFunction(TextMesh_get_offsetZ)},
    {"OrvunEngine.TextMesh::set_offsetZ", BindingFunction(TextMesh_set_offsetZ)},
    {"OrvunEngine.TextMesh::get_alignment", BindingFunction(TextMesh_get_alignment)},
    {"OrvunEngine.TextMesh::set_alignment", BindingFunction(TextMesh_set_alignment)},
    {"OrvunEngine.TextMesh::get_anchor", BindingFunction(TextMesh_get_anchor)},
    {"OrvunEngine.TextMesh::set_anchor", BindingFunction(TextMesh_set_anchor)},
    {"OrvunEngine.TextMesh::get_characterSize", BindingFunction(TextMesh_get_characterSize)},
    {"OrvunEngine.TextMesh::set_characterSize", BindingFunction(TextMesh_set_characterSize)},
    {"OrvunEngine.TextMesh::get_lineSpacing", BindingFunction(TextMesh_get_lineSpacing)},
    {"OrvunEngine.TextMesh::set_lineSpacing", BindingFunction(TextMesh_set_lineSpacing)},
    {"OrvunEngine.TextMesh::get_tabSize", BindingFunction(TextMesh_get_tabSize)},
    {"OrvunEngine.TextMesh::set_tabSize", BindingFunction(TextMesh_set_tabSize)},
    {"OrvunEngine.TextMesh::get_richText", BindingFunction(TextMesh_get_richText)},
    {"OrvunEngine.TextMesh::set_richText", BindingFunction(TextMesh_set_richText)},
    {"OrvunEngine.TextMesh::INTERNAL_get_color", BindingFunction(TextMesh_INTERNAL_get_color)},
    {"OrvunEngine.TextMesh::INTERNAL_set_color", BindingFunction(TextMesh_INTERNAL_set_color)},
    {"OrvunEngine.Font::Internal_CreateFont", BindingFunction(Font_Internal_CreateFont)},
    {"OrvunEngine.Font::get_material", BindingFunction(Font_get_material)},
    {"OrvunEngine.Font::set_material", BindingFunction(Font_set_material)},
    {"OrvunEngine.Font::HasCharacter", BindingFunction(Font_HasCharacter)},
    {"OrvunEngine.Font::get_fontNames", BindingFunction(Font_get_fontNames)},
    {"OrvunEngine.Font::set_fontNames", BindingFunction(Font_set_fontNames)},
    {"OrvunEngine.Font::get_characterInfo", BindingFunction(Font_get_characterInfo)},
    {"OrvunEngine.Font::set_characterInfo", BindingFunction(Font_set_characterInfo)},
    {"OrvunEngine.Font::RequestCharactersInTexture", BindingFunction(Font_RequestCharactersInTexture)},
    {"OrvunEngine.Font::GetCharacterInfo", BindingFunction(Font_GetCharacterInfo)},
};
} // namespace

// The count comes from the array itself, so a new entry needs no other change. The array has
// static storage, which keeps the returned pointer valid.
BindingTable GetTextBindings() { return {kTextBindings, std::size(kTextBindings)}; }

void RegisterTextBindings()
{
    AddInternalCalls(kTextBindings, std::size(kTextBindings));
}
