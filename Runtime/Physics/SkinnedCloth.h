#pragma once
// Cloth that follows a skinned mesh: the component on a SkinnedMeshRenderer's game object. Each
// frame the renderer skins its mesh into world space and hands the vertices over; every simulated
// vertex is then kept within its coefficient's max distance of its skinned place. The kit cloth
// lives in one of the physics manager's cloth scenes, stepped by the cloth jobs, which write the
// results back into the renderer's skinned vertices turned by the inverse root bone rotation, the
// space the renderer draws them in. The root bone's motion reaches the cloth as inertia; switching
// the component on and off fades it in and out.
//
// Main thread, but for WriteBackSkinnedVertices, which runs in the cloth job of its scene.

#include <vector>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Physics/Cloth.h"

class SkinnedMeshRenderer;

struct ClothConstrainCoefficients
{
    DECLARE_SERIALIZE(ClothConstrainCoefficients)
    float maxDistance = 0.05f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.5f;
    float collisionSphereDistance = 0.0f;
};
static_assert(sizeof(ClothConstrainCoefficients) == 16, "the kit and scripts read 16-byte entries");

class SkinnedCloth : public Cloth
{
public:
    typedef Cloth Super;
    static constexpr int kClassID = ClassID::SkinnedCloth;

    explicit SkinnedCloth(MemoryLabel label);
    ~SkinnedCloth() override;
    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(SkinnedCloth)

    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    void Create() override;
    void ReleaseCloth() override;

    // The stored coefficients, one per simulation vertex, to the kit with max distance x fade.
    void ApplyCoefficients();
    // As many entries as are stored.
    void SetCoefficients(const ClothConstrainCoefficients* coefficients);
    const std::vector<ClothConstrainCoefficients>& GetCoefficients() const { return m_Coefficients; }
    // A negative or NaN time completes the fade at once.
    void SetEnabledFading(bool enabled, float time);
    void TakeSkinnedVertices(void* positions, void* normals, void* tangents, int stride);
    void WriteBackSkinnedVertices();

    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    void SetWorldVelocityScale(float value) { m_WorldVelocityScale = value; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetWorldAccelerationScale(float value) { m_WorldAccelerationScale = value; }
    float GetFade() const { return m_Fade; }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeTime() const { return m_FadeTime; }

private:
    SkinnedMeshRenderer* GetRenderer() const;
    Vector3f RootPosition() const;
    void ForgetSkinnedBuffers();

    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    std::vector<ClothConstrainCoefficients> m_Coefficients;

    float m_Fade = 0.0f;
    float m_FadeTarget = 1.0f;
    float m_FadeTime = 0.1f;
    bool m_Teleport = true;
    uint8_t* m_SkinnedPositions = nullptr;
    uint8_t* m_SkinnedNormals = nullptr;
    uint8_t* m_SkinnedTangents = nullptr;
    int m_SkinnedStride = 0;
    Matrix3x3f m_InverseRootRotation;
    Vector3f m_PreviousRootPosition;
    Vector3f m_PreviousVelocity;
    BehaviourListNode m_LateUpdateNode{this};
};
