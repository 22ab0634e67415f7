#include "Tools/Content/MeshContent.h"

#include <vector>

#include "Runtime/Meshes/Mesh.h"
#include "Tools/Content/DescriptionError.h"

using nlohmann::json;

namespace
{
const char* const kGeometryKeys[] = {"vertices", "normals", "tangents", "uv", "uv2", "colors", "subMeshes"};

// An array of arrays of `size` numbers each.
std::vector<float> Numbers(const json& value, size_t size, const std::string& path)
{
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
            if (!number.is_number())
                FailAt(at, "must be an array of " + std::to_string(size) + " numbers");
            numbers.push_back(number.get<float>());
        }
    }
    return numbers;
}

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
    mesh.SetSubMeshCount(uint32_t(subMeshes.size()));
    for (size_t s = 0; s < subMeshes.size(); ++s)
    {
        const std::string at = path + "[" + std::to_string(s) + "]";
        const json& subMesh = subMeshes[s];
        const json topology = subMesh.is_object() ? subMesh.value("topology", json(0)) : json();
        if (!topology.is_number_integer() || topology.get<int64_t>() < 0 || topology.get<int64_t>() > 5)
            FailAt(at + ".topology", "must be 0 (triangles) to 5 (points)");
        const json& indices = subMesh["indices"];
        if (!indices.is_array())
            FailAt(at + ".indices", "must be an array of vertex indices");
        std::vector<uint32_t> values;
        for (const json& index : indices)
        {
            if (!index.is_number_integer() || index.get<int64_t>() < 0 ||
                index.get<int64_t>() >= int64_t(mesh.GetVertexCount()))
                FailAt(at + ".indices", "holds a value that is no vertex index below " +
                                            std::to_string(mesh.GetVertexCount()));
            values.push_back(index.get<uint32_t>());
        }
        if (topology.get<int>() == kPrimitiveTriangles && values.size() % 3 != 0)
            FailAt(at + ".indices", "must hold a multiple of 3 indices for triangles");
        if (!mesh.SetIndices(values.data(), uint32_t(values.size()), uint32_t(s), topology.get<int>()))
            FailAt(at + ".indices", "was refused by the mesh");
    }
}
} // namespace

bool IsMeshSourceKey(const std::string& key)
{
    for (const char* name : kGeometryKeys)
        if (key == name)
            return true;
    return key == "obj";
}

json TakeMeshGeometry(json& fields)
{
    json geometry = json::object();
    if (!fields.is_object())
        return geometry;
    for (const char* key : kGeometryKeys)
    {
        if (!fields.contains(key))
            continue;
        geometry[key] = fields[key];
        fields.erase(key);
    }
    return geometry;
}

void BuildMeshGeometry(Mesh& mesh, const json& geometry, const std::string& path)
{
    if (geometry.empty())
        return;
    if (!geometry.contains("vertices"))
        FailAt(path, "a mesh with geometry needs \"vertices\"");
    const std::vector<float> positions = Numbers(geometry["vertices"], 3, path + ".vertices");
    const size_t count = positions.size() / 3;
    if (count > Mesh::kMaxVertexCount)
        FailAt(path + ".vertices", "has " + std::to_string(count) + " vertices; a mesh holds at most 65535");
    mesh.SetVertices(reinterpret_cast<const Vector3f*>(positions.data()), uint32_t(count));
    struct Channel
    {
        const char* key;
        size_t size;
    };
    for (const Channel& channel : {Channel{"normals", 3}, Channel{"tangents", 4}, Channel{"uv", 2},
                                   Channel{"uv2", 2}, Channel{"colors", 4}})
    {
        if (!geometry.contains(channel.key))
            continue;
        const std::string at = path + "." + channel.key;
        const std::vector<float> values = Numbers(geometry[channel.key], channel.size, at);
        RequireVertexCount(mesh, values.size() / channel.size, at);
        const std::string key = channel.key;
        // Colours are stored as bytes: a value outside would be clipped without a word.
        for (size_t i = 0; key == "colors" && i < values.size(); ++i)
            if (!(values[i] >= 0.0f && values[i] <= 1.0f))
                FailAt(at + "[" + std::to_string(i / channel.size) + "]", "must be an array of 4 numbers from 0 to 1");
        if (key == "normals")
            mesh.SetNormals(reinterpret_cast<const Vector3f*>(values.data()), uint32_t(count));
        else if (key == "tangents")
            mesh.SetTangents(reinterpret_cast<const Vector4f*>(values.data()), uint32_t(count));
        else if (key == "uv" || key == "uv2")
            mesh.SetUv(key == "uv" ? 0 : 1, reinterpret_cast<const Vector2f*>(values.data()), uint32_t(count));
        else
            mesh.SetColors(reinterpret_cast<const ColorRGBA*>(values.data()), uint32_t(count));
    }
    if (geometry.contains("subMeshes"))
        SetSubMeshes(mesh, geometry["subMeshes"], path + ".subMeshes");
    mesh.RecalculateBounds();
}
