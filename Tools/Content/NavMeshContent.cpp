/*
 * Turns the "bake" object of a content description into the stored tile data of a NavMesh.
 * BakeNavMeshAsset reads the settings, has each listed game object's triangles and each listed
 * link's connection appended to one NavBakeInput, runs the bake once and copies the result out.
 * The helpers share that input by reference, and its vertex, triangle and area arrays must grow in
 * step. Faults go to FailAt with the JSON path of the entry at fault, and neither the NavMesh nor
 * a link is changed before the bake has succeeded.
 */
#include "Tools/Content/NavMeshContent.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Navigation/Bake/NavMeshBake.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Tools/Content/DescriptionError.h"
#include "Tools/Content/DescriptionKeys.h"

using nlohmann::json;

namespace
{
// A missing key is no fault: it answers the fallback, for which the caller passes the settings'
// own default.
float Number(const json& bake, const char* key, float fallback, const std::string& path)
{
    if (!bake.contains(key))
        return fallback;
    const json& value = bake[key];
    // The test is on the value after conversion to float, so a number too small for one, such as
    // 1e-60, becomes 0 and is refused like 0 itself.
    if (!value.is_number() || !(value.get<float>() > 0.0f))
        FailAt(path + "." + key, "must be a number above 0");
    return value.get<float>();
}

// The bake's area of a layer: its number, the solid marker for "Not Walkable".
uint8_t AreaOf(const json& layer, const NavMeshLayers* layers, const std::string& path)
{
    int number = -1;
    // Only a JSON integer counts as a number here: 3 is taken, while 3.0 is a floating-point value
    // and falls to the last branch.
    if (layer.is_number_integer())
        number = layer.get<int>();
    else if (layer.is_string())
    {
        const std::string name = layer.get<std::string>();
        if (!layers)
            FailAt(path, "names a layer, which needs the NavMeshLayers manager in \"managers\"");
        number = layers->GetNavMeshLayerFromName(name);
        if (number < 0)
            FailAt(path, "names no navigation layer: '" + name + "'");
    }
    else
        FailAt(path, "must be a navigation layer's name or number");
    // Numbers and looked-up names both pass this check, so the cast to uint8_t below cannot lose
    // anything.
    if (number < 0 || number >= NavMeshLayers::kLayerCount)
        FailAt(path, "must be a navigation layer from 0 to 31");
    // Only the not-walkable layer is translated to the bake's marker; the others keep their layer
    // number as their area.
    return number == NavMeshLayers::kNotWalkable ? kNavBakeNotWalkable : static_cast<uint8_t>(number);
}

// Scans in list order and answers the first game object of that name, so a later one with the same
// name is not reached. Objects of other types are skipped by the cast; null means no match.
Orvun::GameObject* FindGameObject(const std::vector<Object*>& objects, const std::string& name)
{
    for (Object* object : objects)
        if (Orvun::GameObject* gameObject = dynamic_cast<Orvun::GameObject*>(object))
            if (name == gameObject->GetName())
                return gameObject;
    return nullptr;
}

// Appends one object's mesh to the shared input: three floats a vertex, three indices a triangle
// and one area a triangle.
void AddMeshOf(Orvun::GameObject& gameObject, uint8_t area, const std::string& path, NavBakeInput& input)
{
    MeshFilter* filter = gameObject.QueryComponent<MeshFilter>();
    Mesh* mesh = filter ? filter->GetSharedMeshObject() : nullptr;
    if (!mesh || mesh->GetVertexCount() == 0)
        FailAt(path, "the game object has no mesh filter with a mesh to bake");
    std::vector<Vector3f> vertices(mesh->GetVertexCount());
    mesh->GetVertices(vertices.data());
    std::vector<int32_t> triangles;
    mesh->GetTriangles(triangles);
    // Vertices are moved to world space here because the input has no transform per object; all
    // meshes must share one space.
    const Matrix4x4f world = gameObject.GetTransform()->GetLocalToWorldMatrix();
    // The number of vertices already in the input, taken before this mesh adds its own. If an
    // earlier mesh left 4 vertices (12 floats), base is 4 and this mesh's index 0 becomes 4 below.
    const int base = static_cast<int>(input.verts.size() / 3);
    for (const Vector3f& vertex : vertices)
    {
        const Vector3f at = world.MultiplyPoint3(vertex);
        input.verts.insert(input.verts.end(), {at.x, at.y, at.z});
    }
    for (int32_t index : triangles)
        input.triangles.push_back(base + index);
    // One area for each triangle, not each index: 6 indices add 2 entries, which keeps areas
    // parallel to triangles.
    input.areas.insert(input.areas.end(), triangles.size() / 3, area);
}

// The link's ends where its transforms stand, its layer as the connection's area.
OffMeshLink& AddConnectionOf(Orvun::GameObject& gameObject, float radius, const std::string& path, NavBakeInput& input)
{
    OffMeshLink* link = gameObject.QueryComponent<OffMeshLink>();
    if (!link)
        FailAt(path, "the game object has no OffMeshLink to bake");
    Transform* start = link->GetStart();
    Transform* end = link->GetEnd();
    if (!start || !end)
        FailAt(path, "the game object's OffMeshLink needs both its start and its end transform");
    // A mesh may lie on the not-walkable layer to become solid, but a connection may not, so the
    // marker AreaOf uses has no place here.
    const uint32_t layer = link->GetNavMeshLayer();
    if (layer == NavMeshLayers::kNotWalkable || layer >= NavMeshLayers::kLayerCount)
        FailAt(path, "the game object's OffMeshLink must be on a walkable navigation layer from 0 to 31");
    NavBakeConnection connection;
    const Vector3f from = start->GetPosition();
    const Vector3f to = end->GetPosition();
    // Copies x, y and z as three floats in a row, which relies on Vector3f keeping them next to
    // each other in that order.
    std::copy(&from.x, &from.x + 3, connection.start);
    std::copy(&to.x, &to.x + 3, connection.end);
    connection.radius = radius;
    connection.area = static_cast<uint8_t>(layer);
    connection.bidirectional = link->GetBiDirectional();
    input.connections.push_back(connection);
    // The caller keeps the link, to give it the polygon reference of this connection after the
    // bake.
    return *link;
}
}  // namespace

void BakeNavMeshAsset(NavMesh& navMesh, const json& bake, const std::string& path, const std::vector<Object*>& objects,
                      const NavMeshLayers* layers)
{
    CheckKeys(bake, path,
              {"objects", "links", "agentRadius", "agentHeight", "agentClimb", "agentSlope", "cellSize", "tileSize"});
    NavBakeSettings settings;
    // Each setting is passed as its own fallback, so a key left out keeps the value
    // NavBakeSettings starts with.
    settings.agentRadius = Number(bake, "agentRadius", settings.agentRadius, path);
    settings.agentHeight = Number(bake, "agentHeight", settings.agentHeight, path);
    settings.agentClimb = Number(bake, "agentClimb", settings.agentClimb, path);
    settings.agentMaxSlope = Number(bake, "agentSlope", settings.agentMaxSlope, path);
    settings.cellSize = Number(bake, "cellSize", settings.cellSize, path);
    settings.tileSize = Number(bake, "tileSize", settings.tileSize, path);
    const std::string listPath = path + ".objects";
    if (!bake.contains("objects") || !bake["objects"].is_array() || bake["objects"].empty())
        FailAt(listPath, "must list the game objects to bake");
    NavBakeInput input;
    for (size_t i = 0; i < bake["objects"].size(); ++i)
    {
        const json& entry = bake["objects"][i];
        const std::string at = listPath + "[" + std::to_string(i) + "]";
        CheckKeys(entry, at, {"name", "layer"});
        if (!entry.contains("name") || !entry["name"].is_string())
            FailAt(at + ".name", "must be the name of a game object of the level");
        const std::string name = entry["name"].get<std::string>();
        Orvun::GameObject* gameObject = FindGameObject(objects, name);
        if (!gameObject)
            FailAt(at + ".name", "names no game object of the level: '" + name + "'");
        // An entry without "layer" counts as number 0, which needs no layers manager.
        AddMeshOf(*gameObject, AreaOf(entry.value("layer", json(0)), layers, at + ".layer"), at, input);
    }
    std::vector<OffMeshLink*> links;
    // Without "links" this is an empty array, and the loop below does nothing.
    const json names = bake.value("links", json::array());
    if (!names.is_array())
        FailAt(path + ".links", "must list the game objects whose off-mesh links are baked");
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string at = path + ".links[" + std::to_string(i) + "]";
        if (!names[i].is_string())
            FailAt(at, "must be the name of a game object of the level");
        Orvun::GameObject* gameObject = FindGameObject(objects, names[i].get<std::string>());
        if (!gameObject)
            FailAt(at, "names no game object of the level: '" + names[i].get<std::string>() + "'");
        // Exactly one link is stored for each connection added, so links[i] belongs to
        // input.connections[i]. The loop that hands out the references depends on this pairing.
        links.push_back(&AddConnectionOf(*gameObject, settings.agentRadius, at, input));
    }
    NavBakeResult result;
    if (!BakeNavMesh(input, settings, result))
        FailAt(path, "the objects could not be baked into a navigation mesh (the bake's error above says why)");
    navMesh.GetMeshData().assign(result.tileSet.data(), result.tileSet.data() + result.tileSet.size());
    // The bake's references are read in the order the connections were added. A game object named
    // twice in "links" has two connections, and its link is given the later reference last.
    for (size_t i = 0; i < links.size(); ++i)
        links[i]->SetBakedPolyRef(result.connectionRefs[i]);
}
