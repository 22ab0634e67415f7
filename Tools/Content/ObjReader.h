#pragma once
// Wavefront OBJ geometry: "v", "vt", "vn" and "f" (corners "v", "v/vt", "v//vn" or "v/vt/vn",
// one form through the file, negative indices counting back from the last element). Polygons are
// fan-triangulated, equal corners share one vertex, and each "usemtl" opens a sub-mesh in
// first-use order. Right-handed axes become the engine's: x negated, winding reversed. Each face
// keeps its "g" group (one name; "default" before any): a corner used in two groups is two
// vertices, and a file with groups gives every vertex's group name ("groups"). "o", "s" and
// "mtllib" are ignored; any other statement is refused.

#include <string>

#include <nlohmann/json.hpp>

// The mesh geometry as the content description's inline arrays ("vertices", "uv", "normals",
// "subMeshes"), or false with the line at fault (0: the whole file) and the reason.
bool ReadObjGeometry(const std::string& text, nlohmann::json& geometry, size_t& errorLine, std::string& reason);
