// The internal calls of OrvunEngine.ParticleSystem and OrvunEngine.ParticleSystemRenderer. Every
// ParticleSystem call but the collision-event ones waits for the particle jobs first; the renderer
// calls touch only the renderer's settings and never wait. Particle and event records are copied
// field by field at the offsets Mono gives their fields.

#include "Runtime/Particles/Bindings/ParticleSystemBindings.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
// Where the fields of a managed record lie in its unboxed value.
class RecordLayout
{
public:
    // The order of names fixes the index by which Read and Write later find a field. klass has to
    // be the record's own class, not that of an array of records.
    RecordLayout(MonoClass* klass, const char* const* names, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            MonoClassField* field = mono_class_get_field_from_name(klass, names[i]);
            // Mono's offset includes the header of a boxed object, which a record inside an array
            // lacks, so it is taken off.
            m_Offsets.push_back(field ? mono_field_get_offset(field) - sizeof(MonoObject) : 0);
        }
    }
    // T decides how many bytes are copied, so the native member must have the size of the managed
    // field. field is the position in the constructor's names and is not range-checked.
    template <class T>
    void Read(const char* record, size_t field, T& value) const
    {
        std::memcpy(&value, record + m_Offsets[field], sizeof(T));
    }
    // Touches only the bytes of this one field. SetParticles and Internal_Emit use that to write
    // back the lifetime alone.
    template <class T>
    void Write(char* record, size_t field, const T& value) const
    {
        std::memcpy(record + m_Offsets[field], &value, sizeof(T));
    }

private:
    // One byte offset per name, in the order the names were given.
    std::vector<size_t> m_Offsets;
};

// Indexes kParticleFields and so the offsets of a particle RecordLayout. A new field needs an
// entry at the same place in both and a visit in ForEachParticleField, and kParticleFieldCount has
// to stay last.
enum ParticleField
{
    kPosition, kVelocity, kAnimatedVelocity, kAxisOfRotation, kRotation, kAngularVelocity, kSize, kColor,
    kRandomSeed, kLifetime, kStartLifetime, kEmitAccumulator0, kEmitAccumulator1, kParticleFieldCount
};
const char* const kParticleFields[] = {"m_Position", "m_Velocity", "m_AnimatedVelocity", "m_AxisOfRotation",
                                       "m_Rotation", "m_AngularVelocity", "m_Size", "m_Color", "m_RandomSeed",
                                       "m_Lifetime", "m_StartLifetime", "m_EmitAccumulator0", "m_EmitAccumulator1"};
// Compares only the counts, so two names swapped against the enum would still compile.
static_assert(std::size(kParticleFields) == kParticleFieldCount, "one name per particle field");
// GetCollisionEvents addresses these by the plain numbers 0 to 3, in this order.
const char* const kEventFields[] = {"m_Intersection", "m_Normal", "m_Velocity", "m_ColliderInstanceID"};

// Every field of the record with its managed field's index, in the record's order.
template <class Record, class Visit>
void ForEachParticleField(Record& r, Visit visit)
{
    visit(kPosition, r.position);
    visit(kVelocity, r.velocity);
    visit(kAnimatedVelocity, r.animatedVelocity);
    visit(kAxisOfRotation, r.axisOfRotation);
    visit(kRotation, r.rotation);
    // The two sides use different names here: the managed m_AngularVelocity is the native
    // rotationalSpeed.
    visit(kAngularVelocity, r.rotationalSpeed);
    visit(kSize, r.size);
    visit(kColor, r.color);
    visit(kRandomSeed, r.randomSeed);
    visit(kLifetime, r.lifetime);
    visit(kStartLifetime, r.startLifetime);
    // The native two-element array is spread over two separate managed fields.
    visit(kEmitAccumulator0, r.emitAccumulator[0]);
    visit(kEmitAccumulator1, r.emitAccumulator[1]);
}

// The generic lambda takes each member's own type, so Read copies the right number of bytes for
// vectors, colours and integers alike.
void ReadParticle(const RecordLayout& layout, const char* from, ParticleRecord& r)
{
    ForEachParticleField(r, [&](size_t field, auto& value) { layout.Read(from, field, value); });
}

// Record is deduced as const here, so one list of fields serves both directions and reading and
// writing cannot disagree about it.
void WriteParticle(const RecordLayout& layout, char* to, const ParticleRecord& r)
{
    ForEachParticleField(r, [&](size_t field, const auto& value) { layout.Write(to, field, value); });
}

// A null array counts as empty, which lets callers settle null and zero length with one test.
size_t LengthOf(MonoArray* array) { return array ? mono_array_length(array) : 0; }

// Element i of an array of value types, and the layout of its class.
char* ElementOf(MonoArray* array, size_t i)
{
    // The stride comes from the array's own class, so it fits the struct the elements really are.
    // The address is computed without a bounds check, so i must be below the array's length.
    const int size = mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
    return mono_array_addr_with_size(array, size, i);
}
// Needs a non-null array, so callers establish a length above zero first. Each call looks up all
// the names again, which is why it is made once ahead of a loop.
RecordLayout ParticleLayoutOf(MonoArray* array)
{
    MonoClass* element = mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
    return RecordLayout(element, kParticleFields, kParticleFieldCount);
}

// The system behind self once the jobs are done: converted, synced, converted again, since a job's
// end may have destroyed it.
ParticleSystem& Synced(MonoObject* self)
{
    // The result is dropped because a pointer taken before the wait could dangle after it.
    ManagedObjectToNative<ParticleSystem>(self);
    ParticleSystem::SyncJobs();
    return *ManagedObjectToNative<ParticleSystem>(self);
}
ParticleSystemRenderer& Renderer(MonoObject* self) { return *ManagedObjectToNative<ParticleSystemRenderer>(self); }

// Turns an instance ID, such as the collider ID in a collision event, back into a managed object.
// An ID of 0, an ID that resolves to nothing and an object of another class all give null.
MonoObject* ParticleSystem_InstanceIDToCollider(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = PPtr<Object>(instanceID).Resolve();
    // Only a collider is handed back as one.
    if (!object || !object->IsDerivedFrom(ClassID::Collider))
        return nullptr;
    return NativeObjectToManaged(object);
}

float ParticleSystem_get_startDelay(MonoObject* self) { return Synced(self).GetSettings().startDelay; }
void ParticleSystem_set_startDelay(MonoObject* self, float value) { Synced(self).GetSettings().startDelay = value; }
MonoBoolean ParticleSystem_get_isPlaying(MonoObject* self) { return Synced(self).GetPlayState().playing; }
// Playing, stopped and paused exclude one another. While playing is set, the stopped flag is
// ignored; once it is clear, the flag tells stopped (true) from paused (false).
MonoBoolean ParticleSystem_get_isStopped(MonoObject* self)
{
    const ParticleSystemPlayState& state = Synced(self).GetPlayState();
    return !state.playing && state.stopped;
}
MonoBoolean ParticleSystem_get_isPaused(MonoObject* self)
{
    const ParticleSystemPlayState& state = Synced(self).GetPlayState();
    return !state.playing && !state.stopped;
}
MonoBoolean ParticleSystem_get_loop(MonoObject* self) { return Synced(self).GetSettings().looping; }
void ParticleSystem_set_loop(MonoObject* self, MonoBoolean value) { Synced(self).GetSettings().looping = value != 0; }
MonoBoolean ParticleSystem_get_playOnAwake(MonoObject* self) { return Synced(self).GetSettings().playOnAwake; }
void ParticleSystem_set_playOnAwake(MonoObject* self, MonoBoolean value)
{
    Synced(self).GetSettings().playOnAwake = value != 0;
}
float ParticleSystem_get_time(MonoObject* self) { return Synced(self).GetTime(); }
// A time that is no number is refused with an error, as natively.
void ParticleSystem_set_time(MonoObject* self, float value) { Synced(self).SetTime(value); }
// Read-only from the managed side, as the table below has no setter for it.
float ParticleSystem_get_duration(MonoObject* self) { return Synced(self).GetSettings().lengthInSec; }
float ParticleSystem_get_playbackSpeed(MonoObject* self) { return Synced(self).GetSettings().speed; }
void ParticleSystem_set_playbackSpeed(MonoObject* self, float value) { Synced(self).GetSettings().speed = value; }
int ParticleSystem_get_particleCount(MonoObject* self) { return int(Synced(self).GetParticles().array_size()); }
int ParticleSystem_get_safeCollisionEventSize(MonoObject* self)
{
    return ManagedObjectToNative<ParticleSystem>(self)->GetSafeCollisionEventSize();
}
MonoBoolean ParticleSystem_get_enableEmission(MonoObject* self) { return Synced(self).GetEmissionModule().enabled; }
// Goes through a method of the system instead of writing the module's enabled flag that the getter
// reads.
void ParticleSystem_set_enableEmission(MonoObject* self, MonoBoolean value)
{
    Synced(self).SetEnableEmission(value != 0);
}
// Gives the scalar part of the rate alone; the start speed, size, rotation and lifetime getters do
// the same with their values.
float ParticleSystem_get_emissionRate(MonoObject* self) { return Synced(self).GetEmissionModule().GetData().rate.scalar; }
void ParticleSystem_set_emissionRate(MonoObject* self, float value) { Synced(self).SetEmissionRate(value); }
float ParticleSystem_get_startSpeed(MonoObject* self) { return Synced(self).GetInitialModule().startSpeed.scalar; }
void ParticleSystem_set_startSpeed(MonoObject* self, float value) { Synced(self).SetStartSpeed(value); }
float ParticleSystem_get_startSize(MonoObject* self) { return Synced(self).GetInitialModule().startSize.scalar; }
void ParticleSystem_set_startSize(MonoObject* self, float value) { Synced(self).SetStartSize(value); }
void ParticleSystem_INTERNAL_get_startColor(MonoObject* self, ColorRGBA* value)
{
    // Start colours are kept as bytes, so each channel comes back as a multiple of 1/255: a stored
    // 51 reads as 0.2. A float set by the caller may therefore return slightly changed.
    const ColorRGBABytes c = Synced(self).GetInitialModule().startColor.maxColor;
    *value = ColorRGBA(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}
void ParticleSystem_INTERNAL_set_startColor(MonoObject* self, const ColorRGBA* value)
{
    // Only maxColor is written, the same member the getter reads; the rest of startColor stays as
    // it was.
    Synced(self).GetInitialModule().startColor.maxColor = ColorRGBABytes::FromFloats(value->r, value->g, value->b, value->a);
}
float ParticleSystem_get_startRotation(MonoObject* self)
{
    return Synced(self).GetInitialModule().startRotation.scalar;
}
void ParticleSystem_set_startRotation(MonoObject* self, float value) { Synced(self).SetStartRotation(value); }
float ParticleSystem_get_startLifetime(MonoObject* self)
{
    return Synced(self).GetInitialModule().startLifetime.scalar;
}
void ParticleSystem_set_startLifetime(MonoObject* self, float value) { Synced(self).SetStartLifetime(value); }
float ParticleSystem_get_gravityModifier(MonoObject* self) { return Synced(self).GetInitialModule().gravityModifier; }
void ParticleSystem_set_gravityModifier(MonoObject* self, float value) { Synced(self).SetGravityModifier(value); }
int ParticleSystem_get_maxParticles(MonoObject* self) { return Synced(self).GetMaxParticles(); }
void ParticleSystem_set_maxParticles(MonoObject* self, int value) { Synced(self).SetMaxParticles(value); }
int ParticleSystem_get_simulationSpace(MonoObject* self) { return Synced(self).GetSimulationSpace(); }
void ParticleSystem_set_simulationSpace(MonoObject* self, int value) { Synced(self).SetSimulationSpace(value); }
uint32_t ParticleSystem_get_randomSeed(MonoObject* self) { return Synced(self).GetSettings().randomSeed; }
void ParticleSystem_set_randomSeed(MonoObject* self, uint32_t value) { Synced(self).GetSettings().randomSeed = value; }

void ParticleSystem_SetParticles(MonoObject* self, MonoArray* particles, int size)
{
    ParticleSystem& system = Synced(self);
    const size_t length = LengthOf(particles);
    // A negative size or one beyond the array means the whole array. With 10 elements, -1 and 50
    // both give 10, and 4 gives 4; a null array gives 0.
    const size_t n = size < 0 || size_t(size) > length ? length : size_t(size);
    std::vector<ParticleRecord> records(n);
    if (n > 0)
    {
        // Built only when there is an element to read, as a null array has no class to ask.
        const RecordLayout layout = ParticleLayoutOf(particles);
        for (size_t i = 0; i < n; ++i)
        {
            char* element = ElementOf(particles, i);
            ReadParticle(layout, element, records[i]);
            // The caller's array shows the clamped lifetime.
            records[i].lifetime = std::min(records[i].lifetime, records[i].startLifetime);
            // No other field of the managed element is written. A lifetime of 7 with a start
            // lifetime of 5 becomes 5 both in the record and in the array.
            layout.Write(element, kLifetime, records[i].lifetime);
        }
    }
    // Also called when n is 0, so a null or empty array still reaches the system, as a count of
    // zero.
    system.SetParticles(records.data(), int(n));
}

int ParticleSystem_GetParticles(MonoObject* self, MonoArray* particles)
{
    ParticleSystem& system = Synced(self);
    // The caller's array sets the limit: with 100 live particles and room for 40, at most 40 are
    // copied. In a larger array the elements past the live count stay as they are.
    const size_t count = std::min(system.GetParticles().array_size(), LengthOf(particles));
    if (count == 0)
        return 0;
    const RecordLayout layout = ParticleLayoutOf(particles);
    // Read first, so that a field the system lacks keeps what the caller had.
    std::vector<ParticleRecord> records(count);
    for (size_t i = 0; i < count; ++i)
        ReadParticle(layout, ElementOf(particles, i), records[i]);
    // This may be fewer than asked for, so only that many elements are written back, and the
    // caller gets this number.
    const int copied = system.GetParticles(records.data(), int(count));
    for (int i = 0; i < copied; ++i)
        WriteParticle(layout, ElementOf(particles, size_t(i)), records[size_t(i)]);
    return copied;
}

// Picks out the events that belong to one game object, by its instance ID, and returns how many
// were written into the caller's array.
int ParticleSystem_GetCollisionEvents(MonoObject* self, MonoObject* gameObject, MonoArray* collisionEvents)
{
    const ParticleSystem& system = *ManagedObjectToNative<ParticleSystem>(self);
    const Orvun::GameObject& owner = *ManagedObjectToNative<Orvun::GameObject>(gameObject);
    const size_t capacity = LengthOf(collisionEvents);
    // Settles null and empty arrays before the array's class is asked for below.
    if (capacity == 0)
        return 0;
    // Sized to the caller's array, which bounds what the system may copy; managed elements after
    // the last copied event stay untouched.
    std::vector<ParticleCollisionEvent> events(capacity);
    const int copied = system.GetCollisionEvents(owner.GetInstanceID(), events.data(), int(capacity));
    MonoClass* element =
        mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(collisionEvents)));
    const RecordLayout layout(element, kEventFields, std::size(kEventFields));
    for (int i = 0; i < copied; ++i)
    {
        char* to = ElementOf(collisionEvents, size_t(i));
        const ParticleCollisionEvent& event = events[size_t(i)];
        // The numbers are positions in kEventFields and have to change along with it.
        layout.Write(to, 0, event.intersection);
        layout.Write(to, 1, event.normal);
        layout.Write(to, 2, event.velocity);
        layout.Write(to, 3, event.colliderInstanceID);
    }
    return copied;
}

void ParticleSystem_Internal_Simulate(MonoObject* self, float t, MonoBoolean restart)
{
    Synced(self).Simulate(t, restart != 0);
}
void ParticleSystem_Internal_Play(MonoObject* self) { Synced(self).Play(true); }
void ParticleSystem_Internal_Stop(MonoObject* self) { Synced(self).Stop(); }
void ParticleSystem_Internal_Pause(MonoObject* self) { Synced(self).Pause(); }
void ParticleSystem_Internal_Clear(MonoObject* self) { Synced(self).Clear(true); }
MonoBoolean ParticleSystem_Internal_IsAlive(MonoObject* self) { return Synced(self).IsAlive(); }
void ParticleSystem_INTERNAL_CALL_Emit(MonoObject* self, int count) { Synced(self).Emit(count); }

// The caller's record holds the clamped lifetime afterwards.
void ParticleSystem_Internal_Emit(MonoObject* self, char* particle)
{
    // Waiting comes first, since emitting changes particle data that a running job could be using.
    ParticleSystem& system = Synced(self);
    // The nested record class lives in the system's own assembly.
    MonoClass* klass =
        mono_class_from_name(mono_class_get_image(mono_object_get_class(self)), "OrvunEngine", "ParticleSystem/Particle");
    // Without the class there are no offsets, so nothing is emitted and the caller's record stays
    // unchanged.
    if (!klass)
        return;
    // particle is a bare pointer that carries no type, so the layout comes from a class found by
    // name, where the array calls can ask the array itself.
    const RecordLayout layout(klass, kParticleFields, kParticleFieldCount);
    ParticleRecord record;
    ReadParticle(layout, particle, record);
    // The same clamp as in SetParticles, done before both the write-back and the emission, so the
    // caller and the system hold the same lifetime.
    record.lifetime = std::min(record.lifetime, record.startLifetime);
    layout.Write(particle, kLifetime, record.lifetime);
    system.EmitParticle(record);
}

int ParticleSystemRenderer_get_renderMode(MonoObject* self) { return Renderer(self).GetRenderMode(); }
// The mode crosses as a plain integer and is handed to the renderer without a range check at this
// point.
void ParticleSystemRenderer_set_renderMode(MonoObject* self, int value) { Renderer(self).SetRenderMode(value); }
float ParticleSystemRenderer_get_lengthScale(MonoObject* self) { return Renderer(self).GetLengthScale(); }
void ParticleSystemRenderer_set_lengthScale(MonoObject* self, float value) { Renderer(self).SetLengthScale(value); }
float ParticleSystemRenderer_get_velocityScale(MonoObject* self) { return Renderer(self).GetVelocityScale(); }
void ParticleSystemRenderer_set_velocityScale(MonoObject* self, float value)
{
    Renderer(self).SetVelocityScale(value);
}
float ParticleSystemRenderer_get_cameraVelocityScale(MonoObject* self)
{
    return Renderer(self).GetCameraVelocityScale();
}
void ParticleSystemRenderer_set_cameraVelocityScale(MonoObject* self, float value)
{
    Renderer(self).SetCameraVelocityScale(value);
}
float ParticleSystemRenderer_get_maxParticleSize(MonoObject* self) { return Renderer(self).GetMaxParticleSize(); }
void ParticleSystemRenderer_set_maxParticleSize(MonoObject* self, float value)
{
    Renderer(self).SetMaxParticleSize(value);
}
// This call and its setter reach mesh slot 0 only.
MonoObject* ParticleSystemRenderer_get_mesh(MonoObject* self)
{
    return NativeObjectToManaged(Renderer(self).GetMesh(0).Get());
}
// The wrapper's instance ID is stored as it is; the renderer resolves it when it caches its meshes.
void ParticleSystemRenderer_set_mesh(MonoObject* self, MonoObject* mesh)
{
    // A null mesh becomes instance ID 0, the reference to no object, so the managed side can clear
    // the slot.
    Renderer(self).SetMesh(0, PPtr<Mesh>(mesh ? GetManagedInstanceID(mesh) : 0));
}

// One token gives both names: SYSTEM(get_time) pairs OrvunEngine.ParticleSystem::get_time with
// ParticleSystem_get_time, so the functions above have to be named after their managed
// counterparts.
#define SYSTEM(name) {"OrvunEngine.ParticleSystem::" #name, BindingFunction(ParticleSystem_##name)}
#define RENDERER(name) {"OrvunEngine.ParticleSystemRenderer::" #name, BindingFunction(ParticleSystemRenderer_##name)}
// A managed call finds its function by the string, so a misspelt or absent line shows up only when
// that call is made, not when this is built.
const InternalCallEntry kParticleSystemBindings[] = {
    SYSTEM(InstanceIDToCollider),
    SYSTEM(get_startDelay),
    SYSTEM(set_startDelay),
    SYSTEM(get_isPlaying),
    SYSTEM(get_isStopped),
    SYSTEM(get_isPaused),
    SYSTEM(get_loop),
    SYSTEM(set_loop),
    SYSTEM(get_playOnAwake),
    SYSTEM(set_playOnAwake),
    SYSTEM(get_time),
    SYSTEM(set_time),
    SYSTEM(get_duration),
    SYSTEM(get_playbackSpeed),
    SYSTEM(set_playbackSpeed),
    SYSTEM(get_particleCount),
    SYSTEM(get_safeCollisionEventSize),
    SYSTEM(get_enableEmission),
    SYSTEM(set_enableEmission),
    SYSTEM(get_emissionRate),
    SYSTEM(set_emissionRate),
    SYSTEM(get_startSpeed),
    SYSTEM(set_startSpeed),
    SYSTEM(get_startSize),
    SYSTEM(set_startSize),
    SYSTEM(INTERNAL_get_startColor),
    SYSTEM(INTERNAL_set_startColor),
    SYSTEM(get_startRotation),
    SYSTEM(set_startRotation),
    SYSTEM(get_startLifetime),
    SYSTEM(set_startLifetime),
    SYSTEM(get_gravityModifier),
    SYSTEM(set_gravityModifier),
    SYSTEM(get_maxParticles),
    SYSTEM(set_maxParticles),
    SYSTEM(get_simulationSpace),
    SYSTEM(set_simulationSpace),
    SYSTEM(get_randomSeed),
    SYSTEM(set_randomSeed),
    SYSTEM(SetParticles),
    SYSTEM(GetParticles),
    SYSTEM(GetCollisionEvents),
    SYSTEM(Internal_Simulate),
    SYSTEM(Internal_Play),
    SYSTEM(Internal_Stop),
    SYSTEM(Internal_Pause),
    SYSTEM(Internal_Clear),
    SYSTEM(Internal_IsAlive),
    SYSTEM(INTERNAL_CALL_Emit),
    SYSTEM(Internal_Emit),
    RENDERER(get_renderMode),
    RENDERER(set_renderMode),
    RENDERER(get_lengthScale),
    RENDERER(set_lengthScale),
    RENDERER(get_velocityScale),
    RENDERER(set_velocityScale),
    RENDERER(get_cameraVelocityScale),
    RENDERER(set_cameraVelocityScale),
    RENDERER(get_maxParticleSize),
    RENDERER(set_maxParticleSize),
    RENDERER(get_mesh),
    RENDERER(set_mesh),
};
#undef SYSTEM
#undef RENDERER
}  // namespace

// The table has static storage, so the result stays usable for as long as the program runs.
BindingTable GetParticleSystemBindings() { return BindingTable{kParticleSystemBindings, std::size(kParticleSystemBindings)}; }

// Has to run before the first managed call into these classes, because Mono looks an internal call
// up by name when it is first needed.
void RegisterParticleSystemBindings()
{
    AddInternalCalls(kParticleSystemBindings, std::size(kParticleSystemBindings));
}
