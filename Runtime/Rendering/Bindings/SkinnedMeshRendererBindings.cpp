/*
 * Implements the internal calls behind the managed SkinnedMeshRenderer class: bones, mesh,
 * quality, bounds, blend shape weights and baking. Each call turns the managed wrapper into its
 * native renderer through Self and forwards to a method on it, so no state is kept here. Bones
 * cross the boundary as instance IDs and come back as managed wrappers. The functions are reached
 * through the table at the end, which GetSkinnedMeshRendererBindings returns.
 */
#include <mono/metadata/object.h>

#include <iterator>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"

namespace
{
// Dereferences the conversion at once, so callers get a reference and make no null check of their
// own.
SkinnedMeshRenderer& Self(MonoObject* self) { return *ManagedObjectToNative<SkinnedMeshRenderer>(self); }

// The ID is looked up at the time of the call; nothing resolved is kept between calls.
MonoObject* ResolveToManaged(int instanceID) { return NativeObjectToManaged(PPtr<Object>(instanceID).Resolve()); }

MonoArray* SkinnedMeshRenderer_get_bones(MonoObject* self)
{
    const std::vector<TransformReference>& bones = Self(self).GetBones();
    // Slot i of the array is bone i and none is skipped, so a script can pass the array back to
    // set_bones with its indices unchanged.
    MonoArray* array = NewManagedArray(ClassIDToScriptingClass(Transform::kClassID), bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        SetManagedObjectArrayElement(array, i, ResolveToManaged(bones[i].GetInstanceID()));
    return array;
}

void SkinnedMeshRenderer_set_bones(MonoObject* self, MonoArray* bones)
{
    SkinnedMeshRenderer& renderer = Self(self);
    std::vector<TransformReference> list;
    // A null array counts as an empty one: the count is 0, the loop does not run and the renderer
    // is given an empty bone list.
    const size_t count = bones ? GetManagedArrayLength(bones) : 0;
    list.reserve(count);
    for (size_t i = 0; i < count; ++i)
        list.push_back(TransformReference(GetManagedInstanceID(GetManagedObjectArrayElement(bones, i))));
    // The list is complete before the renderer sees it, and it replaces the bones in one call.
    renderer.SetBones(list);
}

MonoObject* SkinnedMeshRenderer_get_rootBone(MonoObject* self)
{
    return ResolveToManaged(Self(self).GetRootBone().GetInstanceID());
}

void SkinnedMeshRenderer_set_rootBone(MonoObject* self, MonoObject* root)
{
    // A null or destroyed root becomes ID 0, which is how a script clears the root bone.
    Transform* transform = ManagedObjectToNativeOrNull<Transform>(root);
    Self(self).SetRootBone(TransformReference(transform ? transform->GetInstanceID() : 0));
}

int SkinnedMeshRenderer_get_quality(MonoObject* self) { return Self(self).GetQuality(); }
void SkinnedMeshRenderer_set_quality(MonoObject* self, int quality) { Self(self).SetQuality(quality); }

MonoObject* SkinnedMeshRenderer_get_sharedMesh(MonoObject* self) { return NativeObjectToManaged(Self(self).GetMesh()); }

void SkinnedMeshRenderer_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    Self(self).SetMesh(ManagedObjectToNativeOrNull<Mesh>(mesh));
}

MonoBoolean SkinnedMeshRenderer_get_updateWhenOffscreen(MonoObject* self) { return Self(self).GetUpdateWhenOffscreen(); }

void SkinnedMeshRenderer_set_updateWhenOffscreen(MonoObject* self, MonoBoolean update)
{
    // MonoBoolean is an integer type, so the comparison turns any non-zero value into true.
    Self(self).SetUpdateWhenOffscreen(update != 0);
}

void SkinnedMeshRenderer_INTERNAL_get_localBounds(MonoObject* self, AABB* out) { *out = Self(self).GetSkinnedLocalAABB(); }
void SkinnedMeshRenderer_INTERNAL_set_localBounds(MonoObject* self, const AABB* box)
{
    Self(self).SetSkinnedLocalAABB(*box);
}

void SkinnedMeshRenderer_BakeMesh(MonoObject* self, MonoObject* mesh)
{
    SkinnedMeshRenderer& renderer = Self(self);
    // A target mesh is required here, whereas the sharedMesh setter accepts none.
    renderer.BakeMesh(*ManagedObjectToNative<Mesh>(mesh));
}

float SkinnedMeshRenderer_GetBlendShapeWeight(MonoObject* self, int index) { return Self(self).GetBlendShapeWeight(index); }

void SkinnedMeshRenderer_SetBlendShapeWeight(MonoObject* self, int index, float weight)
{
    Self(self).SetBlendShapeWeight(index, weight);
}

// Builds the managed name and the C++ function name from the same two words: (SkinnedMeshRenderer,
// get_bones) pairs "OrvunEngine.SkinnedMeshRenderer::get_bones" with
// SkinnedMeshRenderer_get_bones. Renaming a function therefore changes the name it is bound to.
#define ORVUN_BINDING(klass, member) {"OrvunEngine." #klass "::" #member, BindingFunction(klass##_##member)}
const InternalCallEntry kSkinnedMeshRendererBindings[] = {
    ORVUN_BINDING(SkinnedMeshRenderer, get_bones),
    ORVUN_BINDING(SkinnedMeshRenderer, set_bones),
    ORVUN_BINDING(SkinnedMeshRenderer, get_rootBone),
    ORVUN_BINDING(SkinnedMeshRenderer, set_rootBone),
    ORVUN_BINDING(SkinnedMeshRenderer, get_quality),
    ORVUN_BINDING(SkinnedMeshRenderer, set_quality),
    ORVUN_BINDING(SkinnedMeshRenderer, get_sharedMesh),
    ORVUN_BINDING(SkinnedMeshRenderer, set_sharedMesh),
    ORVUN_BINDING(SkinnedMeshRenderer, get_updateWhenOffscreen),
    ORVUN_BINDING(SkinnedMeshRenderer, set_updateWhenOffscreen),
    ORVUN_BINDING(SkinnedMeshRenderer, INTERNAL_get_localBounds),
    ORVUN_BINDING(SkinnedMeshRenderer, INTERNAL_set_localBounds),
    ORVUN_BINDING(SkinnedMeshRenderer, BakeMesh),
    ORVUN_BINDING(SkinnedMeshRenderer, GetBlendShapeWeight),
    ORVUN_BINDING(SkinnedMeshRenderer, SetBlendShapeWeight),
};
#undef ORVUN_BINDING
}  // namespace

BindingTable GetSkinnedMeshRendererBindings()
{
    return {kSkinnedMeshRendererBindings, std::size(kSkinnedMeshRendererBindings)};
}
