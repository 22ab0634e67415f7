/*
 * Keeps a terrain's tree instances valid and turns each tree prototype into the data it is drawn
 * with. Setting the prototypes clamps the instances, discards the prepared list together with its
 * material copies and builds it again from the prefabs. The calls that edit instances change the
 * list first, then run ValidateTrees, and only then tell the terrain data's users, so a listener
 * meets clamped positions. Instances name their prototype by index, and after a refresh the
 * prepared list runs parallel to the prototype list, so one index serves both.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kTreeMaterialHideFlags = 13;

// 0 for a negative value or NaN, else at most 1.
float ClampToUnit(float value)
{
    // NaN fails this test and so takes the zero branch; -0.2 gives 0, 0.4 stays and 1.7 gives 1.
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// The reference reads as null once the copy has been deleted elsewhere, so nothing is destroyed
// twice; the slot ends up empty either way.
void DestroyCopy(PPtr<Orvun::Material>& slot)
{
    if (Orvun::Material* copy = slot)
        DestroyAndDeleteObject(copy);
    slot = PPtr<Orvun::Material>();
}

// The old copy goes first, since overwriting the slot would lose the reference needed to destroy
// it. The source must therefore not be the copy held in this same slot.
void ReplaceCopy(PPtr<Orvun::Material>& slot, Orvun::Material& source)
{
    DestroyCopy(slot);
    slot = Orvun::Material::CreateWithMaterial(&source, kTreeMaterialHideFlags);
}
}  // namespace

template <class TransferFunction>
void TreeInstance::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position", kMetaFlagVectorValueType);
    TRANSFER(widthScale);
    TRANSFER(heightScale);
    TRANSFER(color);
    TRANSFER(lightmapColor);
    TRANSFER(index);
}

template <class TransferFunction>
void TreePrototype::Transfer(TransferFunction& transfer)
{
    TRANSFER(prefab);
    TRANSFER(bendFactor);
}

INSTANTIATE_TERRAIN_TRANSFER(TreeInstance)
INSTANTIATE_TERRAIN_TRANSFER(TreePrototype)

void PreparedTreePrototype::DestroyMaterials()
{
    // Clearing the lists alone would drop the references and leave the copies alive. The cutoff
    // and colour lists are not touched here, so the entry should be discarded or set again
    // afterwards.
    for (std::vector<PPtr<Orvun::Material>>* list : {&materials, &billboardMaterials})
        for (PPtr<Orvun::Material>& material : *list)
            DestroyCopy(material);
    materials.clear();
    billboardMaterials.clear();
}

// Expects a freshly constructed entry, as RefreshPrototypes provides: an early return leaves the
// fields not yet reached as they were. An empty material list is what marks an entry as not
// drawable.
void PreparedTreePrototype::Set(PPtr<Orvun::GameObject> prefabReference, float bend, const TerrainData& terrain)
{
    prefab = prefabReference;
    Orvun::GameObject* gameObject = prefab.Get();
    if (!gameObject)
    {
        ErrorStringObject(FormatString("A tree couldn't be loaded because the prefab is missing.\nPlease select any "
                                       "instance of the %s asset in a scene and make it reference only tree prefabs "
                                       "that exist.",
                                       terrain.GetName()),
                          terrain.GetInstanceID());
        return;
    }
    const std::string name = gameObject->GetName();
    MeshFilter* filter = static_cast<MeshFilter*>(gameObject->GetComponent(MeshFilter::kClassID));
    Renderer* renderer = static_cast<Renderer*>(gameObject->GetComponent(Renderer::kClassID));
    Mesh* sharedMesh = filter ? filter->GetSharedMeshObject() : nullptr;
    if (!sharedMesh || !renderer)
    {
        WarningStringObject("The tree " + name + " couldn't be instanced because the prefab contains no valid mesh renderer",
                            gameObject->GetInstanceID());
        return;
    }
    // Stored before the materials are checked, so an entry that fails below has a mesh but no
    // materials, and the tree renderer counts zero sub-meshes for it.
    mesh = PPtr<Mesh>(sharedMesh);
    const std::vector<PPtr<Orvun::Material>>& sources = renderer->GetMaterials();
    // The sources are all checked before a list is sized or a copy made, so a missing material
    // leaves no half-filled entry and the loop below can dereference each one.
    for (const PPtr<Orvun::Material>& source : sources)
        if (!source.Get())
        {
            WarningStringObject("The tree " + name + " couldn't be instanced because one of the materials is missing",
                                gameObject->GetInstanceID());
            return;
        }
    const size_t count = sources.size();
    // SetupMaterial writes by index and ignores an index past the materials, so the lists need
    // their full length first.
    halfOverCutoff.assign(count, 0.0f);
    materials.assign(count, PPtr<Orvun::Material>());
    billboardMaterials.assign(count, PPtr<Orvun::Material>());
    sourceColors.assign(count, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    // A false result only warns; the entry is still completed and drawn.
    for (size_t j = 0; j < count; ++j)
        if (!SetupMaterial(static_cast<int>(j), *sources[j].Get()))
            WarningStringObject("The tree " + name +
                                    " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will "
                                    "not work correctly.",
                                gameObject->GetInstanceID());

    const AABB& local = sharedMesh->GetBounds();
    bounds = local;
    // The extent is half the box: a centre at y 4 with an extent of 5 gives a height of 10 and a
    // top at 9.
    height = 2.0f * local.m_Extent.y;
    top = local.m_Center.y + local.m_Extent.y;
    bendFactor = bend;
    const Vector3f low = local.GetMin(), high = local.GetMax();
    // Measured from the mesh's own vertical axis, not from the box's centre, so an off-centre mesh
    // gets a wider billboard. With x from -1 to 3 and z from -2 to 2 the farthest reach is 3 and
    // the width 5.7.
    billboardWidth = 1.9f * std::max({std::fabs(low.x), std::fabs(high.x), std::fabs(low.z), std::fabs(high.z)});
    billboardAspect = billboardWidth / height;
}

bool PreparedTreePrototype::SetupMaterial(int index, Orvun::Material& material)
{
    if (index < 0 || static_cast<size_t>(index) >= materials.size())
        return true;
    const FastPropertyName colorName("_Color"), cutoffName("_Cutoff");
    sourceColors[index] = material.HasProperty(colorName) ? material.GetColor(colorName) : ColorRGBA(1, 1, 1, 1);
    // Kept as a reciprocal: a cutoff of 0.25 is stored as 2, and the tree renderer gets it back as
    // 0.5 / 2. The fallback of 1 corresponds to a cutoff of 0.5.
    halfOverCutoff[index] = material.HasProperty(cutoffName) ? 0.5f / material.GetFloat(cutoffName) : 1.0f;
    ReplaceCopy(materials[index], material);
    ReplaceCopy(billboardMaterials[index], material);
    Orvun::Material* billboard = billboardMaterials[index];
    Shader* shader = billboard ? billboard->GetShader() : nullptr;
    Shader* billboardShader = shader ? shader->GetDependency("BillboardShader") : nullptr;
    if (!billboardShader)
        return false;
    billboard->SetShader(billboardShader);
    return true;
}

TreeDatabase::~TreeDatabase()
{
    DestroyPreparedPrototypes();
}

void TreeDatabase::DestroyPreparedPrototypes()
{
    // Has to happen before the list is cleared, because the entries have no destructor that would
    // delete their material copies.
    for (PreparedTreePrototype& prepared : m_PreparedPrototypes)
        prepared.DestroyMaterials();
    m_PreparedPrototypes.clear();
}

void TreeDatabase::RefreshPrototypes()
{
    // Emptying the list first makes the resize below construct each entry anew, which Set relies
    // on.
    DestroyPreparedPrototypes();
    m_PreparedPrototypes.resize(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
        m_PreparedPrototypes[i].Set(m_TreePrototypes[i].prefab, m_TreePrototypes[i].bendFactor, *m_TerrainData);
    // Announced last, when the whole list is prepared, because users rebuild from it.
    m_TerrainData->UpdateUsers(kRebuildAll);
}

void TreeDatabase::ValidateTrees()
{
    // The highest valid index. With three prototypes it is 2, so an instance index of 5 becomes 2
    // and one of -1 becomes 0.
    const int last = static_cast<int>(m_TreePrototypes.size()) - 1;
    for (TreeInstance& tree : m_Instances)
    {
        tree.position = Vector3f(ClampToUnit(tree.position.x), ClampToUnit(tree.position.y), ClampToUnit(tree.position.z));
        tree.index = tree.index < 0 ? 0 : std::min(tree.index, last);
    }
}

float TreeDatabase::SurfaceHeight(float x, float z) const
{
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    // Dividing by the vertical scale undoes it: a height of 30 under a scale of 120 is stored as
    // 0.25.
    return heightmap.GetInterpolatedHeight(x, z) / heightmap.GetScale().y;
}

void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& tree : m_Instances)
        tree.position.y = SurfaceHeight(tree.position.x, tree.position.z);
    ValidateTrees();
    m_TerrainData->UpdateUsers(kTreesChanged);
}

void TreeDatabase::UpdateTreeInstances()
{
    // The heights are not sampled again here; the caller's y values stay, apart from the clamping.
    ValidateTrees();
    m_TerrainData->UpdateUsers(kTreesChanged);
}

void TreeDatabase::AddTree(const TreeInstance& tree)
{
    // The copy in the list is adjusted, not the caller's tree. It must stay the last element,
    // since TreeRenderer::InjectTree takes the last instance for the new one.
    m_Instances.push_back(tree);
    TreeInstance& added = m_Instances.back();
    // The heightmap is sampled only inside the terrain.
    added.position.x = ClampToUnit(added.position.x);
    added.position.z = ClampToUnit(added.position.z);
    added.position.y = SurfaceHeight(added.position.x, added.position.z);
    ValidateTrees();
    m_TerrainData->UpdateUsers(kTreesChanged);
}

int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototype)
{
    std::vector<TreeInstance> kept;
    kept.reserve(m_Instances.size());
    for (const TreeInstance& tree : m_Instances)
    {
        // The 2D position carries z in its y. For a radius of 0.1, offsets of 0.03 and 0.04 give
        // 0.0025 against 0.01, so that tree goes.
        const float dx = tree.position.x - position.x, dz = tree.position.z - position.y;
        // Removed only when surely inside: a circle that is no number removes nothing.
        if (!((prototype == -1 || tree.index == prototype) && dx * dx + dz * dz <= radius * radius))
            kept.push_back(tree);
    }
    const int removed = static_cast<int>(m_Instances.size() - kept.size());
    if (removed == 0)
        return 0;
    // The survivors keep their order but move to lower indices, so anything stored per instance
    // index is out of date after this.
    m_Instances.swap(kept);
    ValidateTrees();
    m_TerrainData->UpdateUsers(kTreesChanged);
    return removed;
}

void TreeDatabase::SetTreePrototypes(const std::vector<TreePrototype>& prototypes)
{
    m_TreePrototypes = prototypes;
    // Runs against the new list and before the refresh, whose announcement lets users read the
    // instances.
    ValidateTrees();
    RefreshPrototypes();
}

void TreeDatabase::RemoveTreePrototype(int)
{
    ErrorString("only implemented in editor");
}

bool TreeDatabase::CheckConsistency(const char*& badField)
{
    badField = nullptr;
    for (const TreeInstance& instance : m_Instances)
        if (instance.index < 0 || static_cast<size_t>(instance.index) >= m_TreePrototypes.size())
        {
            badField = "m_TreeInstances";
            // Clearing ends the iteration as well: the loop's iterators are invalid from here, so
            // the function has to return at once.
            m_Instances.clear();
            m_TreePrototypes.clear();
            return false;
        }
    return true;
}
