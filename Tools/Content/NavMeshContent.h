#pragma once
// A NavMesh's "bake": the level's game objects whose meshes make the walkable surface, each with a
// navigation layer (a name of the layers manager or a number; "Not Walkable" ones are solid and cut
// holes), the game objects whose off-mesh links become connections of the mesh, and the agent and
// cell sizes. The tool bakes their triangles, in world space, into the asset's tile set, and gives
// each named link its connection's polygon reference.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class NavMesh;
class NavMeshLayers;
class Object;

// objects are the description's objects of the asset's level, layers its layers manager (null
// when it has none: layers are then given by number). Faults throw DescriptionError at their path.
void BakeNavMeshAsset(NavMesh& navMesh, const nlohmann::json& bake, const std::string& path,
                      const std::vector<Object*>& objects, const NavMeshLayers* layers);
