/*
 * Keeps a rigid body under constant push: while the behaviour is registered with the fixed-step
 * manager, FixedUpdate hands the four stored vectors to the body on the same game object. The
 * setters only store, so a new value takes effect at the next step.
 */
#include "Runtime/Physics/ConstantForce.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Physics/Rigidbody.h"

ConstantForce::ConstantForce(MemoryLabel label) : Super(label) {}

// Unlinks the list node, so the manager's list does not keep an entry for a destroyed behaviour.
ConstantForce::~ConstantForce() { m_FixedUpdateNode.RemoveFromList(); }

void ConstantForce::ResetDefaults()
{
    Super::ResetDefaults();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f();
}

template <class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force", kMetaFlagVectorValueType);
    transfer.Transfer(m_RelativeForce, "m_RelativeForce", kMetaFlagVectorValueType);
    transfer.Transfer(m_Torque, "m_Torque", kMetaFlagVectorValueType);
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque", kMetaFlagVectorValueType);
}

IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

void ConstantForce::FixedUpdate()
{
    Orvun::GameObject* gameObject = GetGameObject();
    // The body is looked up again on each step, so no pointer to a removed component is kept.
    Rigidbody* body = gameObject ? static_cast<Rigidbody*>(gameObject->GetComponent(ClassID::Rigidbody)) : nullptr;
    if (!body)
    {
        ErrorStringObject("ConstantForce requires a Rigidbody component, but non is present.", GetInstanceID());
        return;
    }
    body->AddForce(m_Force, 0);
    body->AddRelativeForce(m_RelativeForce, 0);
    body->AddTorque(m_Torque, 0);
    body->AddRelativeTorque(m_RelativeTorque, 0);
}

void ConstantForce::RegisterWithManager() { GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, -1); }

void ConstantForce::UnregisterFromManager() { GetFixedBehaviourManager()->RemoveBehaviour(m_FixedUpdateNode); }
