/*
 * Partitions tree instances into a binary tree of cells and, for each camera pass, decides which
 * trees become meshes and which become billboards. BuildTreeCells makes the root and splits it;
 * the cells hold indices into the database's instance list, so reordering that list calls for a
 * rebuild. TreeCellWalk::ProcessCell then descends from the root, filling the mesh, far tree and
 * drawn cell lists. A distant leaf is drawn whole from billboard meshes it keeps between passes,
 * with vertices built once and quads sorted again when the camera moves to another side of the
 * cell.
 */
#include "Runtime/Terrain/TreeCell.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace
{
// These have to include each channel that BuildBillboardMesh takes an iterator for.
constexpr uint32_t kBillboardChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                        (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);

void Grow(AABB& box, const AABB& other)
{
    box.Encapsulate(other.GetMin());
    box.Encapsulate(other.GetMax());
}

// Multiplies the two bytes as fractions of 255: a lightmap of 255 keeps the colour, while 128 with
// 128 comes to about 64.
uint8_t BillboardColorByte(uint8_t color, uint8_t lightmap)
{
    return ColorRGBABytes::ToByte((color / 255.0f) * (lightmap / 255.0f));
}

Mesh* NewBillboardMesh(bool dynamic)
{
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(ClassID::Mesh, 0, kMemTerrain, kCreateObjectDefault));
    mesh->ResetDefaults();
    mesh->OnLoaded(kLoadModeCreatedByCode);
    mesh->SetHideFlags(4);
    mesh->SetName("tree billboard");
    if (dynamic)
        mesh->MarkDynamic();
    return mesh;
}

// Horizontal only: a camera high above a cell is as near as one at its height.
float SqrHorizontalDistance(const Vector3f& camera, const AABB& box)
{
    // The distance runs to the nearest side of the box and is zero within it. With centre 0 and
    // extent 4, a camera at x = 10 gives 6, and one at x = 3 gives -1, raised to 0.
    const float dx = std::max(std::fabs(camera.x - box.m_Center.x) - box.m_Extent.x, 0.0f);
    const float dz = std::max(std::fabs(camera.z - box.m_Center.z) - box.m_Extent.z, 0.0f);
    return dx * dx + dz * dz;
}
}  // namespace

// Indexed by column + row as ProcessCell computes them: the column 0, 1 or 2 runs from -x to +x,
// and the row 0, 3 or 6 from +z to -z. Reordering the entries would break the billboard sorting.
const Vector3f CellDirectionTable[9] = {
    Vector3f(-1, 0, 1), Vector3f(0, 0, 1), Vector3f(1, 0, 1),   Vector3f(-1, 0, 0), Vector3f(0, 0, 0),
    Vector3f(1, 0, 0),  Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1),
};

Vector3f TreeField::Base(const TreeInstance& tree) const
{
    return position + Scale(size, tree.position);
}

bool TreeField::WorldBox(int index, AABB& box) const
{
    const TreeInstance& tree = database->GetInstances()[size_t(index)];
    // This check also guards the indexing of the prototype list below.
    if (!database->HasPreparedPrototype(tree.index))
        return false;
    const AABB& bounds = database->GetPrototypes()[size_t(tree.index)].bounds;
    const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
    box = AABB(Base(tree) + Scale(bounds.m_Center, scale), Scale(bounds.m_Extent, scale));
    // Negative scales would give negative extents; the box is the same either way round.
    box.m_Extent = Vector3f(std::fabs(box.m_Extent.x), std::fabs(box.m_Extent.y), std::fabs(box.m_Extent.z));
    return true;
}

void BuildBillboardMesh(Mesh& mesh, const TreeField& field, const int* trees, size_t count, bool buildIndices)
{
    // With the limit of 16384 trees this is at most 65536 vertices, the most that 16-bit indices
    // can address.
    const uint32_t vertexCount = uint32_t(count * 4);
    mesh.ResizeVertices(vertexCount, kBillboardChannels, mesh.GetStreamsLayout(), mesh.GetChannelsLayout());
    MeshVertexData& data = mesh.GetVertexDataForWriting();
    StrideIterator<Vector3f> positions = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    StrideIterator<ColorRGBABytes> colors = data.MakeStrideIterator<ColorRGBABytes>(kShaderChannelColor);
    StrideIterator<Vector2f> uv0 = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
    StrideIterator<Vector2f> uv1 = data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord1);
    const std::vector<PreparedTreePrototype>& prototypes = field.database->GetPrototypes();
    AABB bounds = AABB::zero;
    bool first = true;
    for (size_t k = 0; k < count; ++k)
    {
        const TreeInstance& tree = field.database->GetInstances()[size_t(trees[k])];
        const Vector3f base = field.Base(tree);
        // A tree of no prepared prototype keeps a quad of no size and no colour.
        float u[2] = {0, 0}, v[2] = {0, 0}, x[2] = {0, 0}, y[2] = {0, 0};
        ColorRGBABytes color;
        if (field.database->HasPreparedPrototype(tree.index))
        {
            const PreparedTreePrototype& prototype = prototypes[size_t(tree.index)];
            const float h = prototype.height, t = prototype.top, w = prototype.billboardWidth;
            // The quad is w wide but s high, with any excess of s over h shared between top and
            // bottom. For h = 10, t = 9, w = 14 and scales of 1, s is 14, x runs from -7 to 7 and
            // y from -3 to 11. With w = 4, s is 10 and y runs from -1 to 9.
            const float s = std::max(h, w);
            const float ws = tree.widthScale, hs = tree.heightScale;
            const Rectf area = field.areas && size_t(tree.index) < field.areas->size() ? (*field.areas)[size_t(tree.index)]
                                                                                      : Rectf();
            u[0] = area.x;
            u[1] = area.x + area.width;
            // Only u comes from the atlas strip; the second component of uv0 carries half the
            // quad's size, scaled by the tree's width, on either side of zero.
            v[0] = -s * ws / 2;
            v[1] = s * ws / 2;
            x[0] = -w * ws / 2;
            x[1] = w * ws / 2;
            y[0] = (t - h - (s - h) / 2) * hs;
            y[1] = (t + (s - h) / 2) * hs;
            color = ColorRGBABytes(BillboardColorByte(tree.color.r, tree.lightmapColor.r),
                                   BillboardColorByte(tree.color.g, tree.lightmapColor.g),
                                   BillboardColorByte(tree.color.b, tree.lightmapColor.b),
                                   BillboardColorByte(tree.color.a, tree.lightmapColor.a));
            const AABB box(Vector3f(base.x, base.y + (t - h / 2) * hs, base.z),
                           Vector3f(std::fabs(w * ws / 2), std::fabs(h * hs / 2), std::fabs(w * ws / 2)));
            // The first box replaces the initial zero box, since growing that one would stretch
            // the bounds to the world origin. If no tree has a prepared prototype, the bounds stay
            // zero.
            if (first)
                bounds = box;
            else
                Grow(bounds, box);
            first = false;
        }
        for (int corner = 0; corner < 4; ++corner)
        {
            // Bit 0 of the corner picks the right side and bit 1 the top, so corner 2 is top-left.
            // SetBillboardQuads relies on this order.
            const int right = corner & 1, top = corner >> 1;
            *positions = base;
            *colors = color;
            *uv0 = Vector2f(u[right], v[top]);
            *uv1 = Vector2f(x[right], y[top]);
            ++positions;
            ++colors;
            ++uv0;
            ++uv1;
        }
    }
    mesh.SetBounds(bounds);
    mesh.MarkChannelsWritten(mesh.GetAvailableChannels());
    if (buildIndices)
    {
        std::vector<uint32_t> order(count);
        for (size_t k = 0; k < count; ++k)
            order[k] = uint32_t(k);
        SetBillboardQuads(mesh, order);
    }
}

// Changes only the draw order; the vertices stay where BuildBillboardMesh put them. An order entry
// of 2 starts at vertex 8 and gives the triangles 8, 9, 10 and 10, 9, 11, which wind the same way.
// The last allowed tree, 16383, ends at vertex 65535, so the narrowing to 16 bits loses nothing.
void SetBillboardQuads(Mesh& mesh, const std::vector<uint32_t>& order)
{
    std::vector<uint16_t> indices(order.size() * 6);
    for (size_t i = 0; i < order.size(); ++i)
    {
        const uint16_t v = uint16_t(order[i] * 4);
        uint16_t* quad = &indices[i * 6];
        quad[0] = v;
        quad[1] = uint16_t(v + 1);
        quad[2] = uint16_t(v + 2);
        quad[3] = uint16_t(v + 2);
        quad[4] = uint16_t(v + 1);
        quad[5] = uint16_t(v + 3);
    }
    if (mesh.GetSubMeshCount() != 1)
        mesh.SetSubMeshCount(1);
    mesh.SetIndicesComplex(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles,
                           kIndicesAre16Bit | kIndicesWholeMeshRange);
}

// Keeps the meshes that are still needed and refills them. The dynamic flag therefore affects only
// meshes created by this call.
void TreeBillboardMeshes::Build(const TreeField& field, const std::vector<int>& trees, bool buildIndices, bool dynamic)
{
    // Rounds up: 16384 trees take one mesh, 16385 take two with a single tree in the second, and
    // an empty list takes none.
    const size_t meshCount = (trees.size() + kTreesPerMesh - 1) / kTreesPerMesh;
    while (m_Meshes.size() > meshCount)
    {
        DestroyAndDeleteObject(m_Meshes.back().Get());
        m_Meshes.pop_back();
    }
    m_Meshes.resize(meshCount);
    for (size_t m = 0; m < meshCount; ++m)
    {
        Mesh* mesh = m_Meshes[m].Get();
        // Empty for an entry just added by the resize, and also when the mesh was destroyed
        // elsewhere; both cases get a new mesh.
        if (!mesh)
            m_Meshes[m] = mesh = NewBillboardMesh(dynamic);
        const size_t first = m * kTreesPerMesh;
        BuildBillboardMesh(*mesh, field, trees.data() + first, std::min(kTreesPerMesh, trees.size() - first),
                           buildIndices);
    }
}

// Expects the list that Build was given, because position k in it names both the tree and its four
// vertices. Sorting happens within each mesh, not across meshes.
void TreeBillboardMeshes::SortQuads(const TreeField& field, const std::vector<int>& trees, const Vector3f& direction)
{
    for (size_t m = 0; m < m_Meshes.size(); ++m)
    {
        Mesh* mesh = m_Meshes[m].Get();
        if (!mesh)
            continue;
        const size_t first = m * kTreesPerMesh;
        const size_t count = std::min(kTreesPerMesh, trees.size() - first);
        std::vector<std::pair<float, uint32_t>> keys(count);
        for (size_t k = 0; k < count; ++k)
        {
            const TreeInstance& tree = field.database->GetInstances()[size_t(trees[first + k])];
            // The direction points towards the camera, so a smaller key means farther away. For
            // direction (1, 0, 0), a tree at x = 0.2 is drawn before one at 0.8. The normalised
            // terrain position is used here, not the world position. Equal keys keep their list
            // order through the stable sort.
            keys[k] = {Dot(direction, tree.position), uint32_t(k)};
        }
        // Farthest from the camera first, so that nearer quads blend over farther ones.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const std::pair<float, uint32_t>& a, const std::pair<float, uint32_t>& b) {
                             return a.first < b.first;
                         });
        std::vector<uint32_t> order(count);
        for (size_t k = 0; k < count; ++k)
            order[k] = keys[k].second;
        SetBillboardQuads(*mesh, order);
    }
}

void TreeBillboardMeshes::Draw(Orvun::Material* material, int layer, Camera* camera,
                               const MaterialPropertyBlock& properties) const
{
    for (const PPtr<Mesh>& reference : m_Meshes)
    {
        Mesh* mesh = reference.Get();
        if (!mesh)
            continue;
        // The identity matrix fits because the vertices already hold world positions.
        MeshIntermediateRenderer* renderer = CreateMeshIntermediateRenderer(
            Matrix4x4f::identity, mesh, PPtr<Orvun::Material>(material), layer, true, true, 0, camera);
        if (renderer)
            renderer->SetPropertyBlock(properties);
    }
}

void TreeBillboardMeshes::Destroy()
{
    for (const PPtr<Mesh>& mesh : m_Meshes)
        DestroyAndDeleteObject(mesh.Get());
    // Emptying the list lets Destroy run twice: ~TreeCell calls it, and the destructor of
    // m_Billboards calls it again.
    m_Meshes.clear();
}

// A cell owns its two children, so deleting the root frees the whole partition along with its
// billboard meshes.
TreeCell::~TreeCell()
{
    m_Billboards.Destroy();
    delete m_Negative;
    delete m_Positive;
}

void TreeCell::ComputeBounds(const TreeField& field)
{
    if (m_Indices.empty())
        return;
    // Starts from a point at the first tree, so that the old or default box does not leak into the
    // result. Trees without a prepared prototype add nothing, and a cell holding only such trees
    // keeps this point as its bounds.
    m_Bounds = AABB(field.Base(m_Database->GetInstances()[size_t(m_Indices[0])]), Vector3f(0, 0, 0));
    for (int index : m_Indices)
        EncapsulateTree(field, index);
}

void TreeCell::EncapsulateTree(const TreeField& field, int index)
{
    AABB box;
    if (field.WorldBox(index, box))
        Grow(m_Bounds, box);
}

void TreeCell::Split(const TreeField& field, int leafLimit)
{
    // Computed before any early return and before the indices move to the children, so that inner
    // cells have bounds over all their trees too.
    ComputeBounds(field);
    if (m_Indices.size() <= size_t(leafLimit))
        return;
    const std::vector<TreeInstance>& instances = m_Database->GetInstances();
    // Measures where the trees stand, not how large they are, so a wide crown does not sway the
    // choice of axis.
    AABB spread(field.Base(instances[size_t(m_Indices[0])]), Vector3f(0, 0, 0));
    for (int index : m_Indices)
        spread.Encapsulate(field.Base(instances[size_t(index)]));
    if (std::fabs(spread.m_Extent.x) < 1e-6f && std::fabs(spread.m_Extent.z) < 1e-6f)
        return;
    // Cuts across the longer horizontal axis at its middle. Bases from x = 0 to 100 and z = 0 to
    // 40 give a plane at x = 50; a tree at x = 70 goes to the positive side, and one exactly at 50
    // to the negative.
    const Vector3f normal = spread.m_Extent.x > spread.m_Extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
    const Plane plane(normal, -Dot(normal, spread.m_Center));
    std::vector<int> positive, negative;
    for (int index : m_Indices)
        (plane.GetDistanceToPoint(field.Base(instances[size_t(index)])) > 0 ? positive : negative).push_back(index);
    // A child that received every tree could split the same list again without end, so the cell
    // stays a leaf.
    if (positive.empty() || negative.empty())
        return;
    // From here on only leaves hold indices.
    m_Indices.clear();
    m_SplitPlane = plane;
    m_Positive = new TreeCell(m_Database);
    m_Negative = new TreeCell(m_Database);
    m_Positive->m_Indices = std::move(positive);
    m_Negative->m_Indices = std::move(negative);
    m_Positive->Split(field, leafLimit);
    m_Negative->Split(field, leafLimit);
}

// The instance has to be in the database already, as its last entry. Bounds grow on the way down,
// even when the leaf then refuses the tree, which is left in no cell until the rebuild.
bool TreeCell::InsertTree(const TreeField& field, int leafLimit)
{
    const int index = int(m_Database->GetInstances().size()) - 1;
    EncapsulateTree(field, index);
    if (!IsLeaf())
    {
        const Vector3f base = field.Base(m_Database->GetInstances()[size_t(index)]);
        // The same test as in Split, so a tree on the plane goes to the negative child here as
        // well.
        TreeCell* child = m_SplitPlane.GetDistanceToPoint(base) > 0 ? m_Positive : m_Negative;
        return child->InsertTree(field, leafLimit);
    }
    // No direction has the value -1, so the next whole-cell draw sorts again. The billboard meshes
    // were built for the old list and have to go too.
    m_SortedDirection = -1;
    if (m_BillboardState != 0)
        DropBillboards();
    if (!m_Indices.empty())
    {
        // With a leaf limit of 50, a leaf of 99 trees still accepts one more, and a leaf of 100
        // refuses.
        if (m_Indices.size() >= size_t(2 * leafLimit))
            return false;
        m_Indices.push_back(index);
        EncapsulateTree(field, index);
        return true;
    }
    m_Indices.push_back(index);
    // An empty leaf, such as the root of a database without trees, has no meaningful bounds yet,
    // so they are started afresh from this tree.
    ComputeBounds(field);
    return true;
}

void TreeCell::DropBillboards()
{
    m_Billboards.Destroy();
    // Zero means that no meshes are held, which makes PrepareCellBillboards build them at the next
    // draw.
    m_BillboardState = 0;
}

// The caller owns the returned root. With no instances the root is a single empty leaf.
TreeCell* BuildTreeCells(const TreeField& field, int leafLimit)
{
    TreeCell* root = new TreeCell(field.database);
    const int count = int(field.database->GetInstances().size());
    std::vector<int> indices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        indices[size_t(i)] = i;
    root->m_Indices = std::move(indices);
    root->Split(field, leafLimit);
    return root;
}

// Appends to the lists without clearing them, so each pass has to start with empty ones.
void TreeCellWalk::ProcessCell(TreeCell* cell, const Plane planes[6], std::vector<int>& farTrees,
                               const Vector3f& camera, const TreeField& field)
{
    if (!cell)
        return;
    const AABB& bounds = cell->m_Bounds;
    const float sqrDistance = SqrHorizontalDistance(camera, bounds);
    // The bounds enclose the children's boxes, so a cell beyond the tree distance is dropped
    // without looking further down.
    if (sqrDistance > sqrTreeDistance)
        return;
    if (!IntersectAABBFrustum(bounds, planes))
    {
        // Trees outside the view still cast shadows into it: the culling decides per tree.
        meshTrees.insert(meshTrees.end(), cell->m_Indices.begin(), cell->m_Indices.end());
        for (int index : cell->m_Indices)
            SetCameraDistance(field.database->GetInstances()[size_t(index)], camera, field);
        return;
    }
    if (!cell->IsLeaf())
    {
        // The child on the camera's side comes last.
        const bool cameraPositive = cell->m_SplitPlane.GetDistanceToPoint(camera) > 0;
        // Visiting the far side first leaves drawnCells ordered from far to near across each split
        // plane.
        ProcessCell(cameraPositive ? cell->m_Negative : cell->m_Positive, planes, farTrees, camera, field);
        ProcessCell(cameraPositive ? cell->m_Positive : cell->m_Negative, planes, farTrees, camera, field);
        return;
    }
    // Even the nearest side of the box lies beyond the cross-fade, so the leaf is drawn whole,
    // with no distance test for its single trees.
    if (sqrDistance > sqrCrossFadeEnd)
    {
        const Vector3f min = bounds.GetMin(), max = bounds.GetMax();
        // A camera beyond the +x side and within the z range gives column 2 and row 3, hence entry
        // 5, which is (1, 0, 0).
        const int column = camera.x > max.x ? 2 : (camera.x > min.x ? 1 : 0);
        const int row = camera.z > max.z ? 0 : (camera.z > min.z ? 3 : 6);
        cell->m_Direction = column + row;
        // Has to come before the comparison: building the meshes resets m_SortedDirection to -1,
        // which forces the sort that gives them their first indices.
        PrepareCellBillboards(*cell, field);
        if (cell->m_Direction == cell->m_SortedDirection)
            return;
        cell->m_SortedDirection = cell->m_Direction;
        cell->m_Billboards.SortQuads(field, cell->m_Indices, CellDirectionTable[cell->m_Direction]);
        return;
    }
    std::vector<TreeInstance>& instances = field.database->GetInstances();
    for (int index : cell->m_Indices)
    {
        const float sqrCameraDistance = SetCameraDistance(instances[size_t(index)], camera, field);
        AABB box;
        // The cell was measured to its box, but a tree is measured to its base, so single trees
        // can still fall outside the tree distance.
        if (sqrCameraDistance >= sqrTreeDistance || !field.WorldBox(index, box))
            continue;
        // With a cross-fade end of 2500 and a tree distance of 10000, both squared, a tree at 1600
        // becomes a mesh. One at 4900 becomes a billboard if its box is in view and a mesh if not,
        // and one at 12100 goes in neither list.
        if (sqrCameraDistance <= sqrCrossFadeEnd || !IntersectAABBFrustum(box, planes))
            meshTrees.push_back(index);
        else
            farTrees.push_back(index);
    }
}

float TreeCellWalk::SetCameraDistance(TreeInstance& tree, const Vector3f& camera, const TreeField& field)
{
    const Vector3f p = field.Base(tree);
    // Stays squared, like the limits it is compared with: a base 3 away in x and 4 in z stores 25,
    // whatever the height.
    tree.temporaryDistance = (p.x - camera.x) * (p.x - camera.x) + (p.z - camera.z) * (p.z - camera.z);
    return tree.temporaryDistance;
}

void TreeCellWalk::PrepareCellBillboards(TreeCell& cell, const TreeField& field)
{
    if (cell.m_BillboardState == 0)
    {
        // Built without indices, because the sort that follows in ProcessCell supplies them.
        cell.m_Billboards.Build(field, cell.m_Indices, false, false);
        cell.m_SortedDirection = -1;
    }
    // Also turns the -1 left by MarkDrawnBefore back to 1, so that DropBillboardsIfStale keeps the
    // meshes of a cell drawn again.
    cell.m_BillboardState = 1;
    drawnCells.push_back(&cell);
}
