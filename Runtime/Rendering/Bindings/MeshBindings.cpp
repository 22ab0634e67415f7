/*
 * Lets scripts read, edit and combine meshes through Mono internal calls. The channel, colour,
 * triangle and index accessors ask CheckReadable first; on a refusal a getter returns an empty
 * array and a setter changes nothing. Getters return new arrays filled with copies, so a script
 * has to assign an edited array back to change the mesh. The combine calls read packed records out
 * of script arrays, resolve their mesh IDs and pass CombineInstance lists on. Static batching
 * takes two calls, first the vertices and then the indices, which go into the mesh the first call
 * returned.
 */
#include <mono/metadata/object.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshCombine.h"
#include "Runtime/Meshes/TriangleStrips.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Rendering/Bindings/NewObjectForWrapper.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"

namespace
{
Mesh& Self(MonoObject* self) { return *ManagedObjectToNative<Mesh>(self); }
// Holds the managed classes used as element types when arrays are created for scripts.
CommonScriptingClasses& Common() { return GetScriptingManager().GetCommonClasses(); }

// Logs the refusal naming the mesh when it is not readable.
bool CheckReadable(const Mesh& mesh, const char* format)
{
    // The format needs exactly one %s, which takes the mesh name. Callers must act on the result,
    // since a refusal is only logged and does not raise an exception.
    if (mesh.GetIsReadable())
        return true;
    ErrorStringObject(FormatString(format, mesh.GetName()), mesh.GetInstanceID());
    return false;
}

// A null script array becomes a null pointer. T must match the managed element's layout, because
// the array's memory is used in place and no element is converted.
template <class T>
T* ArrayData(MonoArray* array)
{
    return array ? GetManagedArrayStart<T>(array) : nullptr;
}

// Narrowed to 32 bits, the width in which counts are handed to the mesh setters here.
uint32_t ArrayLength(MonoArray* array) { return static_cast<uint32_t>(GetManagedArrayLength(array)); }

// Copies raw bytes into a new managed array, so T must have the size and layout of elementClass
// and hold no managed references. The result shares no memory with source.
template <class T>
MonoArray* NewArrayOf(MonoClass* elementClass, const T* source, size_t count)
{
    MonoArray* array = NewManagedArray(elementClass, count);
    // An empty vector may give a null data pointer, which memcpy must not be handed even for zero
    // bytes.
    if (count > 0)
        std::memcpy(GetManagedArrayStart<T>(array), source, count * sizeof(T));
    return array;
}

MonoArray* IndicesToArray(const std::vector<int32_t>& indices)
{
    return NewArrayOf(Common().int32, indices.data(), indices.size());
}

// Element i from vertex i of the channel as floats: half and byte channels are widened first, and
// components the channel does not store read 0.
MonoArray* ChannelToArray(const Mesh& mesh, int channel, int elementFloats, MonoClass* elementClass)
{
    // Works on the stored vertex data directly when the channel is already float, and makes a
    // converted copy only for the other formats.
    const MeshVertexData& stored = mesh.GetVertexData();
    // A channel can be missing from the layout or be present without data. Both cases give the
    // script an empty array and not null.
    if (!stored.HasChannel(channel) || stored.GetChannelPointer(channel) == nullptr)
        return NewManagedArray(elementClass, 0);
    // Declared outside the branch because source may point to it until the copy loop ends.
    MeshVertexData widened;
    const MeshVertexData* source = &stored;
    if (stored.GetChannel(channel).format != kChannelFormatFloat)
    {
        widened.CopyAsFloats(stored);
        source = &widened;
    }
    // Count, pointer and stride are all read from source and not from stored, as the widened copy
    // may be laid out differently.
    const uint32_t count = source->GetVertexCount();
    const uint8_t* data = source->GetChannelPointer(channel);
    // Checked again because the pointer may now come from the widened copy and not from the data
    // tested above.
    if (data == nullptr)
        return NewManagedArray(elementClass, 0);
    const uint32_t stride = source->GetChannelStride(channel);
    // The smaller of the two widths is copied, so a wide channel cannot overrun the element. For a
    // 3-float element, a 2-float channel copies 8 bytes and leaves 4 to be zeroed, and a 4-float
    // channel copies 12 bytes and drops the last float.
    const size_t copied = std::min<int>(source->GetChannel(channel).dimension, elementFloats) * sizeof(float);
    const size_t elementSize = elementFloats * sizeof(float);
    MonoArray* array = NewManagedArray(elementClass, count);
    // Viewed as bytes so that out can advance by elementSize, 12 bytes for a 3-float element,
    // while data advances by the channel's own stride.
    uint8_t* out = GetManagedArrayStart<uint8_t>(array);
    for (uint32_t i = 0; i < count; ++i, out += elementSize, data += stride)
    {
        std::memcpy(out, data, copied);
        std::memset(out + copied, 0, elementSize - copied);
    }
    return array;
}

MonoObject* Mesh_Internal_Create(MonoObject* wrapper)
{
    // NewObjectForWrapper has already reset the mesh and bound it to the wrapper, so OnLoaded is
    // the last step of creation. The same wrapper is handed back.
    NewObjectForWrapper<Mesh>(wrapper)->OnLoaded(kLoadModeCreatedByCode);
    return wrapper;
}

void Mesh_Clear(MonoObject* self, MonoBoolean keepVertexLayout) { Self(self).Clear(keepVertexLayout != 0); }
// Also registered as get_canAccess, so both managed properties give the same answer.
MonoBoolean Mesh_get_isReadable(MonoObject* self) { return Self(self).GetIsReadable(); }

// Generates a getter and setter pair for one vertex channel. With property = normals it defines
// Mesh_get_normals and Mesh_set_normals, and the name is also pasted into the refusal text, where
// %s is left for the mesh name. floats and elementClass describe the array the getter returns, and
// Type is how the setter reads the script's array; all three must describe the same element.
#define ORVUN_MESH_CHANNEL(property, channel, floats, elementClass, Type, setter)                                      \
    MonoArray* Mesh_get_##property(MonoObject* self)                                                                  \
    {                                                                                                                 \
        Mesh& mesh = Self(self);                                                                                      \
        if (!CheckReadable(mesh, "Not allowed to access " #property " on mesh '%s'"))                                 \
            return NewManagedArray(Common().elementClass, 0);                                                        \
        return ChannelToArray(mesh, channel, floats, Common().elementClass);                                          \
    }                                                                                                                 \
    void Mesh_set_##property(MonoObject* self, MonoArray* values)                                                     \
    {                                                                                                                 \
        Mesh& mesh = Self(self);                                                                                      \
        if (CheckReadable(mesh, "Not allowed to access " #property " on mesh '%s'"))                                  \
            mesh.setter(ArrayData<Type>(values), ArrayLength(values));                                                \
    }
// Vertices and normals are exchanged as 3 floats per vertex, tangents as 4.
ORVUN_MESH_CHANNEL(vertices, kShaderChannelVertex, 3, vector3, Vector3f, SetVertices)
ORVUN_MESH_CHANNEL(normals, kShaderChannelNormal, 3, vector3, Vector3f, SetNormals)
ORVUN_MESH_CHANNEL(tangents, kShaderChannelTangent, 4, vector4, Vector4f, SetTangents)
#undef ORVUN_MESH_CHANNEL

MonoArray* UvToArray(MonoObject* self, int channel, const char* refusal)
{
    Mesh& mesh = Self(self);
    if (!CheckReadable(mesh, refusal))
        return NewManagedArray(Common().vector2, 0);
    return ChannelToArray(mesh, channel, 2, Common().vector2);
}

// Takes the uv set number, while UvToArray takes a shader channel. The accessors below must keep
// the two in step: set 0 goes with kShaderChannelTexCoord0 and set 1 with kShaderChannelTexCoord1.
void SetUvFromArray(MonoObject* self, int set, MonoArray* values, const char* refusal)
{
    Mesh& mesh = Self(self);
    if (CheckReadable(mesh, refusal))
        mesh.SetUv(set, ArrayData<Vector2f>(values), ArrayLength(values));
}

constexpr char kUvRefusal[] = "Not allowed to access uv on mesh '%s'";
constexpr char kUv2Refusal[] = "Not allowed to access uv2 on mesh '%s'";
MonoArray* Mesh_get_uv(MonoObject* self) { return UvToArray(self, kShaderChannelTexCoord0, kUvRefusal); }
void Mesh_set_uv(MonoObject* self, MonoArray* values) { SetUvFromArray(self, 0, values, kUvRefusal); }
MonoArray* Mesh_get_uv2(MonoObject* self) { return UvToArray(self, kShaderChannelTexCoord1, kUv2Refusal); }
void Mesh_set_uv2(MonoObject* self, MonoArray* values) { SetUvFromArray(self, 1, values, kUv2Refusal); }

// Bounds are read and written without asking CheckReadable, so they work on an unreadable mesh
// too.
void Mesh_INTERNAL_get_bounds(MonoObject* self, AABB* bounds) { *bounds = Self(self).GetBounds(); }
void Mesh_INTERNAL_set_bounds(MonoObject* self, const AABB* bounds) { Self(self).SetBounds(*bounds); }

constexpr char kColorsRefusal[] = "Not allowed to access colors on mesh '%s'";

// Shared by the float and byte colour getters. Color is deduced from the member function passed
// in, and elementClass must be the managed type of the same layout, because the mesh writes
// straight into the managed array.
template <class Color>
MonoArray* ColorsToArray(MonoObject* self, MonoClass* elementClass, void (Mesh::*get)(Color*) const)
{
    Mesh& mesh = Self(self);
    // An unreadable mesh is logged by CheckReadable, while a readable one without colours gives an
    // empty array with no message.
    if (!CheckReadable(mesh, kColorsRefusal) || !mesh.GetVertexData().HasChannel(kShaderChannelColor))
        return NewManagedArray(elementClass, 0);
    // Sized by the vertex count because the getter receives only a pointer and no length.
    MonoArray* array = NewManagedArray(elementClass, mesh.GetVertexCount());
    (mesh.*get)(GetManagedArrayStart<Color>(array));
    return array;
}

MonoArray* Mesh_get_colors(MonoObject* self) { return ColorsToArray(self, Common().color, &Mesh::GetColors); }
MonoArray* Mesh_get_colors32(MonoObject* self) { return ColorsToArray(self, Common().color32, &Mesh::GetColors32); }

void Mesh_set_colors(MonoObject* self, MonoArray* values)
{
    Mesh& mesh = Self(self);
    if (CheckReadable(mesh, kColorsRefusal))
        mesh.SetColors(ArrayData<ColorRGBA>(values), ArrayLength(values));
}

void Mesh_set_colors32(MonoObject* self, MonoArray* values)
{
    Mesh& mesh = Self(self);
    if (CheckReadable(mesh, kColorsRefusal))
        mesh.SetColors32(ArrayData<ColorRGBABytes>(values), ArrayLength(values));
}

void Mesh_RecalculateBounds(MonoObject* self)
{
    Mesh& mesh = Self(self);
    if (CheckReadable(mesh, "Not allowed to call RecalculateBounds() on mesh '%s'"))
        mesh.RecalculateBounds();
}

void Mesh_RecalculateNormals(MonoObject* self)
{
    Mesh& mesh = Self(self);
    if (CheckReadable(mesh, "Not allowed to call RecalculateNormals() on mesh '%s'"))
        mesh.RecalculateNormals();
}

// Meshes are laid out for the device when they are built.
void Mesh_Optimize(MonoObject* self) { Self(self); }

// On a refusal the vector stays empty, so the script gets an array of length 0 and not null.
// GetTriangles and GetIndices below answer the same way.
MonoArray* Mesh_get_triangles(MonoObject* self)
{
    Mesh& mesh = Self(self);
    std::vector<int32_t> triangles;
    if (CheckReadable(mesh, "Not allowed to access triangles on mesh '%s'"))
        mesh.GetTriangles(triangles);
    return IndicesToArray(triangles);
}

void Mesh_set_triangles(MonoObject* self, MonoArray* triangles)
{
    Mesh& mesh = Self(self);
    if (!CheckReadable(mesh, "Not allowed to access triangles on mesh '%s'"))
        return;
    // Assigning triangles replaces the whole index set: the mesh is cut to one sub-mesh first,
    // then sub-mesh 0 is filled. SetTriangles below leaves the sub-mesh count alone.
    mesh.SetSubMeshCount(1);
    // The script's signed ints are read as unsigned without conversion, so -1 reaches the mesh as
    // 4294967295.
    mesh.SetIndices(ArrayData<uint32_t>(triangles), ArrayLength(triangles), 0, kPrimitiveTriangles);
}

MonoArray* Mesh_GetTriangles(MonoObject* self, int subMesh)
{
    Mesh& mesh = Self(self);
    std::vector<int32_t> triangles;
    // The sub-mesh index is passed on as unsigned, so a negative one arrives as a very large
    // number: -1 becomes 4294967295.
    if (CheckReadable(mesh, "Not allowed to call GetTriangles() on mesh '%s'"))
        mesh.GetSubMeshTriangles(static_cast<uint32_t>(subMesh), triangles);
    return IndicesToArray(triangles);
}

void Mesh_SetTriangles(MonoObject* self, MonoArray* triangles, int subMesh)
{
    Mesh& mesh = Self(self);
    if (CheckReadable(mesh, "Not allowed to call SetTriangles() on mesh '%s'"))
        mesh.SetIndices(ArrayData<uint32_t>(triangles), ArrayLength(triangles), static_cast<uint32_t>(subMesh),
                        kPrimitiveTriangles);
}

MonoArray* Mesh_GetIndices(MonoObject* self, int subMesh)
{
    Mesh& mesh = Self(self);
    std::vector<int32_t> indices;
    if (CheckReadable(mesh, "Not allowed to call GetIndices() on mesh '%s'"))
        mesh.GetSubMeshIndices(static_cast<uint32_t>(subMesh), indices);
    return IndicesToArray(indices);
}

// The general form of SetTriangles: the topology number from the script goes to the mesh as it is,
// in place of kPrimitiveTriangles.
void Mesh_SetIndices(MonoObject* self, MonoArray* indices, int topology, int subMesh)
{
    Mesh& mesh = Self(self);
    if (CheckReadable(mesh, "Not allowed to call SetIndices() on mesh '%s'"))
        mesh.SetIndices(ArrayData<uint32_t>(indices), ArrayLength(indices), static_cast<uint32_t>(subMesh), topology);
}

// Negative indices are out of range too.
int Mesh_GetTopology(MonoObject* self, int subMesh)
{
    Mesh& mesh = Self(self);
    // With two sub-meshes, 0 and 1 pass, while 2 and -1 log an error and return 0. The sign is
    // tested first so that the cast only sees non-negative values.
    if (subMesh < 0 || static_cast<uint32_t>(subMesh) >= mesh.GetSubMeshCount())
    {
        ErrorString("Failed getting topology. Submesh index is out of bounds.");
        return 0;
    }
    return mesh.GetSubMesh(static_cast<uint32_t>(subMesh)).topology;
}

int Mesh_get_vertexCount(MonoObject* self) { return static_cast<int>(Self(self).GetVertexCount()); }
int Mesh_get_subMeshCount(MonoObject* self) { return static_cast<int>(Self(self).GetSubMeshCount()); }

void Mesh_set_subMeshCount(MonoObject* self, int count)
{
    Mesh& mesh = Self(self);
    // Refused before the cast, which would turn -1 into a request for 4294967295 sub-meshes. Zero
    // is passed on.
    if (count < 0)
    {
        ErrorString("subMeshCount can't be set to negative value");
        return;
    }
    mesh.SetSubMeshCount(static_cast<uint32_t>(count));
}

// Strips are not stored as strips. The input is expanded into a plain triangle list, and that list
// becomes the sub-mesh's indices.
void Mesh_SetTriangleStrip(MonoObject* self, MonoArray* strip, int subMesh)
{
    Mesh& mesh = Self(self);
    std::vector<int32_t> triangles;
    AppendStripAsTriangles(ArrayData<uint32_t>(strip), ArrayLength(strip), triangles);
    mesh.SetIndices(reinterpret_cast<const uint32_t*>(triangles.data()), static_cast<uint32_t>(triangles.size()),
                    static_cast<uint32_t>(subMesh), kPrimitiveTriangles);
}

// Builds a strip anew from the sub-mesh's triangles, so it need not have the same index order as
// one given to SetTriangleStrip.
MonoArray* Mesh_GetTriangleStrip(MonoObject* self, int subMesh)
{
    Mesh& mesh = Self(self);
    std::vector<int32_t> triangles;
    mesh.GetSubMeshTriangles(static_cast<uint32_t>(subMesh), triangles);
    std::vector<uint32_t> strip;
    Stripify(reinterpret_cast<const uint32_t*>(triangles.data()), static_cast<uint32_t>(triangles.size()), strip);
    // The strip is unsigned here but goes into an int array. The elements are 4 bytes on both
    // sides, so the byte copy in NewArrayOf keeps their bits.
    return NewArrayOf(Common().int32, strip.data(), strip.size());
}

MonoArray* Mesh_get_boneWeights(MonoObject* self)
{
    const std::vector<BoneInfluence>& skin = Self(self).GetSkin();
    // Copies the native records byte for byte, so BoneInfluence has to keep the layout of the
    // managed bone weight. The setter below reads the same layout back.
    return NewArrayOf(Common().boneWeight, skin.data(), skin.size());
}

void Mesh_set_boneWeights(MonoObject* self, MonoArray* weights)
{
    Self(self).SetBoneWeights(ArrayData<BoneInfluence>(weights), ArrayLength(weights));
}

MonoArray* Mesh_get_bindposes(MonoObject* self)
{
    const std::vector<Matrix4x4f>& poses = Self(self).GetBindposes();
    // As with the bone weights, Matrix4x4f must match the managed matrix byte for byte.
    return NewArrayOf(Common().matrix4x4, poses.data(), poses.size());
}

void Mesh_set_bindposes(MonoObject* self, MonoArray* poses)
{
    Self(self).SetBindposes(ArrayData<Matrix4x4f>(poses), ArrayLength(poses));
}

void Mesh_MarkDynamic(MonoObject* self)
{
    Mesh& mesh = Self(self);
    // An unreadable mesh is left alone without a message here and in UploadMeshData, unlike the
    // calls that go through CheckReadable.
    if (mesh.GetIsReadable())
        mesh.MarkDynamic();
}

void Mesh_UploadMeshData(MonoObject* self, MonoBoolean markNoLongerReadable)
{
    Mesh& mesh = Self(self);
    if (mesh.GetIsReadable())
        mesh.UploadMeshData(markNoLongerReadable != 0);
}

int Mesh_get_blendShapeCount(MonoObject* self)
{
    return static_cast<int>(Self(self).GetBlendShapes().channels.size());
}

MonoString* Mesh_GetBlendShapeName(MonoObject* self, int index)
{
    const std::vector<MeshBlendShapeChannel>& channels = Self(self).GetBlendShapes().channels;
    // With 3 blend shapes, indices 0 to 2 are valid; 3 or -1 logs an error and yields a string
    // made from an empty std::string, not null.
    if (index < 0 || static_cast<size_t>(index) >= channels.size())
    {
        ErrorString(FormatString("Blend shape index %d is out of bounds: the mesh has %d blend shapes.", index,
                           static_cast<int>(channels.size())));
        return StdStringToManaged(std::string());
    }
    return StdStringToManaged(channels[static_cast<size_t>(index)].name);
}

int Mesh_GetBlendShapeIndex(MonoObject* self, MonoString* name)
{
    const std::vector<MeshBlendShapeChannel>& channels = Self(self).GetBlendShapes().channels;
    // Converted once before the loop, so the comparisons are between native strings. The match is
    // exact and case-sensitive; if two channels share a name the lower index wins, and -1 means no
    // match.
    const std::string wanted = ManagedStringToStdString(name);
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].name == wanted)
            return static_cast<int>(i);
    return -1;
}

// The records scripts hand over, as their managed layouts put them: pointer-free, so the same on
// every platform, and checked against the managed element size before they are read.
#pragma pack(push, 4)
struct ScriptCombineInstance
{
    // Meshes are named by instance ID and not by reference, which keeps the record free of managed
    // pointers. ResolveMesh turns the ID into a mesh.
    int32_t meshInstanceID;
    int32_t subMeshIndex;
    Matrix4x4f transform;
};
struct ScriptStaticBatchMesh
{
    int32_t meshInstanceID;
    Matrix4x4f transform;
    Vector4f lightmapScaleOffset;
};
struct ScriptStaticBatchSubMesh
{
    int32_t meshInstanceID;
    int32_t vertexOffset;
    int32_t gameObjectInstanceID; // not read here
    int32_t subMeshIndex;
    Matrix4x4f transform;
};
#pragma pack(pop)
// Two 4-byte ints and a 64-byte matrix make 72. The batch mesh record is 4 + 64 + 16 = 84, and the
// sub-mesh record is 16 + 64 = 80. A field added to a record must be added to the managed struct
// as well, or RecordsOf will refuse the array.
static_assert(sizeof(ScriptCombineInstance) == 72, "the managed CombineInstance");
static_assert(sizeof(ScriptStaticBatchMesh) == 84, "the managed static-batch mesh record");
static_assert(sizeof(ScriptStaticBatchSubMesh) == 80, "the managed static-batch sub-mesh record");

// False, with an error, when the array's managed element is not the record's size; a null array
// holds no records.
template <class Record>
bool RecordsOf(MonoArray* array, const Record*& records, size_t& count, const char* what)
{
    // Both outputs are cleared first, so they are null and 0 on the early returns too.
    records = nullptr;
    count = 0;
    if (!array)
        return true;
    // The size is asked of the array's own class at run time, so a managed struct that has drifted
    // from the native record is caught before it is misread. A 76-byte element against the 72-byte
    // ScriptCombineInstance, for example, is reported and nothing is read.
    const int32_t elementSize = mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
    if (elementSize != int32_t(sizeof(Record)))
    {
        ErrorString(FormatString("%s records are %d bytes, not the %zu the engine reads; nothing is combined.", what,
                                 elementSize, sizeof(Record)));
        return false;
    }
    count = GetManagedArrayLength(array);
    records = GetManagedArrayStart<Record>(array);
    return true;
}

// Gives null when the ID resolves to nothing or to an object that is not a Mesh. The callers store
// that null in the input list without dropping the entry, so input i stays matched to record i.
Mesh* ResolveMesh(int32_t instanceID)
{
    return dynamic_cast<Mesh*>(PPtr<Mesh>(instanceID).Resolve());
}

void Mesh_CombineMeshes(MonoObject* self, MonoArray* combine, MonoBoolean mergeSubMeshes, MonoBoolean useMatrices)
{
    Mesh& destination = Self(self);
    // A null array is an error here, although RecordsOf would accept it as an empty list.
    if (!combine)
        RaiseNullException("The CombineInstance array is null.");
    size_t count = 0;
    const ScriptCombineInstance* records = nullptr;
    if (!RecordsOf(combine, records, count, "CombineInstance"))
        return;
    // The records are copied into native inputs, as CombineInstance is a different type from the
    // packed script record.
    std::vector<CombineInstance> inputs(count);
    for (size_t i = 0; i < count; ++i)
    {
        inputs[i].mesh = ResolveMesh(records[i].meshInstanceID);
        inputs[i].subMesh = records[i].subMeshIndex;
        inputs[i].transform = records[i].transform;
    }
    CombineMeshes(inputs.data(), inputs.size(), destination, mergeSubMeshes != 0, useMatrices != 0);
}

// First half of static batching: creates a new mesh and fills in its vertices. Null is returned if
// the records have the wrong size.
MonoObject* StaticBatchingUtility_InternalCombineVertices(MonoArray* meshes, MonoString* meshName)
{
    // Declared outside the inner block so that only the pointer outlives it; the input list and
    // the name string are destroyed before the managed wrapper is requested.
    Mesh* combined;
    {
        size_t count = 0;
        const ScriptStaticBatchMesh* records = nullptr;
        // Checked before the mesh is created, so a refused array leaves no new object behind. A
        // null array counts as no records and still produces a mesh.
        if (!RecordsOf(meshes, records, count, "MeshInstance"))
            return nullptr;
        std::vector<CombineInstance> inputs(count);
        for (size_t i = 0; i < count; ++i)
        {
            inputs[i].mesh = ResolveMesh(records[i].meshInstanceID);
            inputs[i].transform = records[i].transform;
            inputs[i].lightmapScaleOffset = records[i].lightmapScaleOffset;
        }
        // NewObjectForWrapper does not fit here because no wrapper exists yet. The mesh is
        // created, reset and loaded by hand, and NativeObjectToManaged supplies the managed side
        // at the end.
        combined = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        combined->Reset();
        combined->OnLoaded(kLoadModeDefault);
        const std::string name = ManagedStringToStdString(meshName);
        CombineMeshVertices(inputs.data(), inputs.size(), name, *combined, true);
        combined->SetName(name.c_str());
    }
    return NativeObjectToManaged(combined);
}

// Second half of static batching: writes the indices into the mesh made by InternalCombineVertices
// and finishes it.
void StaticBatchingUtility_InternalCombineIndices(MonoArray* submeshes, MonoObject* combinedMesh)
{
    Mesh* target = ManagedObjectToNativeOrNull<Mesh>(combinedMesh);
    if (!target)
        RaiseNullException("The combined mesh is null or has been destroyed.");
    size_t count = 0;
    const ScriptStaticBatchSubMesh* records = nullptr;
    // A size mismatch returns before the flags below are touched, so the target is left as it was.
    // A null array passes with zero records, and the target is still finished.
    if (!RecordsOf(submeshes, records, count, "SubMeshInstance"))
        return;
    std::vector<CombineInstance> inputs(count);
    for (size_t i = 0; i < count; ++i)
    {
        inputs[i].mesh = ResolveMesh(records[i].meshInstanceID);
        inputs[i].subMesh = records[i].subMeshIndex;
        inputs[i].transform = records[i].transform;
        // The offset comes from the script with each record. The lightmap transform is not set
        // here, since only the vertex pass takes it from its records.
        inputs[i].vertexOffset = records[i].vertexOffset;
    }
    CombineMeshIndices(inputs.data(), inputs.size(), *target, false, true);
    // Both flags are set before OnLoaded so that it runs with their final values. With the mesh
    // marked unreadable, the accessors that ask CheckReadable refuse it.
    target->SetIsReadable(false);
    target->SetKeepIndices(true);
    target->OnLoaded(kLoadModeDefault);
}

MonoObject* CombineInstance_InternalGetMesh(void*, int instanceID)
{
    // ID 0 stands for no mesh and gives null without a lookup.
    if (instanceID == 0)
        return nullptr;
    return NativeObjectToManaged(PPtr<Mesh>(instanceID).Resolve());
}

// Written out in full because the names do not all follow one pattern: get_canAccess shares a
// function with get_isReadable, and three managed classes are served. A name must match its
// managed declaration exactly for the call to be found.
const InternalCallEntry kMeshBindings[] = {
    {"OrvunEngine.CombineInstance::InternalGetMesh", BindingFunction(CombineInstance_InternalGetMesh)},
    {"OrvunEngine.Mesh::Internal_Create", BindingFunction(Mesh_Internal_Create)},
    {"OrvunEngine.Mesh::Clear", BindingFunction(Mesh_Clear)},
    {"OrvunEngine.Mesh::get_isReadable", BindingFunction(Mesh_get_isReadable)},
    {"OrvunEngine.Mesh::get_canAccess", BindingFunction(Mesh_get_isReadable)},
    {"OrvunEngine.Mesh::get_vertices", BindingFunction(Mesh_get_vertices)},
    {"OrvunEngine.Mesh::set_vertices", BindingFunction(Mesh_set_vertices)},
    {"OrvunEngine.Mesh::get_normals", BindingFunction(Mesh_get_normals)},
    {"OrvunEngine.Mesh::set_normals", BindingFunction(Mesh_set_normals)},
    {"OrvunEngine.Mesh::get_tangents", BindingFunction(Mesh_get_tangents)},
    {"OrvunEngine.Mesh::set_tangents", BindingFunction(Mesh_set_tangents)},
    {"OrvunEngine.Mesh::get_uv", BindingFunction(Mesh_get_uv)},
    {"OrvunEngine.Mesh::set_uv", BindingFunction(Mesh_set_uv)},
    {"OrvunEngine.Mesh::get_uv2", BindingFunction(Mesh_get_uv2)},
    {"OrvunEngine.Mesh::set_uv2", BindingFunction(Mesh_set_uv2)},
    {"OrvunEngine.Mesh::INTERNAL_get_bounds", BindingFunction(Mesh_INTERNAL_get_bounds)},
    {"OrvunEngine.Mesh::INTERNAL_set_bounds", BindingFunction(Mesh_INTERNAL_set_bounds)},
    {"OrvunEngine.Mesh::get_colors", BindingFunction(Mesh_get_colors)},
    {"OrvunEngine.Mesh::set_colors", BindingFunction(Mesh_set_colors)},
    {"OrvunEngine.Mesh::get_colors32", BindingFunction(Mesh_get_colors32)},
    {"OrvunEngine.Mesh::set_colors32", BindingFunction(Mesh_set_colors32)},
    {"OrvunEngine.Mesh::RecalculateBounds", BindingFunction(Mesh_RecalculateBounds)},
    {"OrvunEngine.Mesh::RecalculateNormals", BindingFunction(Mesh_RecalculateNormals)},
    {"OrvunEngine.Mesh::Optimize", BindingFunction(Mesh_Optimize)},
    {"OrvunEngine.Mesh::get_triangles", BindingFunction(Mesh_get_triangles)},
    {"OrvunEngine.Mesh::set_triangles", BindingFunction(Mesh_set_triangles)},
    {"OrvunEngine.Mesh::GetTriangles", BindingFunction(Mesh_GetTriangles)},
    {"OrvunEngine.Mesh::SetTriangles", BindingFunction(Mesh_SetTriangles)},
    {"OrvunEngine.Mesh::GetIndices", BindingFunction(Mesh_GetIndices)},
    {"OrvunEngine.Mesh::SetIndices", BindingFunction(Mesh_SetIndices)},
    {"OrvunEngine.Mesh::GetTopology", BindingFunction(Mesh_GetTopology)},
    {"OrvunEngine.Mesh::get_vertexCount", BindingFunction(Mesh_get_vertexCount)},
    {"OrvunEngine.Mesh::get_subMeshCount", BindingFunction(Mesh_get_subMeshCount)},
    {"OrvunEngine.Mesh::set_subMeshCount", BindingFunction(Mesh_set_subMeshCount)},
    {"OrvunEngine.Mesh::SetTriangleStrip", BindingFunction(Mesh_SetTriangleStrip)},
    {"OrvunEngine.Mesh::GetTriangleStrip", BindingFunction(Mesh_GetTriangleStrip)},
    {"OrvunEngine.Mesh::get_boneWeights", BindingFunction(Mesh_get_boneWeights)},
    {"OrvunEngine.Mesh::set_boneWeights", BindingFunction(Mesh_set_boneWeights)},
    {"OrvunEngine.Mesh::get_bindposes", BindingFunction(Mesh_get_bindposes)},
    {"OrvunEngine.Mesh::set_bindposes", BindingFunction(Mesh_set_bindposes)},
    {"OrvunEngine.Mesh::MarkDynamic", BindingFunction(Mesh_MarkDynamic)},
    {"OrvunEngine.Mesh::UploadMeshData", BindingFunction(Mesh_UploadMeshData)},
    {"OrvunEngine.Mesh::get_blendShapeCount", BindingFunction(Mesh_get_blendShapeCount)},
    {"OrvunEngine.Mesh::GetBlendShapeName", BindingFunction(Mesh_GetBlendShapeName)},
    {"OrvunEngine.Mesh::GetBlendShapeIndex", BindingFunction(Mesh_GetBlendShapeIndex)},
    {"OrvunEngine.Mesh::CombineMeshes", BindingFunction(Mesh_CombineMeshes)},
    {"OrvunEngine.StaticBatchingUtility::InternalCombineVertices",
     BindingFunction(StaticBatchingUtility_InternalCombineVertices)},
    {"OrvunEngine.StaticBatchingUtility::InternalCombineIndices",
     BindingFunction(StaticBatchingUtility_InternalCombineIndices)},
};
}  // namespace

BindingTable GetMeshBindings() { return {kMeshBindings, std::size(kMeshBindings)}; }
