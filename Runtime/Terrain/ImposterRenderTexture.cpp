/*
 * Draws each tree prototype's billboard into its own strip of a shared texture, using a hidden
 * orthographic camera turned like the viewing camera. The constructor fixes the strip layout and
 * creates the texture and camera. UpdateImposters then compares the view angles with those of the
 * last drawing and, if they moved enough, clears the whole atlas and has RenderImposter fill the
 * strips one by one. The stored pitch also feeds the billboard angle factors.
 */
#include "Runtime/Terrain/ImposterRenderTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/DrawMeshNow.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Terrain/Smoothstep.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace
{
// In radians, like the Euler angles it is compared with.
constexpr float kTenthOfADegree = 0.0017453292f;
constexpr int kImposterHideFlags = 4;
constexpr int kImposterCameraHideFlags = 13;
// Culls and renders into the camera's own target and viewport.
constexpr uint32_t kImposterRenderFlags = kRenderFlagSetTargetAndViewport | kRenderFlagDontRestore;

// A strip's width in texels: aspect 0.5 gives 128, while 1 and anything wider give 256.
float StripShare(float aspect)
{
    return ImposterRenderTexture::kAtlasHeight * std::min(aspect, 1.0f);
}

// The difference reduced into (-pi, pi], so that 359.95 to 0.02 degrees is 0.07 degrees.
float AngleDifference(float now, float before)
{
    // For now 0.1 and before 6.2, d is -6.1; the floor is -1, so a full turn is added and about
    // 0.18 remains.
    float d = now - before;
    d -= std::floor(d / (2 * kPI)) * (2 * kPI);
    if (d > kPI)
        d -= 2 * kPI;
    return d;
}
}  // namespace

// Each strip counts one texel extra. Aspects 0.5 and 1 total 129 + 257 = 386, which lies 130 above
// 256 and 126 below 512, so the width is 512. Aspects 0.5 and 0.5 total 258 and give 256.
int ImposterAtlasWidth(const std::vector<float>& aspects)
{
    float sum = 0.0f;
    for (float aspect : aspects)
        sum += StripShare(aspect) + 1;
    const unsigned u = unsigned(sum + 0.5f);
    unsigned v = 1;
    while (v < u)
        v <<= 1;
    // Without prototypes a texel still makes a texture.
    const unsigned width = std::max(u - v / 2 < v - u ? v / 2 : v, 1u);
    return int(std::min(width, unsigned(ImposterRenderTexture::kMaxAtlasWidth)));
}

// The infinite last angles make the first UpdateImposters draw whatever the view is.
ImposterRenderTexture::ImposterRenderTexture(const TreeDatabase& database)
    : m_Database(database), m_LastPitch(std::numeric_limits<float>::infinity()),
      m_LastYaw(std::numeric_limits<float>::infinity()), m_CameraMatrix(Matrix4x4f::identity)
{
    RenderTexture::AllowInternalUse(true);
    if (!RenderTexture::IsEnabled())
    {
        // Internal use is switched off again on both ways out. Leaving here keeps the texture and
        // camera references null, which makes UpdateImposters return at once.
        RenderTexture::AllowInternalUse(false);
        return;
    }
    m_RenderTexturesUsable = true;
    const std::vector<PreparedTreePrototype>& prototypes = database.GetPrototypes();
    std::vector<float> aspects;
    float sum = 0.0f;
    for (const PreparedTreePrototype& prototype : prototypes)
    {
        aspects.push_back(prototype.billboardAspect);
        sum += StripShare(prototype.billboardAspect) + 1;
    }
    const int width = ImposterAtlasWidth(aspects);
    // One texel of margin on each side of every strip.
    const float texel = 1.0f / width;
    float total = 0.0f;
    m_Areas.assign(prototypes.size(), Rectf());
    for (size_t i = 0; i < prototypes.size(); ++i)
    {
        // Shares are fractions of the unrounded total, so the strips fill the atlas whatever width
        // was chosen. With aspects 0.5 and 1 the first share is 129 / 386, about 171 of 512
        // texels, of which the margins take 2.
        const float share = StripShare(prototypes[i].billboardAspect) / sum;
        m_Areas[i] = Rectf(total + texel, 0.0f, share - 2 * texel, 1.0f);
        total += share;
    }

    RenderTexture* texture = static_cast<RenderTexture*>(
        CreateObjectFromClassId(ClassID::RenderTexture, 0, kMemTerrain, kCreateObjectDefault));
    m_Texture = texture;
    texture->ResetDefaults();
    texture->SetHideFlags(kImposterHideFlags);
    texture->SetWidth(width);
    texture->SetHeight(kAtlasHeight);
    texture->SetColorFormat(0);
    texture->SetDepthFormat(1);
    texture->SetName("Tree Imposter Texture");
    texture->SetMipMap(true);
    texture->SetMipMapBias(-1.0f);
    texture->OnLoaded(kLoadModeCreatedByCode);

    Orvun::GameObject* gameObject = Orvun::CreateGameObjectWithHideFlags("Imposter Camera", true,
                                                                         kImposterCameraHideFlags, "Transform",
                                                                         "Camera", nullptr);
    Camera* camera = gameObject ? gameObject->QueryComponent<Camera>() : nullptr;
    m_Camera = camera;
    if (camera)
    {
        camera->SetTargetTexture(texture);
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBA(0.2f, 0.2f, 0.2f, 0.0f));
        camera->SetOrthographic(true);
        // An empty culling mask keeps scene objects out of the atlas; the trees are drawn directly
        // by RenderImposter. Being disabled, the camera renders only when StandaloneRender is
        // called.
        camera->SetCullingMask(0);
        camera->SetEnabled(false);
    }
    RenderTexture::AllowInternalUse(false);
}

ImposterRenderTexture::~ImposterRenderTexture()
{
    if (Camera* camera = GetCamera())
        Orvun::DestroyObjectWithChecks(camera->GetGameObject());
    if (RenderTexture* texture = GetTexture())
        Orvun::DestroyObjectWithChecks(texture);
}

RenderTexture* ImposterRenderTexture::GetTexture() const
{
    return m_Texture.Get();
}

Camera* ImposterRenderTexture::GetCamera() const
{
    return m_Camera.Get();
}

void ImposterRenderTexture::UpdateImposters(const Camera& camera)
{
    RenderTexture* texture = GetTexture();
    Camera* own = GetCamera();
    if (!own || !texture)
        return;
    const Transform* transform = camera.GetTransformComponent();
    if (!transform)
        return;
    const Vector3f euler = QuaternionToEuler(transform->GetRotation());
    // The comparison is with the angles last drawn, not those of the last call, so slow turning
    // adds up until it triggers a redraw. Roll is not compared because the imposter camera ignores
    // it. The finite checks come first, before an infinite angle reaches AngleDifference.
    if (texture->IsCreated() && std::isfinite(m_LastPitch) &&
        std::fabs(AngleDifference(euler.x, m_LastPitch)) < kTenthOfADegree && std::isfinite(m_LastYaw) &&
        std::fabs(AngleDifference(euler.y, m_LastYaw)) < kTenthOfADegree)
        return;
    m_LastPitch = euler.x;
    m_LastYaw = euler.y;
    own->GetTransformComponent()->SetLocalEulerAngles(Vector3f(euler.x, euler.y, 0.0f) * 57.29578f);
    // Read after the new rotation is set and before RenderImposter moves the camera for each
    // prototype.
    m_CameraMatrix = own->GetCameraToWorldMatrix();

    CameraRegistry& registry = GetCameraRegistry();
    Camera* current = registry.GetCurrentCamera();
    // The previous redraw left the last strip's viewport and no clearing on this camera. Both are
    // reset so that this one render clears the full atlas before any strip is drawn.
    own->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    own->SetClearFlags(kClearSolidColor);
    own->StandaloneRender(kImposterRenderFlags);
    const std::vector<PreparedTreePrototype>& prototypes = m_Database.GetPrototypes();
    // Areas were laid out at construction, so a prototype beyond that count has no strip and is
    // skipped.
    for (size_t i = 0; i < prototypes.size() && i < m_Areas.size(); ++i)
        RenderImposter(*own, m_Areas[i], prototypes[i]);
    registry.SetCurrentCamera(current);
}

void ImposterRenderTexture::RenderImposter(Camera& own, const Rectf& area, const PreparedTreePrototype& prototype)
{
    Mesh* mesh = prototype.mesh;
    if (prototype.billboardMaterials.empty() || !mesh)
        return;
    Transform& transform = *own.GetTransformComponent();
    // Aims at the middle of the tree's height: top 9 and height 10 give y = 4. The camera then
    // backs off along its own view axis, by 32 units for height 10 and width 6. The projection is
    // orthographic, so the distance does not change the drawn size.
    transform.SetPosition(Vector3f(0, prototype.top - prototype.height * 0.5f, 0));
    transform.SetPosition(transform.GetPosition() +
                          transform.TransformDirection(
                              Vector3f(0, 0, -2 * (prototype.height + prototype.billboardWidth))));
    // The strips share one target, so clearing here could wipe those already drawn.
    own.SetClearFlags(kClearNothing);
    own.SetNormalizedViewportRect(area);
    own.SetAspect(std::min(prototype.billboardAspect, 1.0f));
    // Half the view's vertical extent. Height 10, width 20 and aspect 2 give size 10 with the
    // aspect capped at 1, a 20 x 20 view that holds the full width.
    own.SetOrthographicSize(0.5f * std::max(prototype.height, prototype.billboardWidth));
    own.StandaloneRender(kImposterRenderFlags);

    // Material j draws sub-mesh j, and the color and cutoff arrays are read with the same index,
    // so they need an entry for each material used.
    for (size_t j = 0; j < prototype.billboardMaterials.size() && j < mesh->GetSubMeshCount(); ++j)
    {
        Orvun::Material* material = prototype.billboardMaterials[j];
        if (!material)
            continue;
        material->SetColor(m_ColorName, prototype.sourceColors[j]);
        material->SetFloat(m_HalfOverCutoffName, prototype.halfOverCutoff[j]);
        material->SetMatrix(m_BendName, Matrix4x4f::identity);
        const int subShader = material->GetShader()->GetActiveSubShaderIndex();
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            if (!PassEnabledByQuality(pass, *material))
                continue;
            // A pass that yields no channel bindings draws nothing.
            if (const VertexChannelBindings* channels = material->SetPass(pass, subShader))
                DrawMeshNowTR(*channels, *mesh, Vector3f::zero, Quaternionf::identity, int(j));
        }
    }
}

// Needs a pitch stored by UpdateImposters. A pitch of 350 degrees becomes -10, and its size alone
// decides the second factor. At 60 degrees the first factor is 0.5 and the smooth step is taken at
// 20 / 50 = 0.4.
void ImposterRenderTexture::GetBillboardAngleFactors(float& first, float& second) const
{
    float pitch = m_LastPitch * 180.0f / kPI;
    if (pitch > 90.0f)
        pitch -= 360.0f;
    first = 1.0f - std::cos(pitch * kPI / 180.0f);
    const float steep = std::fabs(pitch);
    const float s = steep < 40.0f ? 0.0f : Smoothstep(std::clamp((steep - 40.0f) / 50.0f, 0.0f, 1.0f));
    second = std::max(s, 0.1f);
}
