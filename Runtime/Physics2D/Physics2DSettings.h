#pragma once
// The global manager of 2D physics settings: gravity, solver iterations, the default surface
// material, whether queries see triggers, and the 32 x 32 layer collision matrix (kept symmetric by
// its only writer, IgnoreLayerCollision). Its class set-up makes and ends the process's 2D world.
// Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Objects/PPtr.h"

class PhysicsMaterial2D;

class Physics2DSettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::Physics2DSettings;
    static constexpr int kLayerCount = 32;

    explicit Physics2DSettings(MemoryLabel label);

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(Physics2DSettings)
    // The process's 2D world begins and ends with the class.
    static void InitializeClass();
    static void CleanupClass();

    const Vector2f& GetGravity() const { return m_Gravity; }
    // Into the world; a gravity other than (0, 0) wakes the sleeping dynamic bodies that feel it.
    // A gravity that is not finite is refused with an error.
    void SetGravity(const Vector2f& gravity);
    int GetVelocityIterations() const { return m_VelocityIterations; }
    void SetVelocityIterations(int iterations);
    int GetPositionIterations() const { return m_PositionIterations; }
    void SetPositionIterations(int iterations);
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool hit) { m_RaycastsHitTriggers = hit; }
    const PPtr<PhysicsMaterial2D>& GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(const PPtr<PhysicsMaterial2D>& material) { m_DefaultMaterial = material; }
    // Layers 0..31, else an error and nothing changes (the getter answers false).
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

private:
    void BringMatrixToLayerCount();

    Vector2f m_Gravity;
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int m_VelocityIterations = 8;
    int m_PositionIterations = 3;
    bool m_RaycastsHitTriggers = true;
    std::vector<uint32_t> m_LayerCollisionMatrix;
};

// The manager of slot 16; callers may assume it exists once the managers are loaded.
Physics2DSettings& GetPhysics2DSettings();
Physics2DSettings* GetPhysics2DSettingsIfExists();
