#include <mono/metadata/object.h>

#include <cstring>
#include <iterator>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureObjectMap.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Shaders/CurrentPass.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
// The managed block's first field: its native block, owned by the managed object.
MaterialPropertyBlock*& NativeBlockField(MonoObject* block)
{
    return *reinterpret_cast<MaterialPropertyBlock**>(reinterpret_cast<char*>(block) + sizeof(MonoObject));
}
}  // namespace

MaterialPropertyBlock* NativeBlockOrNull(MonoObject* block) { return block ? NativeBlockField(block) : nullptr; }

namespace
{
using Orvun::Material;

// --- MeshFilter ---

MeshFilter& Filter(MonoObject* self) { return *ManagedObjectToNative<MeshFilter>(self); }

MonoObject* MeshFilter_get_mesh(MonoObject* self) { return NativeObjectToManaged(Filter(self).GetInstantiatedMesh()); }

void MeshFilter_set_mesh(MonoObject* self, MonoObject* mesh)
{
    MeshFilter& filter = Filter(self);
    filter.SetSharedMeshObject(ManagedObjectToNativeOrNull<Mesh>(mesh));
}

MonoObject* MeshFilter_get_sharedMesh(MonoObject* self)
{
    return NativeObjectToManaged(PPtr<Mesh>(Filter(self).GetSharedMesh().GetInstanceID()).Resolve());
}

// Stored by instance ID, unresolved: a destroyed mesh's ID stays.
void MeshFilter_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    Filter(self).SetSharedMesh(MeshReference(GetManagedInstanceID(mesh)));
}

// --- Renderer ---

Renderer& Self(MonoObject* self) { return *ManagedObjectToNative<Renderer>(self); }

MonoObject* ResolveToManaged(int instanceID) { return NativeObjectToManaged(PPtr<Object>(instanceID).Resolve()); }

MonoObject* Renderer_get_staticBatchRootTransform(MonoObject* self)
{
    return ResolveToManaged(Self(self).GetStaticBatchRoot().GetInstanceID());
}

void Renderer_set_staticBatchRootTransform(MonoObject* self, MonoObject* root)
{
    Self(self).SetStaticBatchRoot(TransformReference(GetManagedInstanceID(root)));
}

int Renderer_get_staticBatchIndex(MonoObject* self) { return Self(self).GetStaticBatchIndex(); }

// Negative slots do not exist.
void Renderer_SetSubsetIndex(MonoObject* self, int slot, int subMesh)
{
    Renderer& renderer = Self(self);
    if (slot < 0)
    {
        ErrorStringObject("SetSubsetIndex: the material slot can't be negative", renderer.GetInstanceID());
        return;
    }
    renderer.SetMaterialCount(std::max(slot + 1, renderer.MaterialCount()));
    renderer.SetSubsetIndex(slot, subMesh);
}

MonoBoolean Renderer_get_isPartOfStaticBatch(MonoObject* self) { return Self(self).GetStaticBatchIndex() != 0; }
void Renderer_INTERNAL_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* out) { *out = Self(self).GetWorldToLocalMatrix(); }
void Renderer_INTERNAL_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* out) { *out = Self(self).GetLocalToWorldMatrix(); }
MonoBoolean Renderer_get_enabled(MonoObject* self) { return Self(self).GetEnabled(); }
void Renderer_set_enabled(MonoObject* self, MonoBoolean enabled) { Self(self).SetEnabled(enabled != 0); }
MonoBoolean Renderer_get_castShadows(MonoObject* self) { return Self(self).GetCastShadows(); }
void Renderer_set_castShadows(MonoObject* self, MonoBoolean cast) { Self(self).SetCastShadows(cast != 0); }
MonoBoolean Renderer_get_receiveShadows(MonoObject* self) { return Self(self).GetReceiveShadows(); }
void Renderer_set_receiveShadows(MonoObject* self, MonoBoolean receive) { Self(self).SetReceiveShadows(receive != 0); }

MonoObject* Renderer_get_material(MonoObject* self)
{
    return NativeObjectToManaged(Self(self).GetAndAssignInstantiatedMaterial(0, false));
}

void Renderer_set_sharedMaterial(MonoObject* self, MonoObject* material)
{
    Renderer& renderer = Self(self);
    if (renderer.MaterialCount() < 2)
        renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Material>(GetManagedInstanceID(material)), 0);
}

MonoObject* Renderer_get_sharedMaterial(MonoObject* self)
{
    Renderer& renderer = Self(self);
    return renderer.MaterialCount() == 0 ? nullptr : ResolveToManaged(renderer.MaterialAt(0).GetInstanceID());
}

MonoArray* NewMaterialArray(size_t count)
{
    return NewManagedArray(ClassIDToScriptingClass(Material::kClassID), count);
}

MonoArray* Renderer_get_sharedMaterials(MonoObject* self)
{
    Renderer& renderer = Self(self);
    MonoArray* array = NewMaterialArray(size_t(renderer.MaterialCount()));
    for (int i = 0; i < renderer.MaterialCount(); ++i)
        SetManagedObjectArrayElement(array, size_t(i), ResolveToManaged(renderer.MaterialAt(i).GetInstanceID()));
    return array;
}

void Renderer_set_sharedMaterials(MonoObject* self, MonoArray* materials)
{
    Renderer& renderer = Self(self);
    if (materials == nullptr)
        RaiseNullException("material array is null");
    const int count = static_cast<int>(GetManagedArrayLength(materials));
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
    {
        Material* material = ManagedObjectToNativeOrNull<Material>(GetManagedObjectArrayElement(materials, size_t(i)));
        renderer.SetMaterial(PPtr<Material>(material ? material->GetInstanceID() : 0), i);
    }
}

MonoArray* Renderer_get_materials(MonoObject* self)
{
    Renderer& renderer = Self(self);
    MonoArray* array = NewMaterialArray(size_t(renderer.MaterialCount()));
    for (int i = 0; i < renderer.MaterialCount(); ++i)
        SetManagedObjectArrayElement(array, size_t(i),
                                     NativeObjectToManaged(renderer.GetAndAssignInstantiatedMaterial(i, false)));
    return array;
}

void Renderer_INTERNAL_get_bounds(MonoObject* self, AABB* out)
{
    Renderer& renderer = Self(self);
    *out = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    if (Orvun::GameObject* gameObject = renderer.GetGameObject())
        CalculateWorldAABB(*gameObject, *out);
}

int Renderer_get_lightmapIndex(MonoObject* self) { return Self(self).GetLightmapIndexInt(); }
void Renderer_set_lightmapIndex(MonoObject* self, int index) { Self(self).SetLightmapIndex(index); }
void Renderer_INTERNAL_get_lightmapTilingOffset(MonoObject* self, Vector4f* out) { *out = Self(self).GetLightmapST(); }

void Renderer_INTERNAL_set_lightmapTilingOffset(MonoObject* self, const Vector4f* value)
{
    Self(self).SetLightmapTilingOffset(*value);
}

MonoBoolean Renderer_get_isVisible(MonoObject* self) { return Self(self).IsVisibleInScene(); }
MonoBoolean Renderer_get_useLightProbes(MonoObject* self) { return Self(self).GetUseLightProbes(); }
void Renderer_set_useLightProbes(MonoObject* self, MonoBoolean use) { Self(self).SetUseLightProbes(use != 0); }

MonoObject* Renderer_get_lightProbeAnchor(MonoObject* self)
{
    return ResolveToManaged(Self(self).GetLightProbeAnchor().GetInstanceID());
}

void Renderer_set_lightProbeAnchor(MonoObject* self, MonoObject* anchor)
{
    Self(self).SetLightProbeAnchor(TransformReference(GetManagedInstanceID(anchor)));
}


void Renderer_SetPropertyBlock(MonoObject* self, MonoObject* block)
{
    Renderer& renderer = Self(self);
    if (MaterialPropertyBlock* native = NativeBlockOrNull(block))
        renderer.SetPropertyBlock(*native);
    else
        renderer.ClearPropertyBlock();
}

void Renderer_GetPropertyBlock(MonoObject* self, MonoObject* destination)
{
    MaterialPropertyBlock* native = NativeBlockOrNull(destination);
    if (native == nullptr)
        RaiseNullException("dest property block is null");
    Self(self).GetPropertyBlock(*native);
}

MonoString* Renderer_get_sortingLayerName(MonoObject* self) { return StdStringToManaged(Self(self).GetSortingLayerName()); }

void Renderer_set_sortingLayerName(MonoObject* self, MonoString* name)
{
    Self(self).SetSortingLayerName(ManagedStringToStdString(name));
}

int Renderer_get_sortingLayerID(MonoObject* self) { return Self(self).GetSortingLayerID(); }
void Renderer_set_sortingLayerID(MonoObject* self, int id) { Self(self).SetSortingLayerID(id); }
int Renderer_get_sortingOrder(MonoObject* self) { return static_cast<int16_t>(Self(self).GetSortingOrder()); }
void Renderer_set_sortingOrder(MonoObject* self, int order) { Self(self).SetSortingOrder(static_cast<int16_t>(order)); }

void Renderer_Render(MonoObject* self, int slot)
{
    Renderer& renderer = Self(self);
    const CurrentPass& pass = GetCurrentPass();
    if (pass.shader.Resolve() == nullptr)
    {
        ErrorString("Render requires material.SetPass before!");
        return;
    }
    GfxDevice& device = *CurrentGfxDevice();
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    Matrix4x4f matrix, scale;
    float uniformScale = 1.0f;
    const int transformType = renderer.GetTransformForRendering()->GetWorldMatrixAndScale(matrix, scale, uniformScale);
    device.SetWorldMatrixAndType(matrix, transformType);
    renderer.Render(slot, pass.channels);
    // Setting the view resets the world matrix: view first.
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

// --- MaterialPropertyBlock ---

MaterialPropertyBlock& Block(MonoObject* block)
{
    MaterialPropertyBlock* native = NativeBlockOrNull(block);
    if (native == nullptr)
        RaiseNullExceptionNoMessage(block);
    return *native;
}

void MaterialPropertyBlock_InitBlock(MonoObject* block) { NativeBlockField(block) = new MaterialPropertyBlock(); }

// The managed object is the block's one owner, and the finaliser may run on another thread than an
// explicit call: the pointer is taken out of the field in one atomic exchange, so exactly one caller
// frees it (on the main thread) and a later call raises instead of using freed memory.
void MaterialPropertyBlock_DestroyBlock(MonoObject* block)
{
    if (block == nullptr)
        return;
    ReleaseOnMainThread([](void* record) { delete static_cast<MaterialPropertyBlock*>(record); },
                        __atomic_exchange_n(&NativeBlockField(block), nullptr, __ATOMIC_ACQ_REL));
}

void MaterialPropertyBlock_AddFloat(MonoObject* block, int name, float value) { Block(block).AddPropertyFloat(name, value); }

void MaterialPropertyBlock_INTERNAL_CALL_AddVector(MonoObject* block, int name, const Vector4f* value)
{
    Block(block).AddPropertyVector(name, *value);
}

void MaterialPropertyBlock_INTERNAL_CALL_AddColor(MonoObject* block, int name, const ColorRGBA* value)
{
    Block(block).AddPropertyColor(name, *value);
}

void MaterialPropertyBlock_INTERNAL_CALL_AddMatrix(MonoObject* block, int name, const Matrix4x4f* value)
{
    Block(block).AddPropertyMatrix(name, *value);
}

void MaterialPropertyBlock_AddTexture(MonoObject* block, int name, MonoObject* texture)
{
    Texture* native = ManagedObjectToNativeOrNull<Texture>(texture);
    if (native == nullptr)
    {
        ErrorString("Invalid argument for AddTexture()");
        return;
    }
    Block(block).AddPropertyTexture(name, native->GetTextureDimension(), native->GetTextureID());
}

float MaterialPropertyBlock_GetFloat(MonoObject* block, int name)
{
    const float* value = Block(block).FindFloat(name);
    return value ? *value : 0.0f;
}

Vector4f MaterialPropertyBlock_GetVector(MonoObject* block, int name)
{
    const float* value = Block(block).FindVector(name);
    return value ? Vector4f(value[0], value[1], value[2], value[3]) : Vector4f(0, 0, 0, 0);
}

Matrix4x4f MaterialPropertyBlock_GetMatrix(MonoObject* block, int name)
{
    const float* value = Block(block).FindMatrix(name);
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (value)
        std::memcpy(matrix.m_Data, value, sizeof(matrix.m_Data));
    return matrix;
}

MonoObject* MaterialPropertyBlock_GetTexture(MonoObject* block, int name)
{
    const TextureID id = Block(block).FindTexture(name);
    return NativeObjectToManaged(TextureObjectMap::Find(id));
}

void MaterialPropertyBlock_Clear(MonoObject* block) { Block(block).Clear(); }

#define ORVUN_BINDING(klass, member) {"OrvunEngine." #klass "::" #member, BindingFunction(klass##_##member)}
const InternalCallEntry kRendererBindings[] = {
    ORVUN_BINDING(MeshFilter, get_mesh),
    ORVUN_BINDING(MeshFilter, set_mesh),
    ORVUN_BINDING(MeshFilter, get_sharedMesh),
    ORVUN_BINDING(MeshFilter, set_sharedMesh),
    ORVUN_BINDING(Renderer, get_staticBatchRootTransform),
    ORVUN_BINDING(Renderer, set_staticBatchRootTransform),
    ORVUN_BINDING(Renderer, get_staticBatchIndex),
    ORVUN_BINDING(Renderer, SetSubsetIndex),
    ORVUN_BINDING(Renderer, get_isPartOfStaticBatch),
    ORVUN_BINDING(Renderer, INTERNAL_get_worldToLocalMatrix),
    ORVUN_BINDING(Renderer, INTERNAL_get_localToWorldMatrix),
    ORVUN_BINDING(Renderer, get_enabled),
    ORVUN_BINDING(Renderer, set_enabled),
    ORVUN_BINDING(Renderer, get_castShadows),
    ORVUN_BINDING(Renderer, set_castShadows),
    ORVUN_BINDING(Renderer, get_receiveShadows),
    ORVUN_BINDING(Renderer, set_receiveShadows),
    ORVUN_BINDING(Renderer, get_material),
    {"OrvunEngine.Renderer::set_material", BindingFunction(Renderer_set_sharedMaterial)},
    ORVUN_BINDING(Renderer, get_sharedMaterial),
    ORVUN_BINDING(Renderer, set_sharedMaterial),
    ORVUN_BINDING(Renderer, get_sharedMaterials),
    ORVUN_BINDING(Renderer, set_sharedMaterials),
    ORVUN_BINDING(Renderer, get_materials),
    {"OrvunEngine.Renderer::set_materials", BindingFunction(Renderer_set_sharedMaterials)},
    ORVUN_BINDING(Renderer, INTERNAL_get_bounds),
    ORVUN_BINDING(Renderer, get_lightmapIndex),
    ORVUN_BINDING(Renderer, set_lightmapIndex),
    ORVUN_BINDING(Renderer, INTERNAL_get_lightmapTilingOffset),
    ORVUN_BINDING(Renderer, INTERNAL_set_lightmapTilingOffset),
    ORVUN_BINDING(Renderer, get_isVisible),
    ORVUN_BINDING(Renderer, get_useLightProbes),
    ORVUN_BINDING(Renderer, set_useLightProbes),
    ORVUN_BINDING(Renderer, get_lightProbeAnchor),
    ORVUN_BINDING(Renderer, set_lightProbeAnchor),
    ORVUN_BINDING(Renderer, SetPropertyBlock),
    ORVUN_BINDING(Renderer, GetPropertyBlock),
    ORVUN_BINDING(Renderer, get_sortingLayerName),
    ORVUN_BINDING(Renderer, set_sortingLayerName),
    ORVUN_BINDING(Renderer, get_sortingLayerID),
    ORVUN_BINDING(Renderer, set_sortingLayerID),
    ORVUN_BINDING(Renderer, get_sortingOrder),
    ORVUN_BINDING(Renderer, set_sortingOrder),
    ORVUN_BINDING(Renderer, Render),
    ORVUN_BINDING(MaterialPropertyBlock, InitBlock),
    ORVUN_BINDING(MaterialPropertyBlock, DestroyBlock),
    ORVUN_BINDING(MaterialPropertyBlock, AddFloat),
    ORVUN_BINDING(MaterialPropertyBlock, INTERNAL_CALL_AddVector),
    ORVUN_BINDING(MaterialPropertyBlock, INTERNAL_CALL_AddColor),
    ORVUN_BINDING(MaterialPropertyBlock, INTERNAL_CALL_AddMatrix),
    ORVUN_BINDING(MaterialPropertyBlock, AddTexture),
    ORVUN_BINDING(MaterialPropertyBlock, GetFloat),
    ORVUN_BINDING(MaterialPropertyBlock, GetVector),
    ORVUN_BINDING(MaterialPropertyBlock, GetMatrix),
    ORVUN_BINDING(MaterialPropertyBlock, GetTexture),
    ORVUN_BINDING(MaterialPropertyBlock, Clear),
};
#undef ORVUN_BINDING
}  // namespace

BindingTable GetRendererBindings() { return {kRendererBindings, std::size(kRendererBindings)}; }
