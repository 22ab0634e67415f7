/*
 * Draws a material over the objects inside a projector's box or pyramid by rendering their
 * geometry again with that material. Registration hands the projector to the camera registry under
 * a queue derived from its material. At draw time, RenderRenderable gets world-space matrices from
 * ComputeMatrices, tests the culled nodes against the projector's frustum and draws each one that
 * passes with every usable pass. Loaded fields are brought into range by CheckConsistency, while
 * ComputeMatrices tests them again for values set later.
 */
#include "Runtime/Rendering/Projector.h"

#include <cmath>
#include <strings.h>

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/ViewOperations.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
constexpr float kMinimumMagnitude = 1e-8f;

// Away from zero with its sign; a zero becomes positive.
float AtLeastMinimum(float value)
{
    // A NaN fails this comparison and the one below, so it comes out as the positive minimum.
    if (std::fabs(value) >= kMinimumMagnitude)
        return value;
    return value < 0.0f ? -kMinimumMagnitude : kMinimumMagnitude;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// z into x: x' is the distance along the forward axis.
Matrix4x4f DepthToX()
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = 0.0f;
    m.Get(0, 2) = 1.0f;
    return m;
}

// The right operand applies first, so the chains in ComputeMatrices read from right to left,
// starting with world.
Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

// A null material counts as not ignoring, so its slot still receives the projection. The tag value
// is compared without regard to case.
bool IgnoresProjectors(const Orvun::Material* material)
{
    return material && strcasecmp(material->GetTag("IgnoreProjector", true, "").c_str(), "true") == 0;
}
}  // namespace

Projector::~Projector()
{
    if (CameraRegistry* registry = GetCameraRegistryPointer())
        registry->RemoveRenderObject(this);
}

// Data stored under the capital-G spellings still reaches the fields that Transfer reads by their
// present names.
void Projector::InitializeClass()
{
    RegisterFieldNameConversion("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterFieldNameConversion("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

void Projector::ResetDefaults()
{
    Super::ResetDefaults();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_Material = PPtr<Orvun::Material>();
    m_IgnoreLayers.m_Bits = 0;
}

void Projector::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Orthographic)
    {
        // An orthographic range may be negative or run backwards, so only its length is forced, on
        // the side where far already lies: near 5 with far 4.995 gives 4.99, and equal planes at 5
        // give 5.01.
        if (std::fabs(m_FarClipPlane - m_NearClipPlane) < 0.01f)
            m_FarClipPlane = m_FarClipPlane < m_NearClipPlane ? m_NearClipPlane - 0.01f : m_NearClipPlane + 0.01f;
    }
    else
    {
        // A perspective near plane must be positive, and near is fixed first because far is then
        // measured from it: near 0 and far 0 become 0.01 and 0.02.
        m_NearClipPlane = std::max(m_NearClipPlane, 0.01f);
        m_FarClipPlane = std::max(m_FarClipPlane, m_NearClipPlane + 0.01f);
    }
    m_FieldOfView = AtLeastMinimum(m_FieldOfView);
    m_AspectRatio = AtLeastMinimum(m_AspectRatio);
    m_OrthographicSize = AtLeastMinimum(m_OrthographicSize);
}

template <class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", kMetaFlagScriptField);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", kMetaFlagScriptField);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", kMetaFlagScriptField);
    TRANSFER(m_AspectRatio);
    TRANSFER(m_Orthographic);
    // Padding after the flag keeps the float that follows aligned in the stream; the order of
    // these calls is part of the stored layout.
    transfer.Align();
    TRANSFER(m_OrthographicSize);
    transfer.Transfer(m_Material, "m_Material", kMetaFlagScriptField);
    TRANSFER(m_IgnoreLayers);
}

IMPLEMENT_OBJECT_SERIALIZE(Projector)

Orvun::Material* Projector::GetMaterial() const
{
    return m_Material;
}

void Projector::SetMaterial(Orvun::Material* material)
{
    m_Material = PPtr<Orvun::Material>(material ? material->GetInstanceID() : 0);
}

int Projector::GetRenderQueue() const
{
    const Orvun::Material* material = m_Material;
    // Without a material the queue is worked out as if the material's were 2000, so registration
    // still has a value.
    return material ? ProjectorRenderQueue(material->GetActualRenderQueue()) : ProjectorRenderQueue(2000);
}

void Projector::RegisterWithManager()
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    if (!registry)
        return;
    // Removing first lets this run again for a projector already registered: it moves to its
    // current queue instead of being listed twice.
    registry->RemoveRenderObject(this);
    registry->AddRenderObject(GetRenderQueue(), this);
}

void Projector::UnregisterFromManager()
{
    if (CameraRegistry* registry = GetCameraRegistryPointer())
        registry->RemoveRenderObject(this);
}

// Returns false and leaves out untouched when there is no transform or the planes and sizes cannot
// form a projection.
bool Projector::ComputeMatrices(ProjectorMatrices& out) const
{
    Orvun::GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    const float nearPlane = m_NearClipPlane, farPlane = m_FarClipPlane;
    // Scripts store these unchecked; a projection through a zero divides by zero.
    auto usable = [](float value) { return std::isfinite(value) && value != 0.0f; };
    // Far may not be zero because the distance matrix divides by it, nor equal near because the
    // clip matrix divides by their difference. Only perspective also needs near above zero.
    const bool degenerate = !usable(m_AspectRatio) || !usable(farPlane) || !std::isfinite(nearPlane) ||
                            farPlane == nearPlane ||
                            (m_Orthographic ? !usable(m_OrthographicSize) : !usable(m_FieldOfView) || nearPlane <= 0.0f);
    if (!transform || degenerate)
        return false;
    Matrix4x4f projection;
    if (m_Orthographic)
        projection.SetOrtho(-m_AspectRatio * m_OrthographicSize, m_AspectRatio * m_OrthographicSize,
                            -m_OrthographicSize, m_OrthographicSize, nearPlane, farPlane);
    else
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, nearPlane, farPlane);
    // Leaving scale out keeps the near, far and size fields in world units, whatever the object's
    // scale.
    const Matrix4x4f world = transform->GetWorldToLocalMatrixNoScale();
    // The z flip turns the transform's forward axis, positive z, into the negative z the
    // projection looks along.
    const Matrix4x4f flipped = projection * Scale(1, 1, -1);
    // Halving x and y and then adding half of w maps the frustum's sides to 0 and 1 after the
    // divide: an edge at 1 gives 0.5 + 0.5 = 1, and the centre gives 0.5.
    out.projector = Translation(0.5f, 0.5f, 0.0f) * flipped * Scale(0.5f, 0.5f, 1.0f) * world;
    // x becomes depth over far: with far 100, a point 25 ahead gives 0.25.
    out.distance = DepthToX() * Scale(1.0f / farPlane, 1.0f / farPlane, 1.0f / farPlane) * world;
    const float range = 1.0f / (farPlane - nearPlane);
    // x runs from 0 at near to 1 at far: with near 20 and far 100, depth 40 gives 20 / 80 = 0.25.
    out.clip = DepthToX() * Scale(range, range, range) * Translation(-nearPlane, -nearPlane, -nearPlane) * world;
    out.frustum = flipped * world;
    return true;
}

void Projector::RenderRenderable(const CullResults& cullResults)
{
    Orvun::Material* material = m_Material;
    GfxDevice* device = CurrentGfxDevice();
    const CameraRegistry* registry = GetCameraRegistryPointer();
    const Camera* camera = registry ? registry->GetCurrentCamera() : nullptr;
    Orvun::GameObject* gameObject = GetGameObject();
    // Cameras rendering with a replacement shader get no projectors.
    if (!material || !device || !camera || !gameObject || cullResults.replacementShader != 0)
        return;
    if ((camera->GetCullingMask() & (1u << gameObject->GetLayer())) == 0)
        return;
    ProjectorMatrices matrices;
    if (!ComputeMatrices(matrices))
        return;
    Shader* shader = material->GetShader();
    if (!shader)
        return;
    DeviceViewProjectionScope saved(*device);
    Plane planes[6];
    // The frustum matrix starts from world space, so the planes can be tested directly against the
    // nodes' world bounds.
    ExtractProjectionPlanes(matrices.frustum, planes);
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    const int passes = material->GetPassCount();
    for (const VisibleNode& node : cullResults.nodes)
    {
        BaseRenderer* renderer = node.renderer;
        if (!renderer || (m_IgnoreLayers.m_Bits & (1u << renderer->GetLayerIndex())) != 0)
            continue;
        if (!IntersectAABBPlanes(node.worldAABB, planes, 6))
            continue;
        // Refreshes a renderer whose transform or bounds changed.
        renderer->GetWorldAABB();
        // Multiplying by the node's world matrix lets the shader start from object-space vertices,
        // so all three are set anew for each node.
        values.SetMatrixParam(kShaderStoredMatProjector, matrices.projector * node.worldMatrix);
        values.SetMatrixParam(kShaderStoredMatProjectorDistance, matrices.distance * node.worldMatrix);
        values.SetMatrixParam(kShaderStoredMatProjectorClip, matrices.clip * node.worldMatrix);
        SetObjectMatrix(node.worldMatrix, node.transformType);
        for (int pass = 0; pass < passes; ++pass)
        {
            const VertexChannelBindings* channels = material->SetPassWithShader(pass, shader, 0);
            if (!channels)
                continue;
            for (int slot = 0; slot < renderer->MaterialCount(); ++slot)
            {
                // The tag is checked per slot, so one ignoring material leaves the renderer's
                // other subsets projected.
                if (IgnoresProjectors(renderer->MaterialAt(slot)))
                    continue;
                // The slot's own material only picks the subset; the projector's pass does the
                // shading. Two passes over three accepting slots make six draws.
                renderer->Render(renderer->SubsetIndexForMaterial(slot), *channels);
            }
        }
    }
}
