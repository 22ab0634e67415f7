/*
 * Gives scripts access to the native lens flare, projector and skybox components. Each call turns
 * the managed self into its native object, then reads or writes one value on it, so no state is
 * held here. Object values cross as managed wrappers, colours through pointers and layer masks as
 * signed integers. The functions are listed by name in one constant table, which the getter at the
 * end hands out for registration.
 */
#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/Flare.h"
#include "Runtime/Rendering/Projector.h"
#include "Runtime/Rendering/Skybox.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// These three helpers dereference the result with no test, so they are for the self of a call,
// where a native object is required. Arguments that may be null go through
// ManagedObjectToNativeOrNull instead.
LensFlare& Lens(MonoObject* self) { return *ManagedObjectToNative<LensFlare>(self); }
Projector& Project(MonoObject* self) { return *ManagedObjectToNative<Projector>(self); }
Skybox& Sky(MonoObject* self) { return *ManagedObjectToNative<Skybox>(self); }

// The lens flare's setters pass every change on to its flare manager entry while it has one.
MonoObject* LensFlare_get_flare(MonoObject* self) { return NativeObjectToManaged(Lens(self).GetFlare()); }
void LensFlare_set_flare(MonoObject* self, MonoObject* flare)
{
    // Self is resolved in a statement of its own, which fixes the order: self first, then the
    // flare. In a single expression that order would be unspecified before C++17.
    LensFlare& lensFlare = Lens(self);
    // A null flare is passed on as null, so a script can clear the reference.
    lensFlare.SetFlare(ManagedObjectToNativeOrNull<Flare>(flare));
}
float LensFlare_get_brightness(MonoObject* self) { return Lens(self).GetBrightness(); }
void LensFlare_set_brightness(MonoObject* self, float value) { Lens(self).SetBrightness(value); }
float LensFlare_get_fadeSpeed(MonoObject* self) { return Lens(self).GetFadeSpeed(); }
void LensFlare_set_fadeSpeed(MonoObject* self, float value) { Lens(self).SetFadeSpeed(value); }
// The colour is written to storage the caller supplies rather than returned, so ColorRGBA must
// have the same layout as the managed colour.
void LensFlare_INTERNAL_get_color(MonoObject* self, ColorRGBA* out) { *out = Lens(self).GetColor(); }
void LensFlare_INTERNAL_set_color(MonoObject* self, const ColorRGBA* color) { Lens(self).SetColor(*color); }

// The projector's values are stored as given: drawing refuses the ones that give no projection.
float Projector_get_nearClipPlane(MonoObject* self) { return Project(self).GetNearClipPlane(); }
void Projector_set_nearClipPlane(MonoObject* self, float value) { Project(self).SetNearClipPlane(value); }
float Projector_get_farClipPlane(MonoObject* self) { return Project(self).GetFarClipPlane(); }
void Projector_set_farClipPlane(MonoObject* self, float value) { Project(self).SetFarClipPlane(value); }
float Projector_get_fieldOfView(MonoObject* self) { return Project(self).GetFieldOfView(); }
void Projector_set_fieldOfView(MonoObject* self, float value) { Project(self).SetFieldOfView(value); }
float Projector_get_aspectRatio(MonoObject* self) { return Project(self).GetAspectRatio(); }
void Projector_set_aspectRatio(MonoObject* self, float value) { Project(self).SetAspectRatio(value); }
MonoBoolean Projector_get_orthographic(MonoObject* self) { return Project(self).GetOrthographic(); }
// A MonoBoolean is a byte, so the test turns whatever nonzero value arrives into a plain true.
void Projector_set_orthographic(MonoObject* self, MonoBoolean value) { Project(self).SetOrthographic(value != 0); }
float Projector_get_orthographicSize(MonoObject* self) { return Project(self).GetOrthographicSize(); }
void Projector_set_orthographicSize(MonoObject* self, float value) { Project(self).SetOrthographicSize(value); }
// The mask is unsigned in native code but an int in scripts. The cast keeps the bits: a mask of
// 0x80000000 reads as -2147483648, and writing that back through the setter gives 0x80000000
// again.
int Projector_get_ignoreLayers(MonoObject* self) { return static_cast<int>(Project(self).GetIgnoreLayers()); }
void Projector_set_ignoreLayers(MonoObject* self, int value)
{
    Project(self).SetIgnoreLayers(static_cast<UInt32>(value));
}
MonoObject* Projector_get_material(MonoObject* self) { return NativeObjectToManaged(Project(self).GetMaterial()); }
// Only the reference is kept: whatever the ID names is resolved, and class-checked, when read.
void Projector_set_material(MonoObject* self, MonoObject* material)
{
    // As with the flare, self is resolved before the argument is looked at.
    Projector& projector = Project(self);
    projector.SetMaterialInstanceID(GetManagedInstanceID(material));
}

MonoObject* Skybox_get_material(MonoObject* self) { return NativeObjectToManaged(Sky(self).GetMaterial()); }
void Skybox_set_material(MonoObject* self, MonoObject* material)
{
    Skybox& skybox = Sky(self);
    // Unlike the projector's setter, this one resolves the material and checks it at once, and
    // hands over a native pointer rather than an ID. Null is allowed.
    skybox.SetMaterial(ManagedObjectToNativeOrNull<Orvun::Material>(material));
}

// Builds both the lookup string and the function name from one pair: Skybox with get_material
// gives "OrvunEngine.Skybox::get_material" and Skybox_get_material. A function must therefore be
// named class, underscore, method, or its row won't compile.
#define ORVUN_CALL(Class, name) {"OrvunEngine." #Class "::" #name, BindingFunction(Class##_##name)}

const InternalCallEntry kSceneComponentBindings[] = {
    ORVUN_CALL(LensFlare, get_flare),
    ORVUN_CALL(LensFlare, set_flare),
    ORVUN_CALL(LensFlare, get_brightness),
    ORVUN_CALL(LensFlare, set_brightness),
    ORVUN_CALL(LensFlare, get_fadeSpeed),
    ORVUN_CALL(LensFlare, set_fadeSpeed),
    ORVUN_CALL(LensFlare, INTERNAL_get_color),
    ORVUN_CALL(LensFlare, INTERNAL_set_color),
    ORVUN_CALL(Projector, get_nearClipPlane),
    ORVUN_CALL(Projector, set_nearClipPlane),
    ORVUN_CALL(Projector, get_farClipPlane),
    ORVUN_CALL(Projector, set_farClipPlane),
    ORVUN_CALL(Projector, get_fieldOfView),
    ORVUN_CALL(Projector, set_fieldOfView),
    ORVUN_CALL(Projector, get_aspectRatio),
    ORVUN_CALL(Projector, set_aspectRatio),
    ORVUN_CALL(Projector, get_orthographic),
    ORVUN_CALL(Projector, set_orthographic),
    ORVUN_CALL(Projector, get_orthographicSize),
    ORVUN_CALL(Projector, set_orthographicSize),
    ORVUN_CALL(Projector, get_ignoreLayers),
    ORVUN_CALL(Projector, set_ignoreLayers),
    ORVUN_CALL(Projector, get_material),
    ORVUN_CALL(Projector, set_material),
    ORVUN_CALL(Skybox, get_material),
    ORVUN_CALL(Skybox, set_material),
};
#undef ORVUN_CALL
}  // namespace

// The table refers to the constant array above rather than owning its rows; the array has static
// storage, so the result stays valid after the return.
BindingTable GetSceneComponentBindings() { return {kSceneComponentBindings, std::size(kSceneComponentBindings)}; }
