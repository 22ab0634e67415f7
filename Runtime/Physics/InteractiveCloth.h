#pragma once
// A free piece of cloth made from a mesh, simulated in world space in the physics scene with the
// rigid bodies: it collides with colliders, hangs from the colliders it is attached to, tears when
// stretched too far, is inflated by pressure and takes forces. Drawn by a ClothRenderer on the same
// game object; the shared machinery is the cloth base.

#include <vector>

#include "Runtime/Physics/Cloth.h"

class Collider;

struct ClothAttachment
{
    DECLARE_SERIALIZE(ClothAttachment)
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;
};

class InteractiveCloth : public Cloth
{
public:
    typedef Cloth Super;
    static constexpr int kClassID = ClassID::InteractiveCloth;

    explicit InteractiveCloth(MemoryLabel label);
    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(InteractiveCloth)

    void FixedUpdate() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    void SyncTornVertices() override;
    void PauseSimulation() override;
    void ResumeSimulation() override;
    void Create() override;

    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    // Another mesh than the last creation's re-creates the kit cloth at once.
    void SetMesh(int meshInstanceID);
    float GetFriction() const { return m_Friction; }
    void SetFriction(float value);
    float GetDensity() const { return m_Density; }
    void SetDensity(float value);
    float GetPressure() const { return m_Pressure; }
    void SetPressure(float value);
    float GetCollisionResponse() const { return m_CollisionResponse; }
    void SetCollisionResponse(float value);
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    void SetAttachmentTearFactor(float value);
    float GetAttachmentResponse() const { return m_AttachmentResponse; }
    void SetAttachmentResponse(float value);
    float GetTearFactor() const { return m_TearFactor; }
    void SetTearFactor(float value);
    bool IsTorn() const { return m_Torn; }
    const std::vector<ClothAttachment>& GetAttachedColliders() const { return m_AttachedColliders; }
    void SetAttachedColliders(const std::vector<ClothAttachment>& attachments) { m_AttachedColliders = attachments; }

    // Script attachments last until the next creation; the stored ones are made at each.
    void AttachToCollider(Collider* collider, bool tearable, bool twoWay);
    void DetachFromCollider(Collider* collider);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, float radius, int mode);
    void CheckTorn();

private:
    float m_Friction;
    float m_Density;
    float m_Pressure;
    float m_CollisionResponse;
    float m_AttachmentTearFactor;
    float m_AttachmentResponse;
    float m_TearFactor;
    std::vector<ClothAttachment> m_AttachedColliders;
    bool m_Torn = false;
    int m_CreationMesh = 0;
};
