#pragma once
// Drawing visible objects once more with a replacement shader, each material matched to one of its
// subshaders through a shader tag (an empty tag takes subshader 0 for every material): the
// camera's depth and depth-normals textures are drawn this way. Entries are ordered by sorting
// layer, sorting order and subshader, then near to far; every pass of the matched subshader is
// drawn, with no batching, lights or lightmaps. Main thread only, inside one camera render.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Rendering/RenderLoop.h"

class Camera;
class RenderTexture;
class Shader;
struct VisibleNode;
namespace Orvun
{
class Material;
}

struct ReplacementDrawEntry
{
    // Larger is nearer.
    float sortValue = 0.0f;
    int subshader = 0;
    Orvun::Material* material = nullptr;
    const VisibleNode* node = nullptr;
    Shader* shader = nullptr;
    int materialSlot = 0;
    uint32_t sortingKey = 0;
};

// The entries in drawing order, from the nodes (sorted by their view depth) or from records.
std::vector<ReplacementDrawEntry> ReplacementEntriesOfNodes(const std::vector<VisibleNode>& nodes, Shader& shader,
                                                            const std::string& tag);
std::vector<ReplacementDrawEntry> ReplacementEntriesOfRecords(const RenderObjectList& records, Shader& shader,
                                                              const std::string& tag);

void DrawNodesWithReplacementShader(const std::vector<VisibleNode>& nodes, Shader& shader, const std::string& tag);
void DrawWithReplacementShader(const RenderObjectList& records, Shader& shader, const std::string& tag);

// After the deferred path's forward leftovers (prePassCall) and its transparent list: the objects
// the pre-pass did not draw go into its depth-normals texture. Nothing without the pre-pass's
// normals buffer, as in the other paths.
void CompleteDepthTextures(Camera& camera, RenderTexture* normals, RenderTexture* depthNormals,
                           const RenderObjectList& list, bool prePassCall);
