/*
 * Lets scripts sample light probes at a position and read or replace the baked data. Coefficients
 * cross the boundary as one flat float array, probe after probe, with the same number of floats
 * for each. Lengths are checked before native code gets a pointer into a managed array, because
 * the pointer carries no size of its own.
 */
#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <iterator>

#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/Renderer.h"

namespace
{
LightProbes& Self(MonoObject* self) { return *ManagedObjectToNative<LightProbes>(self); }

// Floats per probe; the error texts below give it as 9*3, which is 27.
constexpr int kCoefficients = LightProbeCoefficients::kCount;

void LightProbes_INTERNAL_CALL_GetInterpolatedLightProbe(MonoObject* self, const Vector3f* position,
                                                         MonoObject* renderer, MonoArray* coefficients)
{
    LightProbes& probes = Self(self);
    // Interpolate is handed the array's own storage to fill, so a shorter array would be overrun.
    // The exact length is required, and a longer array is refused too.
    if (GetManagedArrayLength(coefficients) != size_t(kCoefficients))
        RaiseArgumentException("Coefficients array must have 9*3 elements");
    Renderer* nativeRenderer = ManagedObjectToNativeOrNull<Renderer>(renderer);
    // These locals only satisfy the native call. Each call starts again from -1, and whatever is
    // left in them is dropped, so nothing carries over between samples.
    int hint = -1;
    Vector4f weights;
    int steps = 0;
    probes.Interpolate(*position, nativeRenderer, GetManagedArrayStart<float>(coefficients), hint, weights, steps);
}

MonoArray* LightProbes_get_positions(MonoObject* self)
{
    const std::vector<Vector3f>& positions = Self(self).GetPositions();
    MonoArray* array = NewManagedArray(GetScriptingManager().GetCommonClasses().vector3, positions.size());
    // The positions are copied in one block, which relies on the managed and native vectors having
    // the same layout. Scripts get a copy, so editing it does not move a probe.
    std::copy(positions.begin(), positions.end(), GetManagedArrayStart<Vector3f>(array));
    return array;
}

MonoArray* LightProbes_get_coefficients(MonoObject* self)
{
    const std::vector<LightProbeCoefficients>& sets = Self(self).GetCoefficients();
    MonoArray* array = NewManagedArray(mono_get_single_class(), sets.size() * kCoefficients);
    float* out = GetManagedArrayStart<float>(array);
    // The copy returns the position after its last float, which is where the next probe starts. At
    // 27 floats each, four probes fill 108, and the third begins at index 54.
    for (const LightProbeCoefficients& set : sets)
        out = std::copy(set.sh, set.sh + kCoefficients, out);
    return array;
}

void LightProbes_set_coefficients(MonoObject* self, MonoArray* coefficients)
{
    LightProbes& probes = Self(self);
    const size_t length = GetManagedArrayLength(coefficients);
    // Null is refused separately, so it cannot pass as an empty array when there are no probes.
    // The probe count cannot be changed this way, only the values.
    if (coefficients == nullptr || length != size_t(probes.GetProbeCount()) * kCoefficients)
        RaiseArgumentException("Coefficients array must have probeCount*9*3 elements");
    // The length passed on counts floats, not probes.
    probes.SetCoefficients(GetManagedArrayStart<float>(coefficients), static_cast<int>(length));
}

int LightProbes_get_count(MonoObject* self) { return Self(self).GetProbeCount(); }
int LightProbes_get_cellCount(MonoObject* self) { return Self(self).GetCellCount(); }

#define ORVUN_BINDING(member) {"OrvunEngine.LightProbes::" #member, BindingFunction(LightProbes_##member)}
const InternalCallEntry kLightProbesBindings[] = {
    ORVUN_BINDING(INTERNAL_CALL_GetInterpolatedLightProbe),
    ORVUN_BINDING(get_positions),
    ORVUN_BINDING(get_coefficients),
    ORVUN_BINDING(set_coefficients),
    ORVUN_BINDING(get_count),
    ORVUN_BINDING(get_cellCount),
};
#undef ORVUN_BINDING
}  // namespace

BindingTable GetLightProbesBindings() { return {kLightProbesBindings, std::size(kLightProbesBindings)}; }
