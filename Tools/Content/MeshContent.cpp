/*
 * Turns geometry given as JSON arrays into a mesh, refusing malformed input with the JSON path of
 * the offending value. TakeMeshGeometry first splits the geometry keys off an asset's fields, and
 * BuildMeshGeometry then feeds them to the mesh: positions, per-vertex channels, skin and blend
 * shapes, sub-meshes, bounds. Positions have to come first, because the later checks of channel
 * lengths and vertex indices read the vertex count from the mesh itself. The code after a FailAt
 * relies on that call not returning.
 */
#include "Tools/Content/MeshContent.h"

#include <vector>

#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Meshes/Mesh.h"
#include "Tools/Content/DescriptionError.h"

using nlohmann::json;

namespace
{
// Both IsMeshSourceKey and TakeMeshGeometry work from this table. A key that BuildMeshGeometry or
// SetSkin reads must be listed here, or it stays behind in the asset's fields and never reaches
// them.
const char* const kGeometryKeys[] = {"vertices",  "normals",   "tangents",  "uv",       "uv2",
                                     "colors",    "subMeshes", "boneWeights", "bindposes", "blendShapes",
                                     "bonePaths", "rootBonePath"};

// A bone's path below the animator ("Hips/Chest"), as an animator without a transform hierarchy
// finds the bone's skeleton node.
uint32_t BonePathHash(const json& value, const std::string& at)
{
    if (!value.is_string())
        FailAt(at, "must be a transform path");
    return kelvara::CRC32(value.get<std::string>().c_str());
}

// An array of arrays of `size` numbers each.
std::vector<float> Numbers(const json& value, size_t size, const std::string& path)
{
    // The result is flat: [[1,2,3],[4,5,6]] with size 3 gives six floats, element i starting at i
    // * size. Its length is a multiple of size, so callers divide to get the element count back.
    // An empty array gives an empty vector.
    if (!value.is_array())
        FailAt(path, "must be an array of " + std::to_string(size) + "-number arrays");
    std::vector<float> numbers;
    numbers.reserve(value.size() * size);
    for (size_t i = 0; i < value.size(); ++i)
    {
        const json& element = value[i];
        const std::string at = path + "[" + std::to_string(i) + "]";
        if (!element.is_array() || element.size() != size)
            FailAt(at, "must be an array of " + std::to_string(size) + " numbers");
        for (const json& number : element)
        {
            // Whole numbers pass too and become floats; null, strings and booleans do not.
            if (!number.is_number())
                FailAt(at, "must be an array of " + std::to_string(size) + " numbers");
            numbers.push_back(number.get<float>());
        }
    }
    return numbers;
}

// Compares with the count the mesh holds now, so it means something only after SetVertices.
void RequireVertexCount(const Mesh& mesh, size_t count, const std::string& path)
{
    if (count != mesh.GetVertexCount())
        FailAt(path, "has " + std::to_string(count) + " entries for " + std::to_string(mesh.GetVertexCount()) +
                         " vertices");
}

void SetSubMeshes(Mesh& mesh, const json& subMeshes, const std::string& path)
{
    if (!subMeshes.is_array() || subMeshes.empty())
        FailAt(path, "must be an array of at least one sub-mesh");
    // The count is set before the loop because SetIndices addresses its sub-mesh by number.
    mesh.SetSubMeshCount(uint32_t(subMeshes.size()));
    for (size_t s = 0; s < subMeshes.size(); ++s)
    {
        const std::string at = path + "[" + std::to_string(s) + "]";
        const json& subMesh = subMeshes[s];
        // A missing topology counts as 0, triangles. An entry that is no object becomes null here,
        // so the check below refuses it before its indices are looked up.
        const json topology = subMesh.is_object() ? subMesh.value("topology", json(0)) : json();
        if (!topology.is_number_integer() || topology.get<int64_t>() < 0 || topology.get<int64_t>() > 5)
            FailAt(at + ".topology", "must be 0 (triangles) to 5 (points)");
        const json& indices = subMesh["indices"];
        if (!indices.is_array())
            FailAt(at + ".indices", "must be an array of vertex indices");
        std::vector<uint32_t> values;
        for (const json& index : indices)
        {
            // The value is compared as a signed 64-bit number before it is narrowed to 32 bits;
            // narrowing first could wrap a huge index into the valid range.
            if (!index.is_number_integer() || index.get<int64_t>() < 0 ||
                index.get<int64_t>() >= int64_t(mesh.GetVertexCount()))
                FailAt(at + ".indices", "holds a value that is no vertex index below " +
                                            std::to_string(mesh.GetVertexCount()));
            values.push_back(index.get<uint32_t>());
        }
        // Only triangles have their count checked here: 6 indices pass and 7 fail, while an empty
        // list passes as 0 % 3 is 0.
        if (topology.get<int>() == kPrimitiveTriangles && values.size() % 3 != 0)
            FailAt(at + ".indices", "must hold a multiple of 3 indices for triangles");
        if (!mesh.SetIndices(values.data(), uint32_t(values.size()), uint32_t(s), topology.get<int>()))
            FailAt(at + ".indices", "was refused by the mesh");
    }
}
Vector3f OptionalVector(const json& vertex, const char* key, const std::string& path)
{
    // An absent key means no change for that vertex, hence a zero delta.
    if (!vertex.contains(key))
        return Vector3f::zero;
    // Wrapping the one vector in an array lets Numbers do the checking; a fault in "normal" is
    // therefore reported at a path ending in ".normal[0]".
    const std::vector<float> v = Numbers(json::array({vertex[key]}), 3, path + "." + key);
    return Vector3f(v[0], v[1], v[2]);
}

void SetSkin(Mesh& mesh, const json& geometry, const std::string& path)
{
    if (geometry.contains("boneWeights"))
    {
        const std::string at = path + ".boneWeights";
        // Each vertex is eight numbers, four weights followed by their four bone indices. For
        // vertex 2 and influence 1 the weight is values[17] and the index values[21].
        const std::vector<float> values = Numbers(geometry["boneWeights"], 8, at);
        RequireVertexCount(mesh, values.size() / 8, at);
        std::vector<BoneInfluence> skin(values.size() / 8);
        for (size_t v = 0; v < skin.size(); ++v)
            for (int k = 0; k < 4; ++k)
            {
                const float index = values[v * 8 + 4 + size_t(k)];
                // Written as a negated range so that a NaN fails as well. The range test runs
                // first, which keeps the conversion to int32_t defined; the round trip then
                // catches fractions, as 2.5 becomes 2 and no longer matches.
                if (!(index >= 0.0f && index < 65536.0f) || index != float(int32_t(index)))
                    FailAt(at + "[" + std::to_string(v) + "]", "holds a bone index that is no whole number from 0");
                skin[v].weight[k] = values[v * 8 + size_t(k)];
                skin[v].boneIndex[k] = int32_t(index);
            }
        if (!mesh.SetBoneWeights(skin.data(), uint32_t(skin.size())))
            FailAt(at, "was refused by the mesh");
    }
    if (geometry.contains("bindposes"))
    {
        const std::vector<float> values = Numbers(geometry["bindposes"], 16, path + ".bindposes");
        std::vector<Matrix4x4f> poses(values.size() / 16);
        for (size_t b = 0; b < poses.size(); ++b)
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    poses[b].Get(row, column) = values[b * 16 + size_t(row * 4 + column)];
        mesh.SetBindposes(poses.data(), uint32_t(poses.size()));
    }
    if (geometry.contains("bonePaths"))
    {
        const json& paths = geometry["bonePaths"];
        // The count is taken from the mesh, so the bind poses above must already be set when the
        // paths are checked.
        if (!paths.is_array() || paths.size() != mesh.GetBindposes().size())
            FailAt(path + ".bonePaths", "must be an array of one transform path per bind pose");
        std::vector<uint32_t> hashes;
        for (size_t b = 0; b < paths.size(); ++b)
            hashes.push_back(BonePathHash(paths[b], path + ".bonePaths[" + std::to_string(b) + "]"));
        // Without a "rootBonePath" the root hash is 0. The key is read only alongside "bonePaths".
        const uint32_t root =
            geometry.contains("rootBonePath") ? BonePathHash(geometry["rootBonePath"], path + ".rootBonePath") : 0;
        mesh.SetBoneNameHashes(hashes, root);
    }
    if (!geometry.contains("blendShapes"))
        return;
    const json& channels = geometry["blendShapes"];
    const std::string at = path + ".blendShapes";
    if (!channels.is_array())
        FailAt(at, "must be an array of blend-shape channels");
    // Three flat levels: a channel names a run of shapes, one per frame, and a shape names a run
    // of vertices. With two frames in the first channel, the second channel's frameIndex is 2.
    // fullWeights runs parallel to shapes, so both must grow together.
    BlendShapeData shapes;
    for (size_t c = 0; c < channels.size(); ++c)
    {
        const std::string channelPath = at + "[" + std::to_string(c) + "]";
        const json& channel = channels[c];
        if (!channel.is_object() || !channel.contains("name") || !channel["name"].is_string() ||
            !channel.contains("frames") || !channel["frames"].is_array() || channel["frames"].empty())
            FailAt(channelPath, "must be an object with a \"name\" and at least one of \"frames\"");
        MeshBlendShapeChannel out;
        out.name = channel["name"].get<std::string>();
        out.frameIndex = int32_t(shapes.shapes.size());
        out.frameCount = int32_t(channel["frames"].size());
        // Starts again at 0 for each channel, so the weights must rise strictly within one channel
        // only: 50 then 100 passes, 100 then 100 fails, and a first frame of 0 fails.
        float previous = 0.0f;
        for (size_t f = 0; f < channel["frames"].size(); ++f)
        {
            const std::string framePath = channelPath + ".frames[" + std::to_string(f) + "]";
            const json& frame = channel["frames"][f];
            if (!frame.is_object() || !frame.contains("fullWeight") || !frame["fullWeight"].is_number() ||
                !frame.contains("vertices") || !frame["vertices"].is_array())
                FailAt(framePath, "must be an object with a \"fullWeight\" and \"vertices\"");
            const float fullWeight = frame["fullWeight"].get<float>();
            if (!(fullWeight > previous))
                FailAt(framePath + ".fullWeight", "must be above 0 and above the frame before");
            previous = fullWeight;
            MeshBlendShape shape;
            // Taken before this frame's vertices are appended, so it is the place where the run
            // begins.
            shape.firstVertex = uint32_t(shapes.vertices.size());
            shape.vertexCount = uint32_t(frame["vertices"].size());
            for (size_t v = 0; v < frame["vertices"].size(); ++v)
            {
                const std::string vertexPath = framePath + ".vertices[" + std::to_string(v) + "]";
                const json& vertex = frame["vertices"][v];
                if (!vertex.is_object() || !vertex.contains("index") || !vertex["index"].is_number_integer() ||
                    vertex["index"].get<int64_t>() < 0 || vertex["index"].get<int64_t>() >= int64_t(mesh.GetVertexCount()))
                    FailAt(vertexPath + ".index", "must be a vertex index below " + std::to_string(mesh.GetVertexCount()));
                BlendShapeVertex delta;
                delta.index = vertex["index"].get<uint32_t>();
                delta.vertex = OptionalVector(vertex, "position", vertexPath);
                delta.normal = OptionalVector(vertex, "normal", vertexPath);
                delta.tangent = OptionalVector(vertex, "tangent", vertexPath);
                // One vertex with a normal marks the whole frame as having normals; the frame's
                // other vertices then carry zero normal deltas. Tangents work the same way.
                shape.hasNormals = shape.hasNormals || vertex.contains("normal");
                shape.hasTangents = shape.hasTangents || vertex.contains("tangent");
                shapes.vertices.push_back(delta);
            }
            shapes.shapes.push_back(shape);
            shapes.fullWeights.push_back(fullWeight);
        }
        shapes.channels.push_back(out);
    }
    mesh.SetBlendShapes(shapes);
}
} // namespace

bool IsMeshSourceKey(const std::string& key)
{
    for (const char* name : kGeometryKeys)
        if (key == name)
            return true;
    // These two count as mesh sources but are not in the table, so TakeMeshGeometry leaves them in
    // the fields.
    return key == "obj" || key == "groupBones";
}

json TakeMeshGeometry(json& fields)
{
    json geometry = json::object();
    // Fields that are no object give an empty geometry, which BuildMeshGeometry takes as nothing
    // to do.
    if (!fields.is_object())
        return geometry;
    for (const char* key : kGeometryKeys)
    {
        if (!fields.contains(key))
            continue;
        // Copied before the erase, which destroys the value in fields.
        geometry[key] = fields[key];
        fields.erase(key);
    }
    return geometry;
}

void BuildMeshGeometry(Mesh& mesh, const json& geometry, const std::string& path)
{
    // Returns before any setter runs, so a mesh without inline geometry keeps what it already has,
    // bounds included.
    if (geometry.empty())
        return;
    if (!geometry.contains("vertices"))
        FailAt(path, "a mesh with geometry needs \"vertices\"");
    const std::vector<float> positions = Numbers(geometry["vertices"], 3, path + ".vertices");
    const size_t count = positions.size() / 3;
    // Checked while the count is still a size_t, ahead of the narrowing to uint32_t below.
    if (count > Mesh::kMaxVertexCount)
        FailAt(path + ".vertices", "has " + std::to_string(count) + " vertices; a mesh holds at most 65535");
    // The cast reads the flat floats as packed vectors, so Vector3f must be exactly three floats
    // without padding. The same holds for the vector and colour types cast below, with two or four
    // floats.
    mesh.SetVertices(reinterpret_cast<const Vector3f*>(positions.data()), uint32_t(count));
    struct Channel
    {
        const char* key;
        size_t size;
    };
    // The size is both the length each JSON element must have and the number of floats in the type
    // the values are cast to below, so the two have to change together.
    for (const Channel& channel : {Channel{"normals", 3}, Channel{"tangents", 4}, Channel{"uv", 2},
                                   Channel{"uv2", 2}, Channel{"colors", 4}})
    {
        if (!geometry.contains(channel.key))
            continue;
        const std::string at = path + "." + channel.key;
        const std::vector<float> values = Numbers(geometry[channel.key], channel.size, at);
        RequireVertexCount(mesh, values.size() / channel.size, at);
        // A std::string, so that the comparisons below match text and not pointers.
        const std::string key = channel.key;
        // Colours are stored as bytes: a value outside would be clipped without a word.
        for (size_t i = 0; key == "colors" && i < values.size(); ++i)
            if (!(values[i] >= 0.0f && values[i] <= 1.0f))
                FailAt(at + "[" + std::to_string(i / channel.size) + "]", "must be an array of 4 numbers from 0 to 1");
        // The last branch takes whatever key is left, which is "colors" for this list; a new
        // channel needs a branch of its own before it.
        if (key == "normals")
            mesh.SetNormals(reinterpret_cast<const Vector3f*>(values.data()), uint32_t(count));
        else if (key == "tangents")
            mesh.SetTangents(reinterpret_cast<const Vector4f*>(values.data()), uint32_t(count));
        else if (key == "uv" || key == "uv2")
            mesh.SetUv(key == "uv" ? 0 : 1, reinterpret_cast<const Vector2f*>(values.data()), uint32_t(count));
        else
            mesh.SetColors(reinterpret_cast<const ColorRGBA*>(values.data()), uint32_t(count));
    }
    // Skin and sub-meshes both check vertex indices or counts against the mesh, so they follow
    // SetVertices.
    SetSkin(mesh, geometry, path);
    if (geometry.contains("subMeshes"))
        SetSubMeshes(mesh, geometry["subMeshes"], path + ".subMeshes");
    mesh.RecalculateBounds();
}
