#include "Runtime/IMGUI/Bindings/GUIElementBindings.h"

#include <iterator>

#include <mono/metadata/object.h>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Mono/Bindings/NativeWrapperBindings.h"
#include "Runtime/Mono/GUIStyle.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"

namespace
{
GUIElement& Element(MonoObject* self)
{
    return *ManagedObjectToNative<GUIElement>(self);
}

GUITexture& TextureElement(MonoObject* self)
{
    return *ManagedObjectToNative<GUITexture>(self);
}

GUIText& Text(MonoObject* self)
{
    return *ManagedObjectToNative<GUIText>(self);
}

int InstanceIDOf(Object* object)
{
    return object ? object->GetInstanceID() : 0;
}

Rectf CameraRect(MonoObject* camera)
{
    return GetCameraScreenRect(ManagedObjectToNativeOrNull<Camera>(camera));
}

MonoBoolean GUIElement_HitTest(MonoObject* self, const Vector3f* position, MonoObject* camera)
{
    GUIElement& element = Element(self);
    return element.HitTest(position->x, position->y, CameraRect(camera));
}

Rectf GUIElement_GetScreenRect(MonoObject* self, MonoObject* camera)
{
    GUIElement& element = Element(self);
    return element.GetScreenRect(CameraRect(camera));
}

void GUITexture_get_color(MonoObject* self, ColorRGBA* value) { *value = TextureElement(self).GetColor(); }
void GUITexture_set_color(MonoObject* self, const ColorRGBA* value) { TextureElement(self).SetColor(*value); }
MonoObject* GUITexture_get_texture(MonoObject* self)
{
    return NativeObjectToManaged(TextureElement(self).GetTexture());
}
void GUITexture_set_texture(MonoObject* self, MonoObject* texture)
{
    GUITexture& element = TextureElement(self);
    element.SetTexture(PPtr<Texture>(InstanceIDOf(ManagedObjectToNativeOrNull<Texture>(texture))));
}
void GUITexture_get_pixelInset(MonoObject* self, Rectf* value) { *value = TextureElement(self).GetPixelInset(); }
void GUITexture_set_pixelInset(MonoObject* self, const Rectf* value) { TextureElement(self).SetPixelInset(*value); }

// A copy: changing it changes the element only once assigned back.
MonoObject* GUITexture_get_border(MonoObject* self)
{
    GUITexture& element = TextureElement(self);
    RectOffset borders;
    element.GetBorders(borders.left, borders.right, borders.top, borders.bottom);
    MonoObject* offset = NewScriptingObject(GetScriptingManager().GetCommonClasses().rectOffset);
    if (offset)
        AttachOwnedWrapperRecord(offset, borders);
    return offset;
}

void GUITexture_set_border(MonoObject* self, MonoObject* border)
{
    GUITexture& element = TextureElement(self);
    void** slot = GetWrapperNativePointerSlot(border);
    if (!slot || !*slot)
        RaiseNullExceptionNoMessage(border);
    const RectOffset& offset = *static_cast<const RectOffset*>(*slot);
    element.SetBorders(offset.left, offset.right, offset.top, offset.bottom);
}

MonoString* GUIText_get_text(MonoObject* self) { return NewManagedStringOrEmpty(Text(self).GetText().c_str()); }
void GUIText_set_text(MonoObject* self, MonoString* text)
{
    GUIText& element = Text(self);
    element.SetText(ConvertManagedString(text));
}

// The element's own copy of the material it draws with, made on the first read and kept.
MonoObject* GUIText_get_material(MonoObject* self)
{
    GUIText& element = Text(self);
    Font* font = nullptr;
    Orvun::Material* material = nullptr;
    element.GetFontAndMaterial(font, material);
    if (!material)
        material = dynamic_cast<Orvun::Material*>(
            GetBuiltinResourceManager().GetResource(ClassID::Material, "Font.mat"));
    Orvun::Material* own = Orvun::Material::GetInstantiatedMaterial(material, &element, false);
    if (own != material)
        element.SetMaterial(PPtr<Orvun::Material>(InstanceIDOf(own)));
    return NativeObjectToManaged(own);
}

void GUIText_set_material(MonoObject* self, MonoObject* material)
{
    GUIText& element = Text(self);
    element.SetMaterial(PPtr<Orvun::Material>(InstanceIDOf(ManagedObjectToNativeOrNull<Orvun::Material>(material))));
}

void GUIText_Internal_GetPixelOffset(MonoObject* self, Vector2f* value) { *value = Text(self).GetPixelOffset(); }
void GUIText_Internal_SetPixelOffset(MonoObject* self, const Vector2f* value) { Text(self).SetPixelOffset(*value); }

MonoObject* GUIText_get_font(MonoObject* self)
{
    GUIText& element = Text(self);
    Font* font = element.GetFont();
    return NativeObjectToManaged(font ? font : GUIText::GetBuiltinFont());
}

void GUIText_set_font(MonoObject* self, MonoObject* font)
{
    GUIText& element = Text(self);
    element.SetFont(PPtr<Font>(InstanceIDOf(ManagedObjectToNativeOrNull<Font>(font))));
}

int GUIText_get_alignment(MonoObject* self) { return Text(self).GetAlignment(); }
void GUIText_set_alignment(MonoObject* self, int value) { Text(self).SetAlignment(value); }
int GUIText_get_anchor(MonoObject* self) { return Text(self).GetAnchor(); }
void GUIText_set_anchor(MonoObject* self, int value) { Text(self).SetAnchor(value); }
float GUIText_get_lineSpacing(MonoObject* self) { return Text(self).GetLineSpacing(); }
void GUIText_set_lineSpacing(MonoObject* self, float value) { Text(self).SetLineSpacing(value); }
float GUIText_get_tabSize(MonoObject* self) { return Text(self).GetTabSize(); }
void GUIText_set_tabSize(MonoObject* self, float value) { Text(self).SetTabSize(value); }
int GUIText_get_fontSize(MonoObject* self) { return Text(self).GetFontSize(); }
void GUIText_set_fontSize(MonoObject* self, int value) { Text(self).SetFontSize(value); }
int GUIText_get_fontStyle(MonoObject* self) { return Text(self).GetFontStyle(); }
void GUIText_set_fontStyle(MonoObject* self, int value) { Text(self).SetFontStyle(value); }
MonoBoolean GUIText_get_richText(MonoObject* self) { return Text(self).GetRichText(); }
void GUIText_set_richText(MonoObject* self, MonoBoolean value) { Text(self).SetRichText(value != 0); }

void GUIText_get_color(MonoObject* self, ColorRGBA* value)
{
    const ColorRGBABytes& c = Text(self).GetColor();
    *value = ColorRGBA(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Clamped to 0..1 with a NaN channel as 0, as the texture element draws its colour.
void GUIText_set_color(MonoObject* self, const ColorRGBA* value)
{
    Text(self).SetColor(ColorRGBABytes::FromFloats(value->r, value->g, value->b, value->a));
}

MonoObject* GUILayer_HitTest(MonoObject* self, const Vector3f* position)
{
    GUILayer& layer = *ManagedObjectToNative<GUILayer>(self);
    return NativeObjectToManaged(layer.HitTest(position->x, position->y));
}

#define ORVUN_CALL(klass, name, function) {"OrvunEngine." klass "::" name, BindingFunction(&function)}
#define ORVUN_TEXT_PROPERTY(name)                                        \
    ORVUN_CALL("GUIText", "get_" #name, GUIText_get_##name),             \
        ORVUN_CALL("GUIText", "set_" #name, GUIText_set_##name)

const InternalCallEntry kGUIElementBindings[] = {
    ORVUN_CALL("GUIElement", "INTERNAL_CALL_HitTest", GUIElement_HitTest),
    ORVUN_CALL("GUIElement", "GetScreenRect", GUIElement_GetScreenRect),
    ORVUN_CALL("GUITexture", "INTERNAL_get_color", GUITexture_get_color),
    ORVUN_CALL("GUITexture", "INTERNAL_set_color", GUITexture_set_color),
    ORVUN_CALL("GUITexture", "get_texture", GUITexture_get_texture),
    ORVUN_CALL("GUITexture", "set_texture", GUITexture_set_texture),
    ORVUN_CALL("GUITexture", "INTERNAL_get_pixelInset", GUITexture_get_pixelInset),
    ORVUN_CALL("GUITexture", "INTERNAL_set_pixelInset", GUITexture_set_pixelInset),
    ORVUN_CALL("GUITexture", "get_border", GUITexture_get_border),
    ORVUN_CALL("GUITexture", "set_border", GUITexture_set_border),
    ORVUN_TEXT_PROPERTY(text),
    ORVUN_TEXT_PROPERTY(material),
    ORVUN_CALL("GUIText", "Internal_GetPixelOffset", GUIText_Internal_GetPixelOffset),
    ORVUN_CALL("GUIText", "INTERNAL_CALL_Internal_SetPixelOffset", GUIText_Internal_SetPixelOffset),
    ORVUN_TEXT_PROPERTY(font),
    ORVUN_TEXT_PROPERTY(alignment),
    ORVUN_TEXT_PROPERTY(anchor),
    ORVUN_TEXT_PROPERTY(lineSpacing),
    ORVUN_TEXT_PROPERTY(tabSize),
    ORVUN_TEXT_PROPERTY(fontSize),
    ORVUN_TEXT_PROPERTY(fontStyle),
    ORVUN_TEXT_PROPERTY(richText),
    ORVUN_CALL("GUIText", "INTERNAL_get_color", GUIText_get_color),
    ORVUN_CALL("GUIText", "INTERNAL_set_color", GUIText_set_color),
    ORVUN_CALL("GUILayer", "INTERNAL_CALL_HitTest", GUILayer_HitTest),
};
#undef ORVUN_TEXT_PROPERTY
#undef ORVUN_CALL
}  // namespace

BindingTable GetGUIElementBindings() { return {kGUIElementBindings, std::size(kGUIElementBindings)}; }

void RegisterGUIElementBindings()
{
    AddInternalCalls(kGUIElementBindings, std::size(kGUIElementBindings));
}
