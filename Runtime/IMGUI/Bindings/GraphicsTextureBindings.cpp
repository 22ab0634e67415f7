/*
 * Lets scripts draw a texture from a managed argument structure that is read in place, field by
 * field. The byte offsets come from the Mono runtime and are cached for the class they were read
 * from. The draw call fetches that layout, turns the two managed references into native objects
 * and passes everything to DrawGUITexture. One table serves both the getter and the registration.
 */
#include "Runtime/IMGUI/Bindings/GraphicsTextureBindings.h"

#include <iterator>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Where Mono put the fields of OrvunEngine.InternalDrawTextureArguments. It holds two object
// references, so its layout is the runtime's, not a fixed 32-bit one; read once per class.
struct DrawTextureArgumentsLayout
{
    // The class that the offsets below belong to; null until the first draw.
    MonoClass* klass = nullptr;
    int screenRect = 0;
    int texture = 0;
    int sourceRect = 0;
    int leftBorder = 0;
    int rightBorder = 0;
    int topBorder = 0;
    int bottomBorder = 0;
    int color = 0;
    int material = 0;
};

// Gives the offset from the start of the unboxed structure, or -1 if the class has no such field.
// On 64-bit the header is 16 bytes, so a field that Mono reports at 24 is found at 8.
int ValueFieldOffset(MonoClass* klass, const char* name)
{
    // Offsets of a value type's fields count the object header a boxed copy would have.
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    return field ? int(mono_field_get_offset(field)) - int(sizeof(MonoObject)) : -1;
}

const DrawTextureArgumentsLayout& Layout()
{
    static DrawTextureArgumentsLayout layout;
    MonoClass* klass = GetScriptingManager().GetScriptingTypeRegistry().GetClass("OrvunEngine", "InternalDrawTextureArguments");
    // Compared by pointer, so if the registry later gives another class, all offsets are read
    // again before they are used.
    if (layout.klass != klass)
    {
        layout.klass = klass;
        layout.screenRect = ValueFieldOffset(klass, "screenRect");
        layout.texture = ValueFieldOffset(klass, "texture");
        layout.sourceRect = ValueFieldOffset(klass, "sourceRect");
        layout.leftBorder = ValueFieldOffset(klass, "leftBorder");
        layout.rightBorder = ValueFieldOffset(klass, "rightBorder");
        layout.topBorder = ValueFieldOffset(klass, "topBorder");
        layout.bottomBorder = ValueFieldOffset(klass, "bottomBorder");
        layout.color = ValueFieldOffset(klass, "color");
        // The managed field is called mat, unlike the native one.
        layout.material = ValueFieldOffset(klass, "mat");
    }
    return layout;
}

// Reads without conversion, so T must have the size and layout of the managed field. Object
// references are read as MonoObject pointers.
template <class T>
const T& Field(const char* arguments, int offset)
{
    return *reinterpret_cast<const T*>(arguments + offset);
}

// A dead texture or material reads as none, never as the object that was there.
void Graphics_DrawTexture(const char* arguments)
{
    const DrawTextureArgumentsLayout& layout = Layout();
    // The structure holds managed wrappers, so these two need resolving while the rest are plain
    // values. A null texture is passed on, and DrawGUITexture logs it; a null material selects the
    // built-in one.
    Texture* texture = ManagedObjectToNativeOrNull<Texture>(Field<MonoObject*>(arguments, layout.texture));
    Orvun::Material* material = ManagedObjectToNativeOrNull<Orvun::Material>(Field<MonoObject*>(arguments, layout.material));
    DrawGUITexture(Field<Rectf>(arguments, layout.screenRect), texture, Field<Rectf>(arguments, layout.sourceRect),
                   Field<int32_t>(arguments, layout.leftBorder), Field<int32_t>(arguments, layout.rightBorder),
                   Field<int32_t>(arguments, layout.topBorder), Field<int32_t>(arguments, layout.bottomBorder),
                   Field<ColorRGBABytes>(arguments, layout.color), material);
}

const InternalCallEntry kGraphicsTextureBindings[] = {
    {"OrvunEngine.Graphics::DrawTexture", BindingFunction(Graphics_DrawTexture)},
};
}  // namespace

BindingTable GetGraphicsTextureBindings() { return {kGraphicsTextureBindings, std::size(kGraphicsTextureBindings)}; }

void RegisterGraphicsTextureBindings()
{
    AddInternalCalls(kGraphicsTextureBindings, std::size(kGraphicsTextureBindings));
}
