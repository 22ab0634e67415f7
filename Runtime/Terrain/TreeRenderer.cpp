/*
 * Draws a terrain's trees, near ones as meshes and far ones as billboards, with a cross-fade
 * between them. Construction sorts the instances into a tree of cells and makes one lasting
 * renderer per sub-mesh of each tree. RenderTrees then walks the cells for a camera, draws the
 * billboards itself and writes the per-tree shader values into the mesh renderers, which
 * CollectTreeRenderers hands out afterwards. Renderers are found through ranges indexed like the
 * database's instances, so a changed instance list needs ReloadTrees, or InjectTree for one
 * appended tree, before the next walk.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Core/Math/ColorSpaceConversion.h"
#include "Runtime/Core/Math/PerlinNoise.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/WindZone.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/Smoothstep.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace
{
constexpr int kMaxTreeLights = 4;
constexpr int kBillboardMaterialHideFlags = 13;

// A tree sub-mesh's renderer for the tree renderer's whole life. It lives in the tree renderer's
// arena, which frees the memory: destruction runs in place and frees nothing.
class TreeMeshIntermediateRenderer : public MeshIntermediateRenderer
{
public:
    // The matrix places the tree without scaling it, so the caller passes bounds that already
    // include the width and height scales. The world box is derived from those same bounds.
    void InitializeTree(const Matrix4x4f& matrix, Mesh* mesh, Orvun::Material* material, const AABB& localBounds,
                        int subMesh)
    {
        Initialize(matrix, mesh, PPtr<Orvun::Material>(material), 0, false, false, subMesh);
        // The tree's own scales, not the mesh's bounds.
        SetLocalAABB(localBounds);
        AABB world;
        TransformAABB(localBounds, matrix, world);
        SetWorldAABB(world);
    }
};

}  // namespace

struct TreeShaderNames
{
    FastPropertyName bend{"_TerrainEngineBendTree"}, color{"_Color"}, cutoff{"_Cutoff"}, scale{"_Scale"},
        squashPlane{"_SquashPlaneNormal"}, squashAmount{"_SquashAmount"}, wind{"_Wind"}, mainTex{"_MainTex"},
        cameraRight{"_TreeBillboardCameraRight"}, cameraUp{"_TreeBillboardCameraUp"},
        cameraFront{"_TreeBillboardCameraFront"}, cameraPos{"_TreeBillboardCameraPos"},
        distances{"_TreeBillboardDistances"};
    // One pair per light slot, with names ending in 0 to 3.
    FastPropertyName lightDirections[kMaxTreeLights], lightColors[kMaxTreeLights];

    TreeShaderNames()
    {
        for (int j = 0; j < kMaxTreeLights; ++j)
        {
            lightDirections[j].Init(("_TerrainTreeLightDirections" + std::to_string(j)).c_str());
            lightColors[j].Init(("_TerrainTreeLightColors" + std::to_string(j)).c_str());
        }
    }
};

namespace
{
// An entry that could not be prepared has no materials, so one non-empty list is enough to make
// the terrain worth rendering.
bool HasDrawablePrototype(const TreeDatabase& database)
{
    for (const PreparedTreePrototype& prototype : database.GetPrototypes())
        if (!prototype.materials.empty())
            return true;
    return false;
}
}  // namespace

TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex)
    : m_Names(new TreeShaderNames()), m_LightmapIndex(lightmapIndex), m_RendererArena(kMemTerrain, kArenaBlockSize)
{
    // Leaves before the database is stored. ReloadTrees, InjectTree and RenderTrees test that
    // pointer, so a renderer made without a drawable prototype stays idle even if prototypes are
    // added later.
    if (!HasDrawablePrototype(database))
        return;
    m_Database = &database;
    TerrainData* terrain = database.GetTerrainData();
    m_TerrainSize = terrain ? terrain->GetHeightmap().GetSize() : Vector3f::zero;
    m_Position = position;
    // Made before the billboard material, which takes its texture, and before the cells, whose
    // field points at its areas.
    m_Imposter.reset(new ImposterRenderTexture(database));

    ScriptMapper& mapper = GetScriptMapper();
    Shader* shader = mapper.FindShader("Hidden/TerrainEngine/BillboardTree");
    if (!shader)
    {
        ReportMissingTerrainShaders();
        shader = mapper.FindShader("Diffuse");
    }
    Orvun::Material* billboardMaterial = Orvun::Material::CreateWithShader(shader, kBillboardMaterialHideFlags);
    m_BillboardMaterial = billboardMaterial;
    // The fallback shader may lack this property, hence the test.
    if (billboardMaterial->HasProperty(m_Names->mainTex))
        billboardMaterial->SetTexture(m_Names->mainTex, m_Imposter->GetTexture());
    if (database.GetInstances().empty())
        return;
    BuildCells();
    // Called in instance order, because each call appends the range that belongs to its index.
    for (int i = 0; i < int(database.GetInstances().size()); ++i)
        CreateTreeRenderers(i);
}

TreeRenderer::~TreeRenderer()
{
    // The cells' meshes go with the cells.
    m_PassBillboards.Destroy();
    // The material may already have been deleted elsewhere, in which case the reference gives
    // null.
    if (Orvun::Material* billboardMaterial = m_BillboardMaterial.Get())
        DestroyAndDeleteObject(billboardMaterial);
    DestroyTreeRenderers();
}

Orvun::Material* TreeRenderer::GetBillboardMaterial() const
{
    return m_BillboardMaterial.Get();
}

// Put together anew for each use: the areas pointer leads into the current imposter, so a field
// must not be kept once that imposter is replaced.
TreeField TreeRenderer::Field() const
{
    TreeField field;
    field.database = m_Database;
    field.position = m_Position;
    field.size = m_TerrainSize;
    field.areas = m_Imposter ? &m_Imposter->GetAreas() : nullptr;
    return field;
}

void TreeRenderer::BuildCells()
{
    // These are plain pointers to cells the old root owns, so they have to go before the root is
    // replaced.
    m_Walk.drawnCells.clear();
    m_RootCell.reset(m_Database->GetInstances().empty() ? nullptr : BuildTreeCells(Field(), kLeafLimit));
}

void TreeRenderer::CreateTreeRenderers(int index)
{
    // Added before any early return, so that there is one range per instance even for a tree that
    // gets no renderer. A first value of -1 marks such a tree.
    m_Ranges.emplace_back(-1, 0);
    const TreeInstance& tree = m_Database->GetInstances()[size_t(index)];
    if (!m_Database->HasPreparedPrototype(tree.index))
        return;
    const PreparedTreePrototype& prototype = m_Database->GetPrototypes()[size_t(tree.index)];
    Mesh* mesh = prototype.mesh;
    if (!mesh)
        return;
    Matrix4x4f matrix;
    // Takes the normalised position into the world: 0.5 on a terrain 1000 wide that starts at 100
    // gives 600. The scale stays one because the tree's own scales reach the shader as a property.
    matrix.SetTRS(Scale(m_TerrainSize, tree.position) + m_Position, Quaternionf::identity, Vector3f::one);
    // A sub-mesh without a material, or a material without a sub-mesh, gets no renderer.
    const int count = std::min(int(prototype.materials.size()), int(mesh->GetSubMeshCount()));
    m_Ranges.back() = {int(m_SceneNodes.size()), count};
    if (count <= 0)
        return;
    const AABB& bounds = mesh->GetBounds();
    const Vector3f c = bounds.m_Center, e = bounds.m_Extent;
    // Moves the centre so that the foot of the box stays put while the height scales. A centre and
    // extent of 5 with a height scale of 2 become 10 and 10, which turns 0 to 10 into 0 to 20.
    const AABB local(Vector3f(c.x, c.y + e.y * tree.heightScale - e.y, c.z),
                     Vector3f(e.x * tree.widthScale, e.y * tree.heightScale, e.z * tree.widthScale));
    for (int s = 0; s < count; ++s)
    {
        void* memory = m_RendererArena.Allocate(sizeof(TreeMeshIntermediateRenderer));
        std::memset(memory, 0, sizeof(TreeMeshIntermediateRenderer));
        TreeMeshIntermediateRenderer* renderer = ::new (memory) TreeMeshIntermediateRenderer();
        renderer->InitializeTree(matrix, mesh, prototype.materials[size_t(s)], local, s);
        SceneNode node;
        node.renderer = renderer;
        node.layer = 0;
        // The node and its bounds are appended together, so that one range addresses both lists.
        m_SceneNodes.push_back(node);
        m_NodeBounds.push_back(renderer->GetWorldAABB());
    }
}

void TreeRenderer::DestroyTreeRenderers()
{
    // The arena's release runs no destructors, so they are called by hand first. The nodes still
    // point at the dead renderers afterwards, and a caller that goes on using the object has to
    // clear them.
    for (SceneNode& node : m_SceneNodes)
        static_cast<TreeMeshIntermediateRenderer*>(node.renderer)->~TreeMeshIntermediateRenderer();
    m_RendererArena.Release();
}

void TreeRenderer::ReloadTrees()
{
    if (!m_Database)
        return;
    BuildCells();
    DestroyTreeRenderers();
    // Cleared only now, because the destruction above finds the renderers through these nodes. The
    // ranges have to restart from empty too, as CreateTreeRenderers appends to them.
    m_SceneNodes.clear();
    m_NodeBounds.clear();
    m_Ranges.clear();
    // The last walk's trees name renderers that are gone; a terrain left without trees walks no more.
    m_Walk.meshTrees.clear();
    for (int i = 0; i < int(m_Database->GetInstances().size()); ++i)
        CreateTreeRenderers(i);
}

void TreeRenderer::InjectTree()
{
    if (!m_Database || m_Database->GetInstances().empty())
        return;
    // The new tree is already in the database, so when there is no root or the insertion fails, a
    // full rebuild of the cells picks it up.
    if (!m_RootCell || !m_RootCell->InsertTree(Field(), kLeafLimit))
        BuildCells();
    // Extends the ranges by one, which matches the instance index only if this is called once
    // after each appended tree.
    CreateTreeRenderers(int(m_Database->GetInstances().size()) - 1);
}

void TreeRenderer::RenderTrees(Camera& camera, const std::vector<Light*>& lights, float billboardDistance,
                               float treeDistance, float crossFadeLength, int, int layer)
{
    if (!m_RootCell || !m_Database)
        return;
    // Switched off again on the last line, so a return added in between would leave it on.
    RenderTexture::AllowInternalUse(true);
    // The availability of render textures can change between frames. The imposter is then rebuilt,
    // and the material has to be given the new texture.
    if (RenderTexture::IsEnabled() != m_Imposter->GetRenderTexturesUsable())
    {
        m_Imposter.reset(new ImposterRenderTexture(*m_Database));
        if (Orvun::Material* billboardMaterial = m_BillboardMaterial.Get())
            billboardMaterial->SetTexture(m_Names->mainTex, m_Imposter->GetTexture());
    }
    const bool billboards = m_Imposter->GetRenderTexturesUsable();
    // Without billboards there is nothing to fade into, so meshes simply end at the billboard
    // distance. With them, that distance is capped by the tree distance.
    float b = billboardDistance, f = 0.0f, d = billboardDistance;
    if (billboards)
    {
        b = std::min(billboardDistance, treeDistance);
        // The fade must end within the tree distance. With billboards from 50, trees to 500 and a
        // length of 5 it runs from 50 to 55; with trees only to 52 it shrinks to 2.
        f = crossFadeLength < 0.0f ? 0.0f : std::min(crossFadeLength, treeDistance - b);
        d = treeDistance;
    }
    m_Walk.sqrTreeDistance = d * d;
    m_SqrBillboardDistance = b * b;
    m_CrossFadeLength = f;
    // Distances are handed to the walk squared, so for the first example above this is 55 * 55 =
    // 3025.
    m_Walk.sqrCrossFadeEnd = (b + f) * (b + f);

    const Transform* transform = camera.GetTransformComponent();
    const Vector3f cameraPosition = transform ? transform->GetPosition() : Vector3f::zero;
    m_CameraForward = transform ? transform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);

    // Copied because the walk refills the list, while the cells of the last walk have to be
    // visited again after it.
    std::vector<TreeCell*> previous = m_Walk.drawnCells;
    for (TreeCell* cell : previous)
        cell->MarkDrawnBefore();
    m_Walk.drawnCells.clear();
    m_Walk.meshTrees.clear();
    std::vector<int> farTrees;
    // Taken after the imposter may have been replaced, so that its areas pointer is current.
    const TreeField field = Field();
    m_Walk.ProcessCell(m_RootCell.get(), planes, farTrees, cameraPosition, field);
    for (TreeCell* cell : previous)
        cell->DropBillboardsIfStale();
    const std::vector<TreeInstance>& instances = m_Database->GetInstances();
    // Farthest first, so that nearer billboards are drawn over those behind them. Comparing
    // squared distances gives the same order.
    std::sort(farTrees.begin(), farTrees.end(), [&instances](int a, int c) {
        return instances[size_t(a)].temporaryDistance > instances[size_t(c)].temporaryDistance;
    });

    SetLightProperties(lights);
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetupAmbient();
    // Comes before the next call, which reads the imposter's angle factors and camera axes, and
    // before the billboards that use its texture.
    if (billboards)
        m_Imposter->UpdateImposters(camera);
    SetBillboardCameraProperties(camera);
    for (TreeCell* cell : m_Walk.drawnCells)
        cell->GetBillboards().Draw(m_BillboardMaterial.Get(), layer, &camera, m_PropertyBlock);
    if (billboards && !farTrees.empty())
    {
        m_PassBillboards.Build(field, farTrees, true, true);
        m_PassBillboards.Draw(m_BillboardMaterial.Get(), layer, &camera, m_PropertyBlock);
    }
    // Comes after the billboards, because it clears and refills the property block they are drawn
    // with.
    SetTreeProperties(layer);
    RenderTexture::AllowInternalUse(false);
}

void TreeRenderer::SetLightProperties(const std::vector<Light*>& lights) const
{
    ShaderLab::PropertySheet* sheet = ShaderLab::GetGlobalPropertySheet();
    if (!sheet)
        return;
    const TreeShaderNames& names = *m_Names;
    // Lights past the fourth are ignored, and the entries used must not be null.
    const int count = std::min(int(lights.size()), kMaxTreeLights);
    const bool linear = GetActiveColorSpace() == 1;
    // The loop covers all the slots even with fewer lights: these properties are global, and a
    // slot left alone would keep the colour of a light that no longer applies.
    for (int j = 0; j < kMaxTreeLights; ++j)
    {
        if (j >= count)
        {
            // The direction keeps what it had.
            sheet->SetVectorXYZW(names.lightColors[j].index, 0, 0, 0, 0);
            continue;
        }
        const Light& light = *lights[size_t(j)];
        const Transform* transform = light.GetGameObject() ? light.GetGameObject()->GetTransform() : nullptr;
        const Vector3f d = transform ? RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 0, 1))
                                     : Vector3f(0, 0, 1);
        // Negated, so the vector points towards the light and not along its beam.
        sheet->SetVectorXYZW(names.lightDirections[j].index, -d.x, -d.y, -d.z, 0);
        // Converted before the intensity is applied, since scaling first would give another result
        // under the non-linear conversion.
        const ColorRGBA color = linear ? GammaToLinearSpace(light.GetColor()) : light.GetColor();
        const float intensity = light.GetIntensity();
        sheet->SetVector(names.lightColors[j].index, Vector4f(color.r * intensity, color.g * intensity,
                                                              color.b * intensity, color.a * intensity));
    }
}

void TreeRenderer::SetBillboardCameraProperties(const Camera& camera)
{
    if (!m_Imposter->GetRenderTexturesUsable())
        return;
    float first = 0.0f, second = 0.0f;
    m_Imposter->GetBillboardAngleFactors(first, second);
    const Matrix4x4f& axes = m_Imposter->GetCameraMatrix();
    // The axes are the imposter's, not those of the camera passed in; only the position below
    // comes from that camera.
    const Vector3f right = axes.GetAxisX(), up = axes.GetAxisY(), front = axes.GetAxisZ();
    const Transform* transform = camera.GetTransformComponent();
    const Vector3f position = transform ? transform->GetPosition() : Vector3f::zero;
    const TreeShaderNames& names = *m_Names;
    m_PropertyBlock.Clear();
    m_PropertyBlock.AddPropertyVector(names.cameraRight.index, Vector4f(right.x, right.y, right.z, 0));
    // The spare fourth components carry the two angle factors, the second one here and the first
    // with the camera position.
    m_PropertyBlock.AddPropertyVector(names.cameraUp.index, Vector4f(up.x, up.y, up.z, second));
    m_PropertyBlock.AddPropertyVector(names.cameraFront.index, Vector4f(front.x, front.y, front.z, 0));
    m_PropertyBlock.AddPropertyVector(names.cameraPos.index, Vector4f(position.x, position.y, position.z, first));
    m_PropertyBlock.AddPropertyVector(names.distances.index, Vector4f(m_Walk.sqrTreeDistance, 0, 0, 0));
}

void TreeRenderer::SetTreeProperties(int layer)
{
    TimeManager* timeManager = GetTimeManagerPtr();
    const float t = timeManager ? float(timeManager->GetTimeSinceLevelLoad()) : 0.0f;
    // Stays at 1 without render textures; otherwise the imposter's second angle factor replaces it
    // and the first is dropped.
    float squashFactor = 1.0f;
    if (m_Imposter->GetRenderTexturesUsable())
    {
        float first = 0.0f;
        m_Imposter->GetBillboardAngleFactors(first, squashFactor);
    }
    const float b = std::sqrt(m_SqrBillboardDistance), f = m_CrossFadeLength;
    const TreeShaderNames& names = *m_Names;
    const TreeField field = Field();
    for (int index : m_Walk.meshTrees)
    {
        const TreeInstance& tree = m_Database->GetInstances()[size_t(index)];
        const std::pair<int, int> range = m_Ranges[size_t(index)];
        // Skips trees that were given no renderers; their range must not be used as a position in
        // the node list.
        if (!m_Database->HasPreparedPrototype(tree.index) || range.first == -1 || range.second == 0)
            continue;
        const PreparedTreePrototype& prototype = m_Database->GetPrototypes()[size_t(tree.index)];
        Mesh* mesh = prototype.mesh;
        if (!mesh)
            continue;
        float fade = 1.0f;
        // The argument falls from 1 at the billboard distance to 0 at the end of the fade: with 50
        // and 5, a tree at 52.5 gives 0.5. The square root is needed because the stored distance
        // is squared. A near-zero length skips the division and keeps the full mesh.
        if (f >= 1e-6f)
            fade = Smoothstep(std::clamp((b + f - std::sqrt(tree.temporaryDistance)) / f, 0.0f, 1.0f));
        const Vector3f p = field.Base(tree);
        const Vector3f e = prototype.bounds.m_Extent;
        const Vector4f wind = ComputeTotalWind(
            GetWindZoneList(), AABB(p, Vector3f(tree.widthScale * e.x, tree.heightScale * e.y, tree.widthScale * e.z)));
        // Runs from 1 for a full mesh down to 0.04 at the end of the fade, so the mesh is never
        // pressed completely flat.
        const float squashAmount = fade + (1 - fade) * 0.04f;
        float m = std::sqrt(wind.x * wind.x + wind.z * wind.z);
        Vector3f axis(0, 0, 0);
        // The axis is horizontal and at right angles to the wind, so the tree leans downwind: wind
        // along +x gives (0, 0, -1), which tips the top towards +x. In near calm both axis and
        // strength are zero, which avoids the division and makes the bend an identity rotation.
        if (m > 1e-5f)
            axis = Vector3f(wind.z / m, 0, -wind.x / m);
        else
            m = 0.0f;
        const float bendFactor = prototype.bendFactor;
        // Half the bend angle in radians, as a quaternion needs. A wind strength, bend factor and
        // fade of 1 give a bend of 7 degrees, so about 0.061 here.
        const float h = 0.5f * 7.0f * (kPI / 180.0f) * fade * bendFactor * m;
        const Quaternionf bend(std::sin(h) * axis.x, 0, std::sin(h) * axis.z, std::cos(h));
        // The world position enters the noise, so trees in different places do not shake in step.
        // The offset and divisor map -0.69 to 0 and 0.793 to 1.
        const float n1 = (PerlinNoise2D(p.x * 0.22f - t * 4.7f, p.x * 9.005f) + 0.69f) / 1.483f;
        const float n2 = (PerlinNoise2D(p.z * 0.22f - t * 4.3f, p.z * 9.005f) + 0.69f) / 1.483f;
        // Scaled by the fade, like the bend, so that a tree comes to rest by the time only its
        // billboard is left.
        const float flutter = fade * bendFactor * wind.w * (kPI / 180.0f);
        const Quaternionf shake = EulerToQuaternion(Vector3f(n1 * 0.7f * flutter, 0, n2 * 0.5f * flutter));
        Matrix4x4f bendMatrix;
        bendMatrix.SetTRS(Vector3f::zero, bend * shake, Vector3f::one);
        // Adding one before the shift makes a lightmap value of 255 neutral: 200 * 256 >> 8 is 200
        // again, while 127 gives 100 and 0 gives 0.
        const auto tint = [](uint8_t color, uint8_t lightmap) { return float((color * (lightmap + 1)) >> 8) / 255.0f; };
        const ColorRGBA tintColor(tint(tree.color.r, tree.lightmapColor.r), tint(tree.color.g, tree.lightmapColor.g),
                                  tint(tree.color.b, tree.lightmapColor.b), tint(tree.color.a, tree.lightmapColor.a));
        // The range's own count is part of the minimum, so the index below cannot run into the
        // next tree's nodes.
        const int count = std::min({int(prototype.materials.size()), int(mesh->GetSubMeshCount()), range.second});
        for (int s = 0; s < count; ++s)
        {
            const ColorRGBA& source = prototype.sourceColors[size_t(s)];
            // One block serves all the sub-meshes in turn, so the values of the previous one are
            // cleared first.
            m_PropertyBlock.Clear();
            m_PropertyBlock.AddPropertyMatrix(names.bend.index, bendMatrix);
            m_PropertyBlock.AddPropertyColor(names.color.index,
                                             ColorRGBA(source.r * tintColor.r, source.g * tintColor.g,
                                                       source.b * tintColor.b, source.a * tintColor.a));
            // Turns the stored reciprocal back into the cutoff: 2 becomes 0.25.
            m_PropertyBlock.AddPropertyFloat(names.cutoff.index, 0.5f / prototype.halfOverCutoff[size_t(s)]);
            m_PropertyBlock.AddPropertyVector(names.scale.index,
                                              Vector4f(tree.widthScale, tree.heightScale, tree.widthScale, 1));
            // The plane faces along the camera's view, and its fourth component is an offset of
            // half the scaled billboard width.
            m_PropertyBlock.AddPropertyVector(
                names.squashPlane.index, Vector4f(m_CameraForward.x, m_CameraForward.y, m_CameraForward.z,
                                                  0.5f * prototype.billboardWidth * tree.widthScale * squashFactor));
            m_PropertyBlock.AddPropertyFloat(names.squashAmount.index, squashAmount);
            m_PropertyBlock.AddPropertyVector(names.wind.index, wind);
            SceneNode& node = m_SceneNodes[size_t(range.first + s)];
            TreeMeshIntermediateRenderer& renderer = *static_cast<TreeMeshIntermediateRenderer*>(node.renderer);
            renderer.SetLayer(layer);
            // A tree in the middle of its fade neither casts nor receives shadows.
            renderer.SetCastShadows(fade >= 1.0f);
            renderer.SetReceiveShadows(fade >= 1.0f);
            // The renderer learns only whether the terrain has a lightmap, not which one.
            renderer.SetLightmapIndex(m_LightmapIndex != -1 ? 254 : -1);
            renderer.SetPropertyBlock(m_PropertyBlock);
            // The node holds its own copy of the layer, which has to follow the renderer because
            // CollectTreeRenderers hands out nodes.
            node.layer = renderer.GetLayerIndex();
        }
    }
}

// Appends to both lists without clearing them, so the caller may gather several terrains. It gives
// the trees of the last walk and has to follow RenderTrees, which also sets their properties.
void TreeRenderer::CollectTreeRenderers(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) const
{
    for (int index : m_Walk.meshTrees)
    {
        const std::pair<int, int> range = m_Ranges[size_t(index)];
        if (range.first == -1 || range.second < 1)
            continue;
        // The node and bounds lists are cut with the same range, so the two outputs grow equally
        // and stay aligned if they were aligned on entry.
        nodes.insert(nodes.end(), m_SceneNodes.begin() + range.first, m_SceneNodes.begin() + range.first + range.second);
        bounds.insert(bounds.end(), m_NodeBounds.begin() + range.first,
                      m_NodeBounds.begin() + range.first + range.second);
    }
}
