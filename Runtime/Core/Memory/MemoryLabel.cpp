/*
 * Turns a label number into its name for reports by indexing a table that lists the names in the
 * order of the MemoryLabel enumerators.
 */
#include "Runtime/Core/Memory/MemoryLabel.h"

namespace
{
// The position is the label number: entry 2, "NewDelete", belongs to kMemNewDelete. A new label
// needs its name at the same place here, because the static_assert below compares only the counts
// and would accept two swapped names.
const char* const kLabelNames[] = {
    "Default", "Permanent", "NewDelete", "MallocFree", "Thread", "PVS", "Manager", "DynamicGeometry", "VertexData",
    "ImmediateGeometry", "Geometry", "BatchedGeometry", "Particles", "Texture", "Shader", "TextureCache", "GfxDevice",
    "GfxThread", "Animation", "Audio", "AudioData", "AudioProcessing", "FMOD", "Font", "Physics", "Serialization",
    "IO", "IO2", "ThreadStack", "TextAsset", "GarbageCollector", "GLib", "GLibImage", "Mono", "MonoCode",
    "BaseObject", "Resource", "Renderer", "Transform", "File", "TempOverflow", "Network", "WebCam", "Profiler",
    "MemoryProfiler", "MemoryProfilerString", "Culling", "Skinning", "Terrain", "Shadow", "STL", "String",
    "StaticString", "DynamicArray", "UTF16String", "Utility", "Curl", "PoolAlloc", "Navigation", "AssetServerCache",
    "TypeTree", "ScriptManager", "Substance", "Sprites", "ClusterRenderer", "EditorGui", "EditorUtility",
    "VersionControl", "UndoBuffer", "Undo", "AssetDatabase", "PreviewImage", "AssetImporter", "FBXImporter",
    "TempAlloc", "WiiDefault1", "WiiDefault2", "WiiRVLAux1", "WiiRVLAux2", "WiiRenderTexture", "WiiStrapReminder",
    "WiiHBM", "WiiMovie", "WiiInput", "WiiNand", "WiiVI", "WiiSkinning", "WiiPThreads", "PS3VideoMemory",
    "PS3RingBuffers", "PS3RSXBuffers", "PS3DelayedRelease", "WinRTTLS",
};
static_assert(sizeof(kLabelNames) / sizeof(kLabelNames[0]) == kMemLabelCount, "one name per label");
}

const char* GetMemoryLabelName(int label)
{
    return label >= 0 && label < kMemLabelCount ? kLabelNames[label] : "Custom";
}
