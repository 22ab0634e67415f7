#include "Runtime/Particles/ParticleSystem.h"

#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().OnMeshDeleted();
}
void OnMeshModified(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().BuildMeshCache();
}
}  // namespace

ParticleSystem::ParticleSystem(MemoryLabel label) : Component(label) {}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDeleteMessage, &OnMeshDeleted, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshMessage, &OnMeshModified, 0);
}

template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    m_Settings.Transfer(transfer);
    m_Settings.CheckConsistency();
    // The play state is run-time only and stores nothing.
    transfer.Transfer(m_InitialModule, "InitialModule");
    m_InitialModule.CheckConsistency();
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    m_ShapeModule.CheckConsistency();
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    m_EmissionModule.CheckConsistency(GetName(), GetInstanceID());
    // A freshly read system must not be culled before its first restart.
    if (transfer.IsReading())
        m_State.proceduralInvalid = true;
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

void ParticleSystem::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    m_InitialModule.ResetSeed(m_Settings);
    m_ShapeModule.OnLoaded(*this, m_Settings);
}
