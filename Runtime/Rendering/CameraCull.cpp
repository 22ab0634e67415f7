// Culling a camera: its validity, the culling parameters it gives and the call into the scene.

#include <cmath>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ITerrainManager.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/ShadowCasters.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/LODGroupManager.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

namespace
{
// Turns a camera's settings into culling parameters and runs the scene cull with them. Cull
// chooses the flags, and CustomCull validates the camera, sends the pre-cull message, collects
// terrain, fills the parameters, adds any shader replacement and calls CullScene. The order
// matters, since receivers of the message can change or destroy the camera and the terrain must
// add its renderers before the node lists are set. CullResults carries everything between the
// steps, and its parameters point into its own LOD masks.
constexpr float kViewportEpsilon = 0.00001f;
constexpr float kAngleEpsilon = 0.000001f;
constexpr float kAxisEpsilon = 0.00001f;
// Positions in the array ExtractProjectionPlanes fills: axis 2 writes 2 * 2 = 4 and 5.
constexpr int kNearPlane = 4;
constexpr int kFarPlane = 5;
}

bool Camera::IsValidToRender() const
{
    // Written so that a NaN a script set fails each test.
    const Rectf& v = m_NormalizedViewPortRect;
    if (!(v.width > kViewportEpsilon && v.height > kViewportEpsilon))
        return false;
    // The rectangle must overlap the 0-1 target: x -0.5 with width 0.6 passes, with width 0.5 it
    // only touches the edge and fails.
    if (!(v.x < 1.0f && v.x + v.width > 0.0f && v.y < 1.0f && v.y + v.height > 0.0f))
        return false;
    if (!(m_NearClip < m_FarClip))
        return false;
    // A perspective projection needs a near distance above zero; an orthographic one may start at
    // or behind the camera.
    if (!m_Orthographic && !(m_NearClip > 0.0f))
        return false;
    // Only a size near zero is refused; a negative one passes.
    const float angle = m_Orthographic ? m_OrthographicSize : m_FieldOfView;
    return std::fabs(angle) >= kAngleEpsilon;
}

void Camera::Cull(CullResults& results)
{
    CustomCull(kCullLightsAndShadows | (m_OcclusionCulling ? kCullWithOcclusion : 0), results);
}

// Each early return comes before anything is written to results, so the caller gets them back as
// they were passed in.
void Camera::CustomCull(uint32_t cullFlags, CullResults& results, ShaderReference replacement, const std::string& tag)
{
    if (!IsValidToRender())
        return;
    MessageData none;
    // Read before the message goes out, because the member cannot be touched once a receiver has
    // destroyed the camera.
    const int instanceID = GetInstanceID();
    SendMessage(kOnPreCullMessage, none);
    // A receiver may have destroyed the camera.
    if (Object::IDToPointer(instanceID) != this)
        return;
    // Looked up after the message, so a receiver that disables the camera or deactivates its
    // object also stops this cull, unless kCullEvenWhenInactive is set.
    Orvun::GameObject* gameObject = GetGameObject();
    if ((cullFlags & kCullEvenWhenInactive) == 0 && (!gameObject || !gameObject->IsActive() || !GetEnabled()))
        return;
    RendererScene& scene = GetRendererScene();
    scene.ApplyDirtyBounds();
    // Terrain patches join the camera's one-frame renderers, and its trees the terrain node list,
    // before the lists are taken in.
    ITerrainManager* terrains = GetTerrainManagerInterface();
    if (terrains && m_CullingMask.m_Bits != 0)
    {
        terrains->CullAllTerrains(static_cast<int>(m_CullingMask.m_Bits));
        terrains->CollectTreeRenderers(results.terrainNodes, results.terrainBounds);
    }
    CalculateCullingParameters(results, cullFlags);
    // A shader passed in wins over the camera's own and only needs a non-zero ID, while the stored
    // one must resolve.
    const bool given = replacement.GetInstanceID() != 0;
    if (given || m_ReplacementShader.Resolve())
    {
        // The tag goes with its shader: a given shader with an empty tag does not fall back to the
        // stored tag.
        const std::string& replacementTag = given ? tag : m_ReplacementTag;
        results.replacementShader = given ? replacement.GetInstanceID() : m_ReplacementShader.GetInstanceID();
        results.replacementTag = ShaderLab::GetShaderTagID(replacementTag.c_str());
        results.replacementTagSet = !replacementTag.empty();
    }
    CullScene(results);
}

// Fills the six planes and returns the offset that turns a distance from the camera into a far
// plane distance. For a camera at z 10 facing +Z the offset is 10, so a far distance of 1000 gives
// 1010 and a layer distance of 50 gives 60.
float CalculateCullingPlanes(const Camera& camera, const Matrix4x4f& worldToClip, float farDistance,
                             Plane planes[6])
{
    ExtractProjectionPlanes(worldToClip, planes);
    const Vector3f position = camera.GetPosition();
    if (camera.IsImplicitWorldToCameraMatrix())
    {
        Vector3f forward = -camera.GetCameraToWorldMatrix().GetAxisZ();
        const float length = Magnitude(forward);
        forward = length > kAxisEpsilon ? forward / length : Vector3f::zero;
        // Near and far are rebuilt from the camera's position and clip distances, so an explicit
        // projection does not move them while the view is implicit. At z 10 facing +Z with near
        // 0.3 the distance is -10.3, and a point at z 12 lies 1.7 inside.
        planes[kNearPlane] = Plane(forward, -Dot(forward, position) - camera.GetNear());
        planes[kFarPlane] = Plane(-forward, Dot(forward, position) + farDistance);
        return Dot(forward, position);
    }
    // With an explicit view the offset is recovered from the matrix's own far plane by taking the
    // far clip distance off: 1010 - 1000 = 10.
    const float farOffset = planes[kFarPlane].distance - camera.GetFar();
    planes[kFarPlane].distance = farOffset + farDistance;
    return farOffset;
}

void Camera::CalculateCullingParameters(CullResults& results, uint32_t cullFlags) const
{
    CullingParameters& parameters = results.parameters;
    const float farOffset = CalculateCullingPlanes(*this, GetWorldToClipMatrix(), m_FarClip, parameters.planes);
    const Vector3f position = GetPosition();

    parameters.lodPosition = position;
    parameters.position = position;
    parameters.fieldOfView = m_FieldOfView;
    parameters.orthoSize = m_OrthographicSize;
    parameters.orthographic = m_Orthographic;
    parameters.viewportHeight = GetScreenViewportRect(true).height;
    parameters.cullingMask = m_CullingMask.m_Bits;
    parameters.worldToClip = GetWorldToClipMatrix();
    parameters.planeCount = 6;
    if (m_LayerCullSpherical)
    {
        // Copied as they are, zeros included and without the far offset; the mode set below tells
        // the reader which form it gets.
        for (int layer = 0; layer < 32; ++layer)
            parameters.layerFarDistances[layer] = m_LayerCullDistances[layer];
        parameters.layerCullMode = kLayerCullSpherical;
    }
    else
    {
        for (int layer = 0; layer < 32; ++layer)
        {
            // Zero means no distance of its own, so the layer uses the far clip. With offset 10
            // and far clip 1000, a stored 0 becomes 1010 and a stored 50 becomes 60.
            const float distance = m_LayerCullDistances[layer] != 0.0f ? m_LayerCullDistances[layer] : m_FarClip;
            parameters.layerFarDistances[layer] = farOffset + distance;
        }
        parameters.layerCullMode = kLayerCullPlanar;
    }

    RendererScene& scene = GetRendererScene();
    // Must come before the loop below, which reads the list counts to reserve room for every node
    // being visible.
    SetSceneNodeLists(*const_cast<Camera*>(this), results, parameters);
    for (int list = 0; list < kCullNodeListCount; ++list)
        results.visible[list].reserve(parameters.nodeLists[list].count);

    // The query is stored even when the flag is off, so useOcclusion is what decides.
    parameters.useOcclusion = (cullFlags & kCullWithOcclusion) != 0 && scene.GetOcclusionQuery() != nullptr;
    parameters.occlusionQuery = scene.GetOcclusionQuery();
    parameters.portalStates = scene.GetPortalStates();
    parameters.renderingPath = CalculateRenderingPath();
    parameters.cullLightsAndShadows = (cullFlags & kCullLightsAndShadows) != 0;
    LightCullingView& view = parameters.lightView;
    view.position = position;
    view.forward = -GetCameraToWorldMatrix().GetAxisZ();
    view.nearClip = m_NearClip;
    view.farClip = m_FarClip;
    view.cullingMask = m_CullingMask.m_Bits;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings the shadow distance is 0.
    view.shadowDistance = quality ? quality->GetCurrentQualitySetting().shadowDistance : 0.0f;

    // Comes late because the LOD manager is handed the parameters set above. Masks and fades are
    // sized to the group count and zeroed first.
    if (LODGroupManager* lod = GetLODGroupManagerPointer())
    {
        results.lodMasks.assign(lod->GetLODGroupCount(), 0);
        results.lodFades.assign(lod->GetLODGroupCount(), 0.0f);
        lod->CalculateLODMasks(parameters, results.lodMasks.data(), results.lodFades.data());
    }
    // Borrows the vector's storage, so lodMasks must not be resized while the parameters are in
    // use. Without an LOD manager the vector stays as the caller passed it.
    parameters.lodMasks = results.lodMasks.data();
    parameters.lodMaskCount = results.lodMasks.size();
}
