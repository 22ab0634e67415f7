/*
 * Forwards each managed random call to the one generator that GetScriptRandomState returns, so all
 * scripts draw from a single sequence and any extra draw shifts what later callers get. The table
 * at the end binds the managed names to these functions.
 */
#include "Runtime/Mono/Bindings/RandomBindings.h"

#include <iterator>

#include "Runtime/Mono/Bindings/RandomState.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
// Gives the generator's current first word, which equals the seed only until the first draw. After
// seed 0 and one draw it returns 1, the word that was second.
int Random_get_seed()
{
    return static_cast<int>(GetScriptRandomState().x);
}

// The cast wraps modulo 2^32, so negative seeds are valid: -1 becomes 0xFFFFFFFF, and get_seed
// reads it back as -1.
void Random_set_seed(int seed)
{
    GetScriptRandomState().Seed(static_cast<uint32_t>(seed));
}

float Random_Range(float min, float max)
{
    return GetScriptRandomState().Range(min, max);
}

int Random_RandomRangeInt(int min, int max)
{
    return GetScriptRandomState().RangeInt(min, max);
}

float Random_get_value()
{
    return GetScriptRandomState().NextUnit();
}

Vector3f Random_get_insideUnitSphere()
{
    return GetScriptRandomState().InsideUnitSphere();
}

// The result goes through the pointer here, while the sphere calls return their vectors by value.
void Random_GetRandomUnitCircle(Vector2f* out)
{
    *out = GetScriptRandomState().InsideUnitCircle();
}

Vector3f Random_get_onUnitSphere()
{
    return GetScriptRandomState().OnUnitSphere();
}

Quaternionf Random_get_rotation()
{
    return GetScriptRandomState().Rotation();
}

Quaternionf Random_get_rotationUniform()
{
    return GetScriptRandomState().RotationUniform();
}

const InternalCallEntry kRandomBindings[] = {
    {"OrvunEngine.Random::get_seed", BindingFunction(Random_get_seed)},
    {"OrvunEngine.Random::set_seed", BindingFunction(Random_set_seed)},
    {"OrvunEngine.Random::Range", BindingFunction(Random_Range)},
    {"OrvunEngine.Random::RandomRangeInt", BindingFunction(Random_RandomRangeInt)},
    {"OrvunEngine.Random::get_value", BindingFunction(Random_get_value)},
    {"OrvunEngine.Random::get_insideUnitSphere", BindingFunction(Random_get_insideUnitSphere)},
    {"OrvunEngine.Random::GetRandomUnitCircle", BindingFunction(Random_GetRandomUnitCircle)},
    {"OrvunEngine.Random::get_onUnitSphere", BindingFunction(Random_get_onUnitSphere)},
    {"OrvunEngine.Random::get_rotation", BindingFunction(Random_get_rotation)},
    {"OrvunEngine.Random::get_rotationUniform", BindingFunction(Random_get_rotationUniform)},
};
}  // namespace

void RegisterRandomBindings()
{
    RegisterInternalCallList(kRandomBindings, std::size(kRandomBindings));
}
