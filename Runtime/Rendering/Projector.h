#pragma once
// Projects a material onto the scene like a slide projector: at its render queue it draws the
// visible renderers inside its frustum again with its material, giving the shader the matrices
// "_Projector" (texture coordinates), "_ProjectorDistance" and "_ProjectorClip" (normalised
// distances) of each drawn object. Main thread only.

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace Orvun
{
class Material;
}

// World-space matrices of one projector.
struct ProjectorMatrices
{
    Matrix4x4f projector;
    Matrix4x4f distance;
    Matrix4x4f clip;
    // Projection times view: its planes bound the frustum.
    Matrix4x4f frustum;
};

class Projector : public Behaviour, public Renderable
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::Projector;

    explicit Projector(MemoryLabel label) : Super(label) {}
    ~Projector() override;

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void CheckConsistency() override;
    DECLARE_OBJECT_SERIALIZE(Projector)

    // The earlier names of the orthographic fields.
    static void InitializeClass();

    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    void RenderRenderable(const CullResults& cullResults) override;

    // False when the settings give no projection (a zero aspect, size or field of view left by
    // scripts) or the projector has no transform.
    bool ComputeMatrices(ProjectorMatrices& out) const;
    // The queue it is drawn at: its material's, 2501 for none or 2000.
    int GetRenderQueue() const;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value) { m_NearClipPlane = value; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value) { m_FarClipPlane = value; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value) { m_FieldOfView = value; }
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value) { m_AspectRatio = value; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value) { m_Orthographic = value; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value) { m_OrthographicSize = value; }
    Orvun::Material* GetMaterial() const;
    void SetMaterial(Orvun::Material* material);
    // Scripts hand over a reference that is not resolved until drawn: any object's ID is kept.
    void SetMaterialInstanceID(int instanceID) { m_Material = PPtr<Orvun::Material>(instanceID); }
    UInt32 GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(UInt32 layers) { m_IgnoreLayers.m_Bits = layers; }

private:
    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 10.0f;
    PPtr<Orvun::Material> m_Material;
    BitField m_IgnoreLayers{0};
};
