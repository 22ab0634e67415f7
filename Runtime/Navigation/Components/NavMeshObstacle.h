#pragma once
// The behaviour marking an object agents must keep clear of. Without carving it is a cylinder in
// the crowd that agents steer around; with carving it cuts its box, grown by the agents' size, out
// of the tiles it touches, and paths go round the hole. It is re-carved when it moves farther than
// its threshold, when it turns, or when its registration changes. Main thread only.

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"

class Transform;

// The box carved: the object's local-to-world matrix and the box's half-size in its space.
struct CarveShape
{
    Matrix4x4f matrix;
    Vector3f halfSize;
};

class NavMeshObstacle : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::NavMeshObstacle;
    // Carve flags.
    static constexpr int kMoved = 1;
    static constexpr int kForceCarve = 2;
    static constexpr uint32_t kSupportsVelocityChange = 32;

    explicit NavMeshObstacle(MemoryLabel label);
    ~NavMeshObstacle() override;

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    // Radius and height from the object's local bounds when it has them.
    void Reset() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    uint32_t GetSupportedMessageMask() const override { return kSupportsVelocityChange; }
    DECLARE_OBJECT_SERIALIZE(NavMeshObstacle)
    static void InitializeClass();

    void SetCarving(bool carve);
    void SetMoveThreshold(float threshold) { m_MoveThreshold = threshold; }
    void SetRadius(float radius);
    void SetHeight(float height);
    // A velocity that is not finite is refused with an error.
    void SetVelocity(const Vector3f& velocity);
    void OnTransformChanged(int mask);

    // For the navigation manager and the carver.
    void AddToCrowd();
    void ReleaseCrowdObstacle();
    // A mesh was bound: into the carver when carving, else back into the crowd; carved anew.
    void OnMeshBound();
    CarveShape BuildCarveShape() const;
    Vector3f GetCarvePosition() const;
    void MarkCarved(const Vector3f& position);
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    int GetCarvingIndex() const { return m_CarvingIndex; }
    void SetCarvingIndex(int index) { m_CarvingIndex = index; }

    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    float GetMoveThreshold() const { return m_MoveThreshold; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    bool GetCarving() const { return m_Carve != 0; }
    int GetCarveFlags() const { return m_CarveFlags; }
    const Vector3f& GetLastCarvedPosition() const { return m_LastCarvedPosition; }
    int GetCrowdHandle() const { return m_CrowdHandle; }
    float GetScaledRadius() const;
    float GetScaledHeight() const;

private:
    Transform* GetOwnTransform() const;
    void UpdateCarveRegistration();
    void RefreshCrowdObstacle();

    int m_ManagerIndex = -1;
    int m_CrowdHandle = -1;
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    Vector3f m_Velocity;
    float m_MoveThreshold = 0.0f;
    Vector3f m_LastCarvedPosition;
    int m_CarveFlags = kForceCarve;
    int m_CarvingIndex = -1;
    UInt8 m_Carve = 0;
};
