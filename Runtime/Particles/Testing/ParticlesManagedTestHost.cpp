// The managed test runner's program for the particle system and legacy particle classes: the player's and the
// particles module's bindings (the module's own connection, as the player makes it) over a time
// manager that moves 1/60 s a frame, with a native that runs the frame's particle update (collisions
// with colliders are tested on the physics runner).

#include <mono/metadata/class.h>
#include <mono/metadata/reflection.h>

#include <iterator>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Particles/Bindings/ParticleSystemBindings.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemScheduler.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/Testing/FrameClockedManagers.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Frames of the player's particle entries: the time moves on by 1/60 s, then begin, the legacy
// emitters and end.
void ParticlesNatives_RunFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        GetTimeManager().Update();
        ParticleSystemsBeginUpdate(nullptr);
        ParticleEmitter::UpdateAllEmitters();
        ParticleSystemsEndUpdate();
    }
}

// The unboxed sizes of the particle and collision-event records as Mono lays them out.
int ParticlesNatives_RecordSize(MonoReflectionType* type)
{
    return mono_class_value_size(mono_class_from_mono_type(mono_reflection_type_get_type(type)), nullptr);
}

MonoArray* ParticlesNatives_RegisteredNames() { return BindingTableNames({GetParticleSystemBindings()}); }

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.ParticlesNatives::RunFrames", BindingFunction(ParticlesNatives_RunFrames)},
    {"OrvunEngineTests.ParticlesNatives::RegisteredNames", BindingFunction(ParticlesNatives_RegisteredNames)},
    {"OrvunEngineTests.ParticlesNatives::RecordSize", BindingFunction(ParticlesNatives_RecordSize)},
};

void AddBindings()
{
    ConnectPlayer();
    ConnectParticles();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void AnnounceClasses() { AnnouncePlayerClasses(); }

void StartManagers() { StartFrameClockedManagers(); }
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnounceClasses;
    host.startManagers = &StartManagers;
    return RunManagedTests(argc, argv, host);
}
