// The internal calls of OrvunEngine.ParticleEmitter, ParticleAnimator and ParticleRenderer. Particle
// records are copied field by field at the offsets Mono gives their fields.

#include "Runtime/Particles/Bindings/LegacyParticleBindings.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"

namespace
{
// Where each of the managed Particle's fields lies, in the order of ScriptParticle's floats.
const char* const kParticleFields[] = {"m_Position", "m_Velocity", "m_Size",        "m_Rotation",
                                       "m_AngularVelocity", "m_Energy", "m_StartEnergy", "m_Color"};
// Floats per field, parallel to kParticleFields. They add up to 15, and ReadParticle and
// WriteParticle step through ScriptParticle by these counts, so its members must be packed floats
// in this same order.
const size_t kParticleFieldFloats[] = {3, 3, 1, 1, 1, 1, 1, 4};

// Offsets are in bytes from the start of the unboxed value, in the order of kParticleFields. size
// is the distance between two elements of a managed particle array.
struct ParticleLayout
{
    size_t offsets[std::size(kParticleFields)];
    size_t size;
};

// Built on the first call and kept from then on, so the lookups by name happen once. The common
// classes must be loaded before that call, since the particle class is taken from them.
const ParticleLayout& ManagedParticleLayout()
{
    static const ParticleLayout layout = [] {
        ParticleLayout l{};
        MonoClass* klass = GetScriptingManager().GetCommonClasses().particle;
        for (size_t i = 0; i < std::size(kParticleFields); ++i)
        {
            MonoClassField* field = mono_class_get_field_from_name(klass, kParticleFields[i]);
            // Mono counts a field's offset from the start of the boxed object, even for a value
            // type, while array elements have no header. With a 16-byte header, a reported offset
            // of 28 becomes 12.
            l.offsets[i] = field ? mono_field_get_offset(field) - sizeof(MonoObject) : 0;
        }
        // The size without the object header; the null argument means that the alignment is not
        // wanted.
        l.size = size_t(mono_class_value_size(klass, nullptr));
        return l;
    }();
    return layout;
}

// Gathers the managed fields into one run of floats: the source is found by offset, while out
// simply moves on. After position and velocity it stands at float 6, where the size goes.
void ReadParticle(const char* from, ScriptParticle& to)
{
    const ParticleLayout& layout = ManagedParticleLayout();
    float* out = reinterpret_cast<float*>(&to);
    for (size_t i = 0; i < std::size(kParticleFields); ++i)
    {
        std::memcpy(out, from + layout.offsets[i], kParticleFieldFloats[i] * sizeof(float));
        out += kParticleFieldFloats[i];
    }
}

// Mirrors ReadParticle, with the record read in sequence and the managed element written by
// offset.
void WriteParticle(const ScriptParticle& from, char* to)
{
    const ParticleLayout& layout = ManagedParticleLayout();
    const float* in = reinterpret_cast<const float*>(&from);
    for (size_t i = 0; i < std::size(kParticleFields); ++i)
    {
        std::memcpy(to + layout.offsets[i], in, kParticleFieldFloats[i] * sizeof(float));
        in += kParticleFieldFloats[i];
    }
}

// These helpers resolve the wrapper on every call and keep no native pointer between calls.
// Settings yields a reference into the emitter, so assigning to a member through it changes the
// emitter at once.
ParticleEmitter& Emitter(MonoObject* self) { return *ManagedObjectToNative<ParticleEmitter>(self); }
ParticleEmitterSettings& Settings(MonoObject* self) { return Emitter(self).GetSettings(); }
ParticleAnimator& Animator(MonoObject* self) { return *ManagedObjectToNative<ParticleAnimator>(self); }
ParticleRenderer& Renderer(MonoObject* self) { return *ManagedObjectToNative<ParticleRenderer>(self); }

MonoBoolean ParticleEmitter_get_emit(MonoObject* self) { return Emitter(self).IsEmitting(); }
// MonoBoolean is a byte, so the comparison makes every non-zero value true.
void ParticleEmitter_set_emit(MonoObject* self, MonoBoolean value) { Emitter(self).SetEmit(value != 0); }

// The setters of the ranges store no negative value.
#define EMITTER_FLOAT(name, clamp)                                                                       \
    float ParticleEmitter_get_##name(MonoObject* self) { return Settings(self).name; }                   \
    void ParticleEmitter_set_##name(MonoObject* self, float value)                                       \
    {                                                                                                    \
        Settings(self).name = clamp ? std::max(value, 0.0f) : value;                                     \
    }
// Each use defines a getter and a setter named after the settings member, and the table below
// relies on those names. The two uses with false keep the sign: -2 stays -2 for angularVelocity
// but becomes 0 for minSize. A minimum is not compared with its maximum.
EMITTER_FLOAT(minSize, true)
EMITTER_FLOAT(maxSize, true)
EMITTER_FLOAT(minEnergy, true)
EMITTER_FLOAT(maxEnergy, true)
EMITTER_FLOAT(minEmission, true)
EMITTER_FLOAT(maxEmission, true)
EMITTER_FLOAT(emitterVelocityScale, false)
EMITTER_FLOAT(angularVelocity, false)
EMITTER_FLOAT(rndAngularVelocity, true)
#undef EMITTER_FLOAT

#define EMITTER_VECTOR(name)                                                                             \
    void ParticleEmitter_INTERNAL_get_##name(MonoObject* self, Vector3f* value) { *value = Settings(self).name; } \
    void ParticleEmitter_INTERNAL_set_##name(MonoObject* self, const Vector3f* value) { Settings(self).name = *value; }
EMITTER_VECTOR(worldVelocity)
EMITTER_VECTOR(localVelocity)
EMITTER_VECTOR(rndVelocity)
#undef EMITTER_VECTOR

MonoBoolean ParticleEmitter_get_useWorldSpace(MonoObject* self) { return Settings(self).useWorldSpace; }
// Only the setting changes here; the positions of living particles are not converted by this call.
void ParticleEmitter_set_useWorldSpace(MonoObject* self, MonoBoolean value) { Settings(self).useWorldSpace = value != 0; }
MonoBoolean ParticleEmitter_get_rndRotation(MonoObject* self) { return Settings(self).rndRotation; }
void ParticleEmitter_set_rndRotation(MonoObject* self, MonoBoolean value) { Settings(self).rndRotation = value != 0; }
MonoBoolean ParticleEmitter_get_enabled(MonoObject* self) { return Emitter(self).GetEnabled(); }
void ParticleEmitter_set_enabled(MonoObject* self, MonoBoolean value) { Emitter(self).SetEnabled(value != 0); }

// Returns a copy, so editing the array has no effect on the emitter until it is assigned back
// through set_particles. An emitter without particles gives an empty array, not null.
MonoArray* ParticleEmitter_get_particles(MonoObject* self)
{
    const ParticleEmitter& emitter = Emitter(self);
    const size_t count = emitter.GetParticleArray().size();
    MonoArray* array = NewManagedArray(GetScriptingManager().GetCommonClasses().particle, count);
    if (count == 0)
        return array;
    // The emitter fills one native block in a single call, and the loop then spreads each record
    // over its array element by the managed offsets.
    std::vector<ScriptParticle> records(count);
    // If this returns false, the array keeps its full length with the elements as they were
    // created.
    if (emitter.GetParticles(records.data(), count, 0, int(count)))
    {
        const size_t size = ManagedParticleLayout().size;
        for (size_t i = 0; i < count; ++i)
            WriteParticle(records[i], static_cast<char*>(GetManagedArrayElementPtr(array, i, size)));
    }
    return array;
}

void ParticleEmitter_set_particles(MonoObject* self, MonoArray* particles)
{
    ParticleEmitter& emitter = Emitter(self);
    const size_t length = GetManagedArrayLength(particles);
    std::vector<ScriptParticle> records(length);
    const size_t size = ManagedParticleLayout().size;
    for (size_t i = 0; i < length; ++i)
        ReadParticle(static_cast<const char*>(GetManagedArrayElementPtr(particles, i, size)), records[i]);
    // SetParticles counts in int, so the length is capped before the cast; a larger length could
    // otherwise turn negative.
    emitter.SetParticles(records.data(), int(std::min<size_t>(length, size_t(INT32_MAX))));
}

int ParticleEmitter_get_particleCount(MonoObject* self) { return int(Emitter(self).GetParticleArray().size()); }
void ParticleEmitter_INTERNAL_CALL_ClearParticles(MonoObject* self) { Emitter(self).ClearParticles(); }
void ParticleEmitter_Emit2(MonoObject* self, int count) { Emitter(self).Emit(count); }

// InternalEmitParticleArguments: position, velocity, size, energy, colour, rotation, angular velocity.
struct EmitArguments
{
    // The members follow the managed record byte for byte, because Emit3 reads the caller's
    // pointer directly, without the offset lookup used for particles. Swapping two of them would
    // still pass the size check below and mix up the values.
    Vector3f position;
    Vector3f velocity;
    float size;
    float energy;
    ColorRGBA color;
    float rotation;
    float angularVelocity;
};
// Fourteen floats of 4 bytes: 3 + 3 + 1 + 1 + 4 + 1 + 1. Padding or an added member would stop the
// build.
static_assert(sizeof(EmitArguments) == 56, "the managed record's layout");

// Emits one particle from explicit values, where Emit2 passes on only a count. The colour arrives
// as four floats and is reduced to bytes on the way.
void ParticleEmitter_Emit3(MonoObject* self, const EmitArguments* args)
{
    Emitter(self).EmitParticle(args->position, args->velocity, args->size, args->energy,
                               ColorRGBABytes::FromFloats(args->color.r, args->color.g, args->color.b, args->color.a),
                               args->rotation, args->angularVelocity);
}
void ParticleEmitter_Simulate(MonoObject* self, float deltaTime) { Emitter(self).Simulate(deltaTime); }

MonoBoolean ParticleAnimator_get_doesAnimateColor(MonoObject* self) { return Animator(self).doesAnimateColor; }
void ParticleAnimator_set_doesAnimateColor(MonoObject* self, MonoBoolean value)
{
    Animator(self).doesAnimateColor = value != 0;
}
// Vectors cross by pointer: the getter writes into the caller's storage and the setter copies out
// of it. The members sit on the animator itself, with no settings object in between.
#define ANIMATOR_VECTOR(name)                                                                             \
    void ParticleAnimator_INTERNAL_get_##name(MonoObject* self, Vector3f* value) { *value = Animator(self).name; } \
    void ParticleAnimator_INTERNAL_set_##name(MonoObject* self, const Vector3f* value) { Animator(self).name = *value; }
ANIMATOR_VECTOR(worldRotationAxis)
ANIMATOR_VECTOR(localRotationAxis)
ANIMATOR_VECTOR(rndForce)
ANIMATOR_VECTOR(force)
#undef ANIMATOR_VECTOR
float ParticleAnimator_get_sizeGrow(MonoObject* self) { return Animator(self).sizeGrow; }
void ParticleAnimator_set_sizeGrow(MonoObject* self, float value) { Animator(self).sizeGrow = value; }
float ParticleAnimator_get_damping(MonoObject* self) { return Animator(self).damping; }
void ParticleAnimator_set_damping(MonoObject* self, float value) { Animator(self).damping = value; }
MonoBoolean ParticleAnimator_get_autodestruct(MonoObject* self) { return Animator(self).autodestruct != 0; }
// The native member is a number and the getter reports every non-zero value as true, so reading a
// 2 and writing it back leaves a 1.
void ParticleAnimator_set_autodestruct(MonoObject* self, MonoBoolean value) { Animator(self).autodestruct = value ? 1 : 0; }

// Goes through a local array of native colours and then copies all keys in one block, which works
// only while the managed Color has the same layout as ColorRGBA.
MonoArray* ParticleAnimator_get_colorAnimation(MonoObject* self)
{
    ColorRGBA colors[ParticleAnimator::kColorKeys];
    Animator(self).GetColorAnimation(colors);
    MonoArray* array = NewManagedArray(GetScriptingManager().GetCommonClasses().color, ParticleAnimator::kColorKeys);
    std::memcpy(GetManagedArrayStart<ColorRGBA>(array), colors, sizeof(colors));
    return array;
}

void ParticleAnimator_set_colorAnimation(MonoObject* self, MonoArray* colors)
{
    // Comes before the length check, which reads the array; the code after both checks relies on a
    // raise not returning.
    if (!colors)
        RaiseNullException("(null)");
    // SetColorAnimation gets a bare pointer and no count, so a shorter array would be read past
    // its end. The message spells out 5 and has to change together with kColorKeys.
    if (GetManagedArrayLength(colors) != ParticleAnimator::kColorKeys)
        RaiseOrvunException(" Array needs to contain exactly 5 Colors for colorAnimation.");
    Animator(self).SetColorAnimation(GetManagedArrayStart<ColorRGBA>(colors));
}

// Reads and writes the renderer's member directly, with no clamping of the value.
#define RENDERER_FIELD(type, name)                                                                   \
    type ParticleRenderer_get_##name(MonoObject* self) { return Renderer(self).name; }               \
    void ParticleRenderer_set_##name(MonoObject* self, type value) { Renderer(self).name = value; }
RENDERER_FIELD(float, lengthScale)
RENDERER_FIELD(float, velocityScale)
RENDERER_FIELD(float, cameraVelocityScale)
RENDERER_FIELD(float, maxParticleSize)
#undef RENDERER_FIELD
int ParticleRenderer_get_particleRenderMode(MonoObject* self) { return Renderer(self).renderMode; }
void ParticleRenderer_set_particleRenderMode(MonoObject* self, int value) { Renderer(self).renderMode = value; }
int ParticleRenderer_get_uvAnimationXTile(MonoObject* self) { return Renderer(self).GetUVAnimationXTile(); }
void ParticleRenderer_set_uvAnimationXTile(MonoObject* self, int value) { Renderer(self).SetUVAnimationXTile(value); }
int ParticleRenderer_get_uvAnimationYTile(MonoObject* self) { return Renderer(self).GetUVAnimationYTile(); }
void ParticleRenderer_set_uvAnimationYTile(MonoObject* self, int value) { Renderer(self).SetUVAnimationYTile(value); }
float ParticleRenderer_get_uvAnimationCycles(MonoObject* self) { return Renderer(self).GetUVAnimationCycles(); }
void ParticleRenderer_set_uvAnimationCycles(MonoObject* self, float value)
{
    Renderer(self).SetUVAnimationCycles(value);
}

// Copies the tiles into a fresh managed array, so later edits to it do not reach the renderer. The
// block copy needs the managed Rect to have the layout of Rectf.
MonoArray* ParticleRenderer_get_uvTiles(MonoObject* self)
{
    const dynamic_array<Rectf>& tiles = Renderer(self).GetUVTiles();
    MonoArray* array = NewManagedArray(GetScriptingManager().GetCommonClasses().rect, tiles.size());
    // An empty list may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!tiles.empty())
        std::memcpy(GetManagedArrayStart<Rectf>(array), tiles.data(), tiles.size() * sizeof(Rectf));
    return array;
}

// Null raises an exception, while an empty array is accepted and passed on as a null pointer with
// a count of 0.
void ParticleRenderer_set_uvTiles(MonoObject* self, MonoArray* tiles)
{
    if (!tiles)
        RaiseNullException("(null)");
    ParticleRenderer& renderer = Renderer(self);
    const size_t count = GetManagedArrayLength(tiles);
    renderer.SetUVTiles(count ? GetManagedArrayStart<Rectf>(tiles) : nullptr, count);
}

// One token gives both names: EMITTER(get_emit) pairs OrvunEngine.ParticleEmitter::get_emit with
// ParticleEmitter_get_emit. Renaming a function therefore changes the managed name it answers to.
#define EMITTER(name) {"OrvunEngine.ParticleEmitter::" #name, BindingFunction(ParticleEmitter_##name)}
#define ANIMATOR(name) {"OrvunEngine.ParticleAnimator::" #name, BindingFunction(ParticleAnimator_##name)}
#define RENDERER(name) {"OrvunEngine.ParticleRenderer::" #name, BindingFunction(ParticleRenderer_##name)}
// The strings must match the managed declarations exactly. Functions generated by the macros above
// need lines of their own here, since defining one does not register it.
const InternalCallEntry kLegacyParticleBindings[] = {
    EMITTER(get_emit), EMITTER(set_emit),
    EMITTER(get_minSize), EMITTER(set_minSize),
    EMITTER(get_maxSize), EMITTER(set_maxSize),
    EMITTER(get_minEnergy), EMITTER(set_minEnergy),
    EMITTER(get_maxEnergy), EMITTER(set_maxEnergy),
    EMITTER(get_minEmission), EMITTER(set_minEmission),
    EMITTER(get_maxEmission), EMITTER(set_maxEmission),
    EMITTER(get_emitterVelocityScale), EMITTER(set_emitterVelocityScale),
    EMITTER(INTERNAL_get_worldVelocity), EMITTER(INTERNAL_set_worldVelocity),
    EMITTER(INTERNAL_get_localVelocity), EMITTER(INTERNAL_set_localVelocity),
    EMITTER(INTERNAL_get_rndVelocity), EMITTER(INTERNAL_set_rndVelocity),
    EMITTER(get_useWorldSpace), EMITTER(set_useWorldSpace),
    EMITTER(get_rndRotation), EMITTER(set_rndRotation),
    EMITTER(get_angularVelocity), EMITTER(set_angularVelocity),
    EMITTER(get_rndAngularVelocity), EMITTER(set_rndAngularVelocity),
    EMITTER(get_particles), EMITTER(set_particles),
    EMITTER(get_particleCount),
    EMITTER(INTERNAL_CALL_ClearParticles),
    EMITTER(Emit2), EMITTER(Emit3),
    EMITTER(Simulate),
    EMITTER(get_enabled), EMITTER(set_enabled),
    ANIMATOR(get_doesAnimateColor), ANIMATOR(set_doesAnimateColor),
    ANIMATOR(INTERNAL_get_worldRotationAxis), ANIMATOR(INTERNAL_set_worldRotationAxis),
    ANIMATOR(INTERNAL_get_localRotationAxis), ANIMATOR(INTERNAL_set_localRotationAxis),
    ANIMATOR(get_sizeGrow), ANIMATOR(set_sizeGrow),
    ANIMATOR(INTERNAL_get_rndForce), ANIMATOR(INTERNAL_set_rndForce),
    ANIMATOR(INTERNAL_get_force), ANIMATOR(INTERNAL_set_force),
    ANIMATOR(get_damping), ANIMATOR(set_damping),
    ANIMATOR(get_autodestruct), ANIMATOR(set_autodestruct),
    ANIMATOR(get_colorAnimation), ANIMATOR(set_colorAnimation),
    RENDERER(get_particleRenderMode), RENDERER(set_particleRenderMode),
    RENDERER(get_lengthScale), RENDERER(set_lengthScale),
    RENDERER(get_velocityScale), RENDERER(set_velocityScale),
    RENDERER(get_cameraVelocityScale), RENDERER(set_cameraVelocityScale),
    RENDERER(get_maxParticleSize), RENDERER(set_maxParticleSize),
    RENDERER(get_uvAnimationXTile), RENDERER(set_uvAnimationXTile),
    RENDERER(get_uvAnimationYTile), RENDERER(set_uvAnimationYTile),
    RENDERER(get_uvAnimationCycles), RENDERER(set_uvAnimationCycles),
    RENDERER(get_uvTiles), RENDERER(set_uvTiles),
};
#undef EMITTER
#undef ANIMATOR
#undef RENDERER
}  // namespace

BindingTable GetLegacyParticleBindings()
{
    return BindingTable{kLegacyParticleBindings, std::size(kLegacyParticleBindings)};
}

// Registers the same table that GetLegacyParticleBindings exposes, so a new entry reaches both.
void RegisterLegacyParticleBindings()
{
    AddInternalCalls(kLegacyParticleBindings, std::size(kLegacyParticleBindings));
}
