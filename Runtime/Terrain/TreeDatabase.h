#pragma once
// The terrain's trees: the prototypes (prefab and bend factor), the placed instances and, made at
// run time from each prototype, its prepared form (mesh, material copies, sizes) for the tree
// renderers and the collider. The two lists are stored inside the detail block of the terrain
// data; the prepared list never is. Every change reaches the terrain data's users as
// "OnTerrainChanged". Main thread only.

#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/TerrainTransfer.h"

class Mesh;
class TerrainData;
namespace Orvun
{
class GameObject;
class Material;
}

struct TreeInstance
{
    Vector3f position;  // terrain-normalised
    float widthScale = 0.0f;
    float heightScale = 0.0f;
    StoredColor32 color;
    StoredColor32 lightmapColor;
    int index = 0;  // into the prototypes
    float temporaryDistance = 0.0f;  // scripts' scratch value, not stored

    DECLARE_SERIALIZE(TreeInstance)
};
// Scripts' tree instances have this layout and are copied as blocks.
static_assert(sizeof(TreeInstance) == 36, "the managed TreeInstance is 36 bytes");

struct TreePrototype
{
    PPtr<Orvun::GameObject> prefab;
    float bendFactor = 1.0f;

    DECLARE_SERIALIZE(TreePrototype)
};

// What the renderers draw a prototype with. The material lists have one entry per material of the
// prefab's renderer, all four of one length; a prototype that could not be prepared keeps the
// placeholder values and empty lists and is not drawn. The material copies belong to the
// database that made them.
struct PreparedTreePrototype
{
    PPtr<Orvun::GameObject> prefab;
    PPtr<Mesh> mesh;
    std::vector<float> halfOverCutoff;
    // The copies are live objects an unload of everything may delete first, so they are held by
    // reference, never by address.
    std::vector<PPtr<Orvun::Material>> materials;
    std::vector<ColorRGBA> sourceColors;
    std::vector<PPtr<Orvun::Material>> billboardMaterials;
    float height = 1.0f;
    float top = 1.0f;
    float billboardWidth = 1.0f;
    float billboardAspect = 1.0f;
    AABB bounds;
    float bendFactor = 0.0f;

    void Set(PPtr<Orvun::GameObject> prefabReference, float bend, const TerrainData& terrain);
    // False when the material's shader names no "BillboardShader": its billboard copy keeps the
    // material's own shader.
    bool SetupMaterial(int index, Orvun::Material& material);
    void DestroyMaterials();
};

class TreeDatabase
{
public:
    explicit TreeDatabase(TerrainData* owner) : m_TerrainData(owner) {}
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    TerrainData* GetTerrainData() const { return m_TerrainData; }
    std::vector<TreeInstance>& GetInstances() { return m_Instances; }
    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    const std::vector<PreparedTreePrototype>& GetPrototypes() const { return m_PreparedPrototypes; }
    // False for an index outside the prepared list (readers skip such a tree).
    bool HasPreparedPrototype(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_PreparedPrototypes.size();
    }

    // Rebuilds the prepared list from the prototypes; the users rebuild everything.
    void RefreshPrototypes();
    // Positions into 0..1 (NaN becomes 0), indices into the prototype list (-1 when it is empty).
    void ValidateTrees();
    // Every tree onto the terrain's surface.
    void RecalculateTreePositions();
    // After the instance list was replaced as a whole.
    void UpdateTreeInstances();
    // Appends a copy placed on the surface at its x and z (its y is ignored).
    void AddTree(const TreeInstance& tree);
    // Removes the trees within radius of position (normalised x and z, inclusive), of one
    // prototype or of all (-1); the number removed, nothing announced when 0.
    int RemoveTrees(const Vector2f& position, float radius, int prototype);
    void SetTreePrototypes(const std::vector<TreePrototype>& prototypes);
    void RemoveTreePrototype(int index);
    // After a read: true when every instance names a prototype; otherwise both lists are emptied.
    bool CheckConsistency(const char*& badField);

private:
    void DestroyPreparedPrototypes();
    // The normalised surface height under normalised (x, z).
    float SurfaceHeight(float x, float z) const;

    TerrainData* m_TerrainData;
    std::vector<TreeInstance> m_Instances;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<PreparedTreePrototype> m_PreparedPrototypes;
};
