/*
 * Exposes the quality settings to scripts as static internal calls, so no wrapper object is
 * involved. Getters for per-level values read the current quality level through Level, and their
 * setters go through the QualitySettings object. Queued frames belong to the graphics device, and
 * the desired colour space to the player settings. The table at the end pairs the managed names
 * with these functions.
 */
#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <iterator>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"

namespace
{
QualitySettings& Settings() { return GetQualitySettings(); }
// Looked up on each call, so a getter follows a change of level at once. The reference is const,
// which leaves the setters of QualitySettings as the way to change a value.
const QualitySetting& Level() { return Settings().GetCurrentQualitySetting(); }

// Upper limit for the queued frames a script can request.
constexpr int kMaxQueuedFrames = 10;

MonoArray* QualitySettings_get_names()
{
    const std::vector<std::string> names = Settings().GetQualityLevelNames();
    // Sized to the number of levels, with the names in level order, so a position in the array is
    // the index SetQualityLevel takes.
    MonoArray* array = NewManagedArray(mono_get_string_class(), names.size());
    // Strings are managed references, so each one is created and stored through the element setter
    // and not copied in as raw bytes.
    for (size_t i = 0; i < names.size(); ++i)
        SetManagedObjectArrayElement(array, i, reinterpret_cast<MonoObject*>(StdStringToManaged(names[i])));
    return array;
}

int QualitySettings_GetQualityLevel() { return Settings().GetCurrentIndex(); }
void QualitySettings_SetQualityLevel(int index, MonoBoolean applyExpensive) { Settings().SetCurrentIndex(index, applyExpensive != 0); }
int QualitySettings_get_currentLevel() { return Settings().GetCurrentIndex(); }
// This property has no flag for expensive changes and always passes true; SetQualityLevel lets the
// script choose.
void QualitySettings_set_currentLevel(int index) { Settings().SetCurrentIndex(index, true); }
// The new index is worked out from the current one and passed on without limiting it here. From
// level 2 an increase asks for 3, and from level 0 a decrease asks for -1.
void QualitySettings_IncreaseLevel(MonoBoolean applyExpensive) { Settings().SetCurrentIndex(Settings().GetCurrentIndex() + 1, applyExpensive != 0); }
void QualitySettings_DecreaseLevel(MonoBoolean applyExpensive) { Settings().SetCurrentIndex(Settings().GetCurrentIndex() - 1, applyExpensive != 0); }
int QualitySettings_get_pixelLightCount() { return Level().pixelLightCount; }
void QualitySettings_set_pixelLightCount(int value) { Settings().SetPixelLightCount(value); }
int QualitySettings_get_shadowProjection() { return Level().shadowProjection; }
void QualitySettings_set_shadowProjection(int value) { Settings().SetShadowProjection(value); }
int QualitySettings_get_shadowCascades() { return Level().shadowCascades; }
void QualitySettings_set_shadowCascades(int value) { Settings().SetShadowCascades(value); }
float QualitySettings_get_shadowDistance() { return Level().shadowDistance; }
void QualitySettings_set_shadowDistance(float value) { Settings().SetShadowDistance(value); }
// The managed name differs from the native one: masterTextureLimit reads and writes
// textureQuality.
int QualitySettings_get_masterTextureLimit() { return Level().textureQuality; }
void QualitySettings_set_masterTextureLimit(int value) { Settings().SetTextureQuality(value); }
int QualitySettings_get_anisotropicFiltering() { return Level().anisotropicTextures; }
void QualitySettings_set_anisotropicFiltering(int value) { Settings().SetAnisotropicTextures(value); }
float QualitySettings_get_lodBias() { return Level().lodBias; }
void QualitySettings_set_lodBias(float value) { Settings().SetLODBias(value); }
int QualitySettings_get_maximumLODLevel() { return Level().maximumLODLevel; }
void QualitySettings_set_maximumLODLevel(int value) { Settings().SetMaximumLODLevel(value); }
int QualitySettings_get_particleRaycastBudget() { return Level().particleRaycastBudget; }
void QualitySettings_set_particleRaycastBudget(int value) { Settings().SetParticleRaycastBudget(value); }
MonoBoolean QualitySettings_get_softVegetation() { return Level().softVegetation; }
void QualitySettings_set_softVegetation(MonoBoolean value) { Settings().SetSoftVegetation(value != 0); }

int QualitySettings_get_maxQueuedFrames()
{
    GfxDevice* device = CurrentGfxDevice();
    // Reports 0 when there is no graphics device to ask.
    return device ? device->GetMaxBufferedFrames() : 0;
}

void QualitySettings_set_maxQueuedFrames(int value)
{
    // The value is kept only by the device, so without one the request is dropped. It is limited
    // to the range -1 to 10 first: 25 becomes 10 and -5 becomes -1, while 3 passes unchanged.
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetMaxBufferedFrames(std::clamp(value, -1, kMaxQueuedFrames));
}

int QualitySettings_get_vSyncCount() { return Level().vSyncCount; }
void QualitySettings_set_vSyncCount(int value) { Settings().SetVSyncCount(value); }
int QualitySettings_get_antiAliasing() { return Level().antiAliasing; }
void QualitySettings_set_antiAliasing(int value) { Settings().SetAntiAliasing(value); }
// The colour spaces are read-only to scripts and do not come from the quality level: this one is
// the player settings' choice, and the next is the one reported as active.
int QualitySettings_get_desiredColorSpace() { return GetPlayerSettings().GetDesiredColorSpace(); }
int QualitySettings_get_activeColorSpace() { return GetActiveColorSpace(); }
int QualitySettings_get_blendWeights() { return Level().blendWeights; }
void QualitySettings_set_blendWeights(int value) { Settings().SetBlendWeights(value); }

// Builds the managed name and the function name from one word, so get_lodBias is bound to
// QualitySettings_get_lodBias. A function without that prefix cannot be listed this way.
#define ORVUN_BINDING(member) {"OrvunEngine.QualitySettings::" #member, BindingFunction(QualitySettings_##member)}
const InternalCallEntry kQualitySettingsBindings[] = {
    ORVUN_BINDING(get_names),
    ORVUN_BINDING(GetQualityLevel),
    ORVUN_BINDING(SetQualityLevel),
    ORVUN_BINDING(get_currentLevel),
    ORVUN_BINDING(set_currentLevel),
    ORVUN_BINDING(IncreaseLevel),
    ORVUN_BINDING(DecreaseLevel),
    ORVUN_BINDING(get_pixelLightCount),
    ORVUN_BINDING(set_pixelLightCount),
    ORVUN_BINDING(get_shadowProjection),
    ORVUN_BINDING(set_shadowProjection),
    ORVUN_BINDING(get_shadowCascades),
    ORVUN_BINDING(set_shadowCascades),
    ORVUN_BINDING(get_shadowDistance),
    ORVUN_BINDING(set_shadowDistance),
    ORVUN_BINDING(get_masterTextureLimit),
    ORVUN_BINDING(set_masterTextureLimit),
    ORVUN_BINDING(get_anisotropicFiltering),
    ORVUN_BINDING(set_anisotropicFiltering),
    ORVUN_BINDING(get_lodBias),
    ORVUN_BINDING(set_lodBias),
    ORVUN_BINDING(get_maximumLODLevel),
    ORVUN_BINDING(set_maximumLODLevel),
    ORVUN_BINDING(get_particleRaycastBudget),
    ORVUN_BINDING(set_particleRaycastBudget),
    ORVUN_BINDING(get_softVegetation),
    ORVUN_BINDING(set_softVegetation),
    ORVUN_BINDING(get_maxQueuedFrames),
    ORVUN_BINDING(set_maxQueuedFrames),
    ORVUN_BINDING(get_vSyncCount),
    ORVUN_BINDING(set_vSyncCount),
    ORVUN_BINDING(get_antiAliasing),
    ORVUN_BINDING(set_antiAliasing),
    ORVUN_BINDING(get_desiredColorSpace),
    ORVUN_BINDING(get_activeColorSpace),
    ORVUN_BINDING(get_blendWeights),
    ORVUN_BINDING(set_blendWeights),
};
#undef ORVUN_BINDING
}  // namespace

// The length follows the table, so adding an entry above is enough to publish it.
BindingTable GetQualitySettingsBindings() { return {kQualitySettingsBindings, std::size(kQualitySettingsBindings)}; }
