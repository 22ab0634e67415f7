/*
 * Moves gradient keys between managed arrays and the native gradient, and evaluates it for
 * scripts. Each call first resolves the native object through the wrapper's pointer slot, so a
 * dead gradient raises before any array is looked at. Setters read the managed array in place as
 * native key structs, once KeysOf has accepted it; getters build a new array and scale the stored
 * integers back to floats. A refused array is logged and leaves the gradient as it was.
 */
#include <mono/metadata/object.h>

#include <cmath>
#include <iterator>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/GradientNEW.h"
#include "Runtime/Mono/Bindings/NativeWrapperBindings.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"

namespace
{
typedef GradientNEW::ColorKey ColorKey;
typedef GradientNEW::AlphaKey AlphaKey;
// Managed elements are read and written through these structs without conversion, so a size
// mismatch would shift every key after the first. Five floats are four colour channels and the
// time.
static_assert(sizeof(ColorKey) == 5 * sizeof(float), "the managed GradientColorKey: colour, time");
static_assert(sizeof(AlphaKey) == 2 * sizeof(float), "the managed GradientAlphaKey: alpha, time");

// A gradient whose record was freed (or never made) has a null field: the call ends in the
// null-reference error instead of reaching freed memory.
GradientNEW& Self(MonoObject* self)
{
    void** slot = GetWrapperNativePointerSlot(self);
    if (!slot || !*slot)
        RaiseNullExceptionNoMessage(self);
    return *static_cast<GradientNEW*>(*slot);
}

// The keys of a managed array, or null with the error logged. kind names them: "Color" or "Alpha".
template <class Key>
const Key* KeysOf(MonoArray* keys, const char* kind, const char* lowerKind)
{
    if (!keys)
    {
        ErrorString(FormatString("SetKeys: Invalid input %sKey array", kind));
        return nullptr;
    }
    // Compared as size_t, before any narrowing, so the int casts in the callers only see counts
    // within the limit. An empty array passes both checks.
    const size_t count = GetManagedArrayLength(keys);
    if (count > size_t(GradientNEW::kMaxKeys))
    {
        ErrorString(FormatString("Max number of %s keys is %d (given %d)", lowerKind, GradientNEW::kMaxKeys, int(count)));
        return nullptr;
    }
    return GetManagedArrayStart<Key>(keys);
}

const ColorKey* ColorKeysOf(MonoArray* keys) { return KeysOf<ColorKey>(keys, "Color", "color"); }
const AlphaKey* AlphaKeysOf(MonoArray* keys) { return KeysOf<AlphaKey>(keys, "Alpha", "alpha"); }

ColorRGBA Evaluate(MonoObject* self, float time)
{
    const GradientNEW& gradient = Self(self);
    // NaN is replaced by 1, the end of the gradient, so it never reaches the native lookup.
    const ColorRGBABytes bytes = gradient.Evaluate(std::isnan(time) ? 1.0f : time);
    // Bytes scale to 0..1: 51 becomes 0.2 and 255 becomes 1. Results move in steps of 1/255, so
    // exactly 0.5 cannot come out.
    return ColorRGBA(bytes.r / 255.0f, bytes.g / 255.0f, bytes.b / 255.0f, bytes.a / 255.0f);
}

// Colour keys carry no alpha of their own: each reads back with 255 there.
MonoArray* get_colorKeys(MonoObject* self)
{
    const GradientNEW& gradient = Self(self);
    const int count = gradient.GetNumColorKeys();
    MonoArray* keys = NewManagedArray(GetScriptingManager().GetCommonClasses().gradientColorKey, size_t(count));
    ColorKey* out = GetManagedArrayStart<ColorKey>(keys);
    for (int i = 0; i < count; ++i)
    {
        const ColorRGBABytes& key = gradient.GetKey(i);
        out[i].color = ColorRGBA(key.r / 255.0f, key.g / 255.0f, key.b / 255.0f, 255.0f);
        // Times are stored as integers up to 65535 for 1.0: 13107 reads back as 0.2.
        out[i].time = gradient.GetColorTime(i) / 65535.0f;
    }
    return keys;
}

void set_colorKeys(MonoObject* self, MonoArray* keys)
{
    GradientNEW& gradient = Self(self);
    if (const ColorKey* colorKeys = ColorKeysOf(keys))
        gradient.SetColorKeys(colorKeys, int(GetManagedArrayLength(keys)));
}

MonoArray* get_alphaKeys(MonoObject* self)
{
    const GradientNEW& gradient = Self(self);
    const int count = gradient.GetNumAlphaKeys();
    MonoArray* keys = NewManagedArray(GetScriptingManager().GetCommonClasses().gradientAlphaKey, size_t(count));
    AlphaKey* out = GetManagedArrayStart<AlphaKey>(keys);
    for (int i = 0; i < count; ++i)
    {
        // Native key i holds the colour of colour key i and the alpha of alpha key i. The two sets
        // have their own counts and times, so the entries sharing an index need not lie at the
        // same time.
        out[i].alpha = gradient.GetKey(i).a / 255.0f;
        out[i].time = gradient.GetAlphaTime(i) / 65535.0f;
    }
    return keys;
}

void set_alphaKeys(MonoObject* self, MonoArray* keys)
{
    GradientNEW& gradient = Self(self);
    if (const AlphaKey* alphaKeys = AlphaKeysOf(keys))
        gradient.SetAlphaKeys(alphaKeys, int(GetManagedArrayLength(keys)));
}

// Both sets are checked, colour first, before either changes.
void SetKeys(MonoObject* self, MonoArray* colorKeys, MonoArray* alphaKeys)
{
    GradientNEW& gradient = Self(self);
    const ColorKey* colors = ColorKeysOf(colorKeys);
    if (!colors)
        return;
    const AlphaKey* alphas = AlphaKeysOf(alphaKeys);
    if (!alphas)
        return;
    // Both sets go over in one call, each with its own count; the two lengths may differ.
    gradient.SetKeys(colors, int(GetManagedArrayLength(colorKeys)), alphas, int(GetManagedArrayLength(alphaKeys)));
}

#define ORVUN_CALL(name) {"OrvunEngine.Gradient::" #name, BindingFunction(name)}

// Init and Cleanup are written out because their functions carry a Gradient prefix, while the
// macro needs function and script method to share one name.
const InternalCallEntry kGradientBindings[] = {
    {"OrvunEngine.Gradient::Init", BindingFunction(GradientInit)},
    {"OrvunEngine.Gradient::Cleanup", BindingFunction(GradientCleanup)},
    ORVUN_CALL(Evaluate),
    ORVUN_CALL(get_colorKeys),
    ORVUN_CALL(set_colorKeys),
    ORVUN_CALL(get_alphaKeys),
    ORVUN_CALL(set_alphaKeys),
    ORVUN_CALL(SetKeys),
};
#undef ORVUN_CALL
}  // namespace

BindingTable GetGradientBindings() { return {kGradientBindings, std::size(kGradientBindings)}; }
