/*
 * Lets scripts read and replace the scene's lightmaps, lightmap mode and light probes. Lightmap
 * entries are translated field by field between managed LightmapData objects and native records,
 * using field handles cached by Fields. The settings object may be absent: getters then return an
 * empty array, 0 or null, and setters do nothing further.
 */
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <iterator>
#include <vector>

#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/LightProbes.h"

namespace
{
// The two texture fields of a managed LightmapData, found once.
struct LightmapDataFields
{
    MonoClass* klass = nullptr;
    MonoClassField* lightmap = nullptr;
    MonoClassField* indirect = nullptr;
};

// The cache is keyed by the class pointer. As long as that stays the same the lookups are skipped;
// when it differs, both fields are found again, since handles from another class must not be used
// on the new one.
const LightmapDataFields& Fields()
{
    static LightmapDataFields fields;
    MonoClass* klass = GetScriptingManager().GetCommonClasses().lightmapData;
    if (fields.klass != klass)
    {
        fields.klass = klass;
        // Without a class there is nothing to search, so both handles become null along with it.
        fields.lightmap = klass ? mono_class_get_field_from_name(klass, "m_Lightmap") : nullptr;
        fields.indirect = klass ? mono_class_get_field_from_name(klass, "m_IndirectLightmap") : nullptr;
    }
    return fields;
}

MonoObject* TextureField(MonoObject* data, MonoClassField* field)
{
    MonoObject* value = nullptr;
    // Mono writes a reference field's value through the pointer it is given, so this passes the
    // address of the local. Setting a reference field, as the getter below does, takes the object
    // itself.
    mono_field_get_value(data, field, &value);
    return value;
}

MonoArray* LightmapSettings_get_lightmaps()
{
    const LightmapDataFields& fields = Fields();
    const LightmapSettings* settings = GetLightmapSettings();
    const size_t count = settings ? settings->GetLightmaps().size() : 0;
    MonoArray* array = NewManagedArray(fields.klass, count);
    for (size_t i = 0; i < count; ++i)
    {
        const LightmapData& entry = settings->GetLightmaps()[i];
        // Each read makes new managed objects. A script that changes a field in one of them must
        // assign the array back before the settings see it.
        MonoObject* data = mono_object_new(mono_domain_get(), fields.klass);
        mono_field_set_value(data, fields.lightmap, NativeObjectToManaged(entry.m_Lightmap));
        mono_field_set_value(data, fields.indirect, NativeObjectToManaged(entry.m_IndirectLightmap));
        SetManagedObjectArrayElement(array, i, data);
    }
    return array;
}

void LightmapSettings_set_lightmaps(MonoArray* lightmaps)
{
    const LightmapDataFields& fields = Fields();
    const size_t count = GetManagedArrayLength(lightmaps);
    // Raising skips destructors: every element is checked before the list exists.
    for (size_t i = 0; i < count; ++i)
    {
        // A null element raises, but an element whose textures are null is accepted and stored as
        // null pointers.
        if (GetManagedObjectArrayElement(lightmaps, i) == nullptr)
            RaiseNullException("(null)");
    }
    // Created only after the check above, because a raise past this point would leak the list's
    // memory.
    std::vector<LightmapData> entries(count);
    for (size_t i = 0; i < count; ++i)
    {
        MonoObject* data = GetManagedObjectArrayElement(lightmaps, i);
        entries[i].m_Lightmap = ManagedObjectToNativeOrNull<Texture2D>(TextureField(data, fields.lightmap));
        entries[i].m_IndirectLightmap = ManagedObjectToNativeOrNull<Texture2D>(TextureField(data, fields.indirect));
    }
    // Without settings the converted list is simply dropped, though a null element has already
    // raised by then.
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->SetLightmaps(entries);
}

int LightmapSettings_get_lightmapsMode()
{
    const LightmapSettings* settings = GetLightmapSettings();
    // 0 stands in for the mode when there are no settings, so a script cannot tell that case from
    // a stored 0.
    return settings ? settings->GetLightmapsMode() : 0;
}

void LightmapSettings_set_lightmapsMode(int mode)
{
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->SetLightmapsMode(mode);
}

int LightmapSettings_get_bakedColorSpace()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings ? settings->GetBakedColorSpace() : 0;
}

// The baked colour space belongs to the bake, not to scripts.
void LightmapSettings_set_bakedColorSpace(int) {}

MonoObject* LightmapSettings_get_lightProbes()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings ? NativeObjectToManaged(settings->GetLightProbes()) : nullptr;
}

void LightmapSettings_set_lightProbes(MonoObject* probes)
{
    // A null from the script reaches SetLightProbes as a null pointer, so it is passed on rather
    // than ignored.
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->SetLightProbes(ManagedObjectToNativeOrNull<LightProbes>(probes));
}

#define ORVUN_BINDING(member) {"OrvunEngine.LightmapSettings::" #member, BindingFunction(LightmapSettings_##member)}
// The setter for the baked colour space is listed although it does nothing, so that the managed
// property still finds a native function to call.
const InternalCallEntry kLightmapSettingsBindings[] = {
    ORVUN_BINDING(get_lightmaps),
    ORVUN_BINDING(set_lightmaps),
    ORVUN_BINDING(get_lightmapsMode),
    ORVUN_BINDING(set_lightmapsMode),
    ORVUN_BINDING(get_bakedColorSpace),
    ORVUN_BINDING(set_bakedColorSpace),
    ORVUN_BINDING(get_lightProbes),
    ORVUN_BINDING(set_lightProbes),
};
#undef ORVUN_BINDING
}  // namespace

BindingTable GetLightmapSettingsBindings() { return {kLightmapSettingsBindings, std::size(kLightmapSettingsBindings)}; }
