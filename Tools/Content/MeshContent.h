#pragma once
// Meshes given as inline arrays in a content description: the geometry keys are taken out of an
// asset's fields and built through the mesh's own setters, so a built mesh holds what the
// engine's editing would have made of them.

#include <string>

#include <nlohmann/json.hpp>

class Mesh;

// Whether a key names a mesh's geometry among its fields: one of the arrays below, "obj", or
// "groupBones" (the bone of each of the OBJ file's groups, by its place in the list).
bool IsMeshSourceKey(const std::string& key);
// Moves "vertices", "normals", "tangents", "uv", "uv2", "colors", "subMeshes", "boneWeights",
// "bindposes" and "blendShapes" out of fields.
nlohmann::json TakeMeshGeometry(nlohmann::json& fields);
// Sets the geometry, then recalculates the bounds; a value the mesh refuses is a fault at its path.
void BuildMeshGeometry(Mesh& mesh, const nlohmann::json& geometry, const std::string& path);
