#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Before a scene is loaded there are no settings: reads give a default-made value, writes go nowhere.
template <class T, class Getter>
T ReadOr(T fallback, Getter get)
{
    const RenderSettings* settings = GetRenderSettings();
    return settings ? get(*settings) : fallback;
}

template <class Setter>
void Write(Setter set)
{
    if (RenderSettings* settings = GetRenderSettings())
        set(*settings);
}

MonoBoolean RenderSettings_get_fog() { return ReadOr(false, [](const RenderSettings& s) { return s.GetUseFog(); }); }
void RenderSettings_set_fog(MonoBoolean fog) { Write([&](RenderSettings& s) { s.SetUseFog(fog != 0); }); }
int RenderSettings_get_fogMode() { return ReadOr(0, [](const RenderSettings& s) { return s.GetFogMode(); }); }
void RenderSettings_set_fogMode(int mode) { Write([&](RenderSettings& s) { s.SetFogMode(mode); }); }

void RenderSettings_INTERNAL_get_fogColor(ColorRGBA* out)
{
    *out = ReadOr(ColorRGBA(0, 0, 0, 0), [](const RenderSettings& s) { return s.GetFogColor(); });
}
void RenderSettings_INTERNAL_set_fogColor(const ColorRGBA* color) { Write([&](RenderSettings& s) { s.SetFogColor(*color); }); }
float RenderSettings_get_fogDensity() { return ReadOr(0.0f, [](const RenderSettings& s) { return s.GetFogDensity(); }); }
void RenderSettings_set_fogDensity(float value) { Write([&](RenderSettings& s) { s.SetFogDensity(value); }); }
float RenderSettings_get_fogStartDistance() { return ReadOr(0.0f, [](const RenderSettings& s) { return s.GetLinearFogStart(); }); }
void RenderSettings_set_fogStartDistance(float value) { Write([&](RenderSettings& s) { s.SetLinearFogStart(value); }); }
float RenderSettings_get_fogEndDistance() { return ReadOr(0.0f, [](const RenderSettings& s) { return s.GetLinearFogEnd(); }); }
void RenderSettings_set_fogEndDistance(float value) { Write([&](RenderSettings& s) { s.SetLinearFogEnd(value); }); }

void RenderSettings_INTERNAL_get_ambientLight(ColorRGBA* out)
{
    *out = ReadOr(ColorRGBA(0, 0, 0, 0), [](const RenderSettings& s) { return s.GetAmbientLight(); });
}
void RenderSettings_INTERNAL_set_ambientLight(const ColorRGBA* color) { Write([&](RenderSettings& s) { s.SetAmbientLight(*color); }); }
float RenderSettings_get_haloStrength() { return ReadOr(0.0f, [](const RenderSettings& s) { return s.GetHaloStrength(); }); }
void RenderSettings_set_haloStrength(float value) { Write([&](RenderSettings& s) { s.SetHaloStrength(value); }); }
float RenderSettings_get_flareStrength() { return ReadOr(0.0f, [](const RenderSettings& s) { return s.GetFlareStrength(); }); }
void RenderSettings_set_flareStrength(float value) { Write([&](RenderSettings& s) { s.SetFlareStrength(value); }); }
float RenderSettings_get_flareFadeSpeed() { return ReadOr(0.0f, [](const RenderSettings& s) { return s.GetFlareFadeSpeed(); }); }
void RenderSettings_set_flareFadeSpeed(float value) { Write([&](RenderSettings& s) { s.SetFlareFadeSpeed(value); }); }

MonoObject* RenderSettings_get_skybox()
{
    const int id = ReadOr(0, [](const RenderSettings& s) { return s.GetSkyboxMaterialInstanceID(); });
    return NativeObjectToManaged(CheckedObjectCast<Orvun::Material>(PPtr<Object>(id).Resolve()));
}

void RenderSettings_set_skybox(MonoObject* material)
{
    Orvun::Material* native = ManagedObjectToNativeOrNull<Orvun::Material>(material);
    Write([&](RenderSettings& s) { s.SetSkyboxMaterial(native ? native->GetInstanceID() : 0); });
}

#define ORVUN_BINDING(member) {"OrvunEngine.RenderSettings::" #member, BindingFunction(RenderSettings_##member)}
const InternalCallEntry kRenderSettingsBindings[] = {
    ORVUN_BINDING(get_fog),
    ORVUN_BINDING(set_fog),
    ORVUN_BINDING(get_fogMode),
    ORVUN_BINDING(set_fogMode),
    ORVUN_BINDING(INTERNAL_get_fogColor),
    ORVUN_BINDING(INTERNAL_set_fogColor),
    ORVUN_BINDING(get_fogDensity),
    ORVUN_BINDING(set_fogDensity),
    ORVUN_BINDING(get_fogStartDistance),
    ORVUN_BINDING(set_fogStartDistance),
    ORVUN_BINDING(get_fogEndDistance),
    ORVUN_BINDING(set_fogEndDistance),
    ORVUN_BINDING(INTERNAL_get_ambientLight),
    ORVUN_BINDING(INTERNAL_set_ambientLight),
    ORVUN_BINDING(get_haloStrength),
    ORVUN_BINDING(set_haloStrength),
    ORVUN_BINDING(get_flareStrength),
    ORVUN_BINDING(set_flareStrength),
    ORVUN_BINDING(get_flareFadeSpeed),
    ORVUN_BINDING(set_flareFadeSpeed),
    ORVUN_BINDING(get_skybox),
    ORVUN_BINDING(set_skybox),
};
#undef ORVUN_BINDING
}  // namespace

BindingTable GetRenderSettingsBindings() { return {kRenderSettingsBindings, std::size(kRenderSettingsBindings)}; }
