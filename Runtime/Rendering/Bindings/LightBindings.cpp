/*
 * Exposes a light's properties to scripts, together with the pixel light count and a query for
 * lights by type and layer. Property calls turn the wrapper into a native light and forward to it,
 * with small corrections where a raw script value would not do. Shadow values share one record on
 * the light, so their setters go through a common read, change and write-back step. Cookies and
 * flares are read back by instance ID and turned into managed objects on each call.
 */
#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/Light.h"

namespace
{
Light& Self(MonoObject* self) { return *ManagedObjectToNative<Light>(self); }

// The light's shadow record changed in one field; the fixed-function record is not involved.
template <class Change>
void ChangeShadows(MonoObject* self, Change change)
{
    Light& light = Self(self);
    ShadowSettings shadows = light.GetShadows();
    change(shadows);
    // Without this the change would stay in the local copy. Going through SetShadows also lets the
    // light see each update.
    light.SetShadows(shadows);
}

int Light_get_type(MonoObject* self) { return Self(self).GetType(); }
void Light_set_type(MonoObject* self, int type) { Self(self).SetType(type); }
// Colours cross the script boundary by pointer, in both directions, while single numbers are
// passed and returned by value.
void Light_INTERNAL_get_color(MonoObject* self, ColorRGBA* out) { *out = Self(self).GetColor(); }
void Light_INTERNAL_set_color(MonoObject* self, const ColorRGBA* color) { Self(self).SetColor(*color); }
float Light_get_intensity(MonoObject* self) { return Self(self).GetIntensity(); }
void Light_set_intensity(MonoObject* self, float intensity) { Self(self).SetIntensity(intensity); }
int Light_get_shadows(MonoObject* self) { return Self(self).GetShadowType(); }
void Light_set_shadows(MonoObject* self, int type) { Self(self).SetShadowType(type); }
float Light_get_shadowStrength(MonoObject* self) { return Self(self).GetShadows().m_Strength; }
// The value is stored as the script gave it, as no range is applied at this level. The same holds
// for bias, softness and softness fade.
void Light_set_shadowStrength(MonoObject* self, float value)
{
    ChangeShadows(self, [value](ShadowSettings& shadows) { shadows.m_Strength = value; });
}
float Light_get_shadowBias(MonoObject* self) { return Self(self).GetShadows().m_Bias; }
void Light_set_shadowBias(MonoObject* self, float value)
{
    ChangeShadows(self, [value](ShadowSettings& shadows) { shadows.m_Bias = value; });
}
float Light_get_shadowSoftness(MonoObject* self) { return Self(self).GetShadows().m_Softness; }
void Light_set_shadowSoftness(MonoObject* self, float value)
{
    ChangeShadows(self, [value](ShadowSettings& shadows) { shadows.m_Softness = value; });
}
float Light_get_shadowSoftnessFade(MonoObject* self) { return Self(self).GetShadows().m_SoftnessFade; }
void Light_set_shadowSoftnessFade(MonoObject* self, float value)
{
    ChangeShadows(self, [value](ShadowSettings& shadows) { shadows.m_SoftnessFade = value; });
}
float Light_get_range(MonoObject* self) { return Self(self).GetRange(); }
// "Greater than 0" also sends NaN to 0.
void Light_set_range(MonoObject* self, float range) { Self(self).SetRange(range > 0.0f ? range : 0.0f); }
float Light_get_spotAngle(MonoObject* self) { return Self(self).GetSpotAngle(); }
// CheckSettings takes no argument and works on what the light holds, so it has to follow the
// setter to see the new angle. The cookie size setter keeps the same order.
void Light_set_spotAngle(MonoObject* self, float angle)
{
    Light& light = Self(self);
    light.SetSpotAngle(angle);
    light.CheckSettings();
}
float Light_get_cookieSize(MonoObject* self) { return Self(self).GetCookieSize(); }
void Light_set_cookieSize(MonoObject* self, float size)
{
    Light& light = Self(self);
    light.SetCookieSize(size);
    light.CheckSettings();
}
MonoObject* Light_get_cookie(MonoObject* self)
{
    // The light hands out an instance ID, not a pointer, so the object is looked up on every read
    // and a cookie destroyed in the meantime is not reached through a stale pointer.
    return NativeObjectToManaged(PPtr<Object>(Self(self).GetCookieInstanceID()).Resolve());
}
void Light_set_cookie(MonoObject* self, MonoObject* cookie)
{
    Self(self).SetCookie(ManagedObjectToNativeOrNull<Texture>(cookie));
}
MonoObject* Light_get_flare(MonoObject* self)
{
    return NativeObjectToManaged(PPtr<Object>(Self(self).GetFlareInstanceID()).Resolve());
}
// The wrapper is converted only as far as the base Object, so the class ID test is what enforces
// the type. Passing a texture, for example, stores 0, the same as passing null.
void Light_set_flare(MonoObject* self, MonoObject* flare)
{
    Light& light = Self(self);
    // Anything but a live flare asset stores none.
    const Object* native = ManagedObjectToNativeOrNull<Object>(flare);
    light.SetFlare(native && native->GetClassID() == ClassID::Flare ? native->GetInstanceID() : 0);
}
int Light_get_renderMode(MonoObject* self) { return Self(self).GetRenderMode(); }
void Light_set_renderMode(MonoObject* self, int mode) { Self(self).SetRenderMode(mode); }
// Scripts say "already" where the native light says "actually"; getter and setter both use that
// one native flag.
MonoBoolean Light_get_alreadyLightmapped(MonoObject* self) { return Self(self).GetActuallyLightmapped(); }
void Light_set_alreadyLightmapped(MonoObject* self, MonoBoolean value)
{
    Self(self).SetActuallyLightmapped(value != 0);
}
// The mask is unsigned on the light and signed in scripts, and the casts keep the bits: a script's
// -1 is stored as 0xFFFFFFFF, all 32 layers, and reads back as -1.
int Light_get_cullingMask(MonoObject* self) { return int(Self(self).GetCullingMask()); }
void Light_set_cullingMask(MonoObject* self, int mask) { Self(self).SetCullingMask(UInt32(mask)); }
// No light is involved: the count belongs to the current quality setting, so changing it through
// this class affects every light.
int Light_get_pixelLightCount() { return GetQualitySettings().GetCurrentQualitySetting().pixelLightCount; }
void Light_set_pixelLightCount(int count) { GetQualitySettings().SetPixelLightCount(count); }

// Without a light manager the script gets an empty array, not null, so it can loop over the result
// without a test.
MonoArray* Light_GetLights(int type, int layer)
{
    LightManager* manager = GetLightManagerPointer();
    // The list is held by value, so it keeps its length and order while the managed array is
    // allocated and the wrappers are fetched.
    const std::vector<Light*> lights = manager ? manager->GetLightsOfType(type, layer) : std::vector<Light*>();
    MonoArray* array = NewManagedArray(ClassIDToScriptingClass(ClassID::Light), lights.size());
    for (size_t i = 0; i < lights.size(); ++i)
        SetManagedObjectArrayElement(array, i, NativeObjectToManaged(lights[i]));
    return array;
}

// Builds the script name and the Light_ function name from one word, so the two cannot drift
// apart. An entry missing from the table leaves its managed method unbound.
#define ORVUN_BINDING(member) {"OrvunEngine.Light::" #member, BindingFunction(Light_##member)}
const InternalCallEntry kLightBindings[] = {
    ORVUN_BINDING(get_type),
    ORVUN_BINDING(set_type),
    ORVUN_BINDING(INTERNAL_get_color),
    ORVUN_BINDING(INTERNAL_set_color),
    ORVUN_BINDING(get_intensity),
    ORVUN_BINDING(set_intensity),
    ORVUN_BINDING(get_shadows),
    ORVUN_BINDING(set_shadows),
    ORVUN_BINDING(get_shadowStrength),
    ORVUN_BINDING(set_shadowStrength),
    ORVUN_BINDING(get_shadowBias),
    ORVUN_BINDING(set_shadowBias),
    ORVUN_BINDING(get_shadowSoftness),
    ORVUN_BINDING(set_shadowSoftness),
    ORVUN_BINDING(get_shadowSoftnessFade),
    ORVUN_BINDING(set_shadowSoftnessFade),
    ORVUN_BINDING(get_range),
    ORVUN_BINDING(set_range),
    ORVUN_BINDING(get_spotAngle),
    ORVUN_BINDING(set_spotAngle),
    ORVUN_BINDING(get_cookieSize),
    ORVUN_BINDING(set_cookieSize),
    ORVUN_BINDING(get_cookie),
    ORVUN_BINDING(set_cookie),
    ORVUN_BINDING(get_flare),
    ORVUN_BINDING(set_flare),
    ORVUN_BINDING(get_renderMode),
    ORVUN_BINDING(set_renderMode),
    ORVUN_BINDING(get_alreadyLightmapped),
    ORVUN_BINDING(set_alreadyLightmapped),
    ORVUN_BINDING(get_cullingMask),
    ORVUN_BINDING(set_cullingMask),
    ORVUN_BINDING(get_pixelLightCount),
    ORVUN_BINDING(set_pixelLightCount),
    ORVUN_BINDING(GetLights),
};
#undef ORVUN_BINDING
}  // namespace

BindingTable GetLightBindings() { return {kLightBindings, std::size(kLightBindings)}; }
