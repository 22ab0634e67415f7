// The internal calls of OrvunEngine.Terrain over its native instance, and those of Tree and
// TerrainCollider; TerrainData's have a file of their own. An instance handle from managed code is only trusted once the set of
// live instances knows it.

#include "Runtime/Terrain/Bindings/TerrainBindings.h"

#include <iterator>
#include <vector>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tree.h"

namespace
{
// Nearly every call below passes its handle through here first. A handle that is not in the live
// set raises a managed exception, and the dereference relies on that raise not returning.
TerrainInstance& Instance(void* handle)
{
    TerrainInstance* instance = TerrainInstance::FindLive(handle);
    if (!instance)
        RaiseNullException("The terrain instance does not exist: its Terrain component was destroyed.");
    return *instance;
}

// Null is a valid answer here and means no neighbour on that side. A handle that is not null must
// still be live, or the call raises.
TerrainInstance* NeighborInstance(void* handle) { return handle ? &Instance(handle) : nullptr; }

// The game object's component of the engine's Terrain class; null without one.
MonoObject* ManagedTerrainOf(TerrainInstance* instance)
{
    // Accepts a null instance, so callers can pass on the result of a lookup without checking it.
    Orvun::GameObject* gameObject = instance ? instance->GetGameObject() : nullptr;
    MonoClass* terrainClass = GetScriptingManager().GetCommonClasses().terrain;
    if (!gameObject || !terrainClass)
        return nullptr;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        // Components that are no script give null from the cast and are skipped. The class is
        // compared exactly, so a component of a derived class is not found.
        MonoBehaviour* behaviour = CheckedObjectCast<MonoBehaviour>(gameObject->GetComponentAtIndex(i));
        if (behaviour && behaviour->GetClass() == terrainClass)
            return behaviour->GetInstance();
    }
    return nullptr;
}

// The new pointer goes back to managed code as its handle. The managed side has to return it
// through Terrain_Cleanup, which looks it up before deleting; for a handle no longer live the
// lookup gives null, and deleting null does nothing.
void* Terrain_Construct(MonoObject* self)
{
    MonoBehaviour* behaviour = ManagedObjectToNative<MonoBehaviour>(self);
    return new TerrainInstance(behaviour->GetGameObject());
}

// A handle already gone is no work either.
void Terrain_Cleanup(MonoObject*, void* handle) { delete TerrainInstance::FindLive(handle); }

void Terrain_Internal_OnEnable(MonoObject*, void* handle)
{
    TerrainInstance& instance = Instance(handle);
    // The instance joins its users before the manager makes it the active terrain.
    // Terrain_Internal_OnDisable goes the opposite way.
    instance.AddToUsers();
    if (TerrainManager* manager = GetTerrainManager())
        manager->AddTerrainAndSetActive(&instance);
}

void Terrain_Internal_OnDisable(MonoObject*, void* handle)
{
    TerrainInstance& instance = Instance(handle);
    // The manager forgets the terrain first, so it is no longer listed when the instance leaves
    // its users and is flushed. Without a manager the other two steps still run.
    if (TerrainManager* manager = GetTerrainManager())
        manager->RemoveTerrain(&instance);
    instance.RemoveFromUsers();
    instance.Flush();
}

int Terrain_GetEditorRenderFlags(MonoObject*, void* handle) { return Instance(handle).m_EditorRenderFlags; }
void Terrain_SetEditorRenderFlags(MonoObject*, void* handle, int flags) { Instance(handle).m_EditorRenderFlags = flags; }

MonoObject* Terrain_Internal_GetTerrainData(MonoObject*, void* handle)
{
    return NativeObjectToManaged(Instance(handle).GetTerrainData());
}
void Terrain_Internal_SetTerrainData(MonoObject*, void* handle, MonoObject* data)
{
    // Stored as an instance ID and not as a pointer, so the reference is looked up again on each
    // use. No other step follows the assignment.
    Instance(handle).m_TerrainData = PPtr<TerrainData>(GetManagedInstanceID(data));
}

// The plain fields: a read or a write with no side effect.
#define TERRAIN_FIELD(Name, Type)                                                                                \
    Type Terrain_Internal_Get##Name(MonoObject*, void* handle) { return Instance(handle).m_##Name; }             \
    void Terrain_Internal_Set##Name(MonoObject*, void* handle, Type value) { Instance(handle).m_##Name = value; }
// Each line makes a getter and a setter: TreeDistance gives Terrain_Internal_GetTreeDistance and
// Terrain_Internal_SetTreeDistance over m_TreeDistance. The name must match both the member and
// the entry in the binding table below.
TERRAIN_FIELD(TreeDistance, float)
TERRAIN_FIELD(TreeBillboardDistance, float)
TERRAIN_FIELD(TreeCrossFadeLength, float)
TERRAIN_FIELD(TreeMaximumFullLODCount, int)
TERRAIN_FIELD(DetailObjectDistance, float)
TERRAIN_FIELD(HeightmapPixelError, float)
TERRAIN_FIELD(HeightmapMaximumLOD, int)
TERRAIN_FIELD(BasemapDistance, float)
TERRAIN_FIELD(CastShadows, bool)
TERRAIN_FIELD(DrawTreesAndFoliage, bool)
#undef TERRAIN_FIELD

float Terrain_Internal_GetDetailObjectDensity(MonoObject*, void* handle)
{
    return Instance(handle).m_DetailObjectDensity;
}
// Written through the instance's method and not into the field, which is why the density is not in
// the list above. The lightmap index and size are set the same way.
void Terrain_Internal_SetDetailObjectDensity(MonoObject*, void* handle, float value)
{
    Instance(handle).SetDetailObjectDensity(value);
}
int Terrain_Internal_GetLightmapIndex(MonoObject*, void* handle) { return Instance(handle).m_LightmapIndex; }
void Terrain_Internal_SetLightmapIndex(MonoObject*, void* handle, int value) { Instance(handle).SetLightmapIndex(value); }
int Terrain_Internal_GetLightmapSize(MonoObject*, void* handle) { return Instance(handle).m_LightmapSize; }
void Terrain_Internal_SetLightmapSize(MonoObject*, void* handle, int value) { Instance(handle).SetLightmapSize(value); }

MonoObject* Terrain_Internal_GetMaterialTemplate(MonoObject*, void* handle)
{
    return NativeObjectToManaged(Instance(handle).m_MaterialTemplate.Get());
}
void Terrain_Internal_SetMaterialTemplate(MonoObject*, void* handle, MonoObject* material)
{
    // A null material, or one without a native object, gives ID 0 and so clears the template. The
    // handle is checked only after this conversion.
    Orvun::Material* native = ManagedObjectToNativeOrNull<Orvun::Material>(material);
    Instance(handle).m_MaterialTemplate = PPtr<Orvun::Material>(native ? native->GetInstanceID() : 0);
}

// Vectors and tree instances arrive by address in the INTERNAL_CALL functions and are dereferenced
// without a null check, so the managed side must pass them by reference.
float Terrain_INTERNAL_CALL_Internal_SampleHeight(MonoObject*, void* handle, const Vector3f* position)
{
    return Instance(handle).SampleHeight(*position);
}
void Terrain_INTERNAL_CALL_Internal_AddTreeInstance(MonoObject*, void* handle, const TreeInstance* tree)
{
    Instance(handle).AddTreeInstance(*tree);
}
void Terrain_INTERNAL_CALL_Internal_RemoveTrees(MonoObject*, void* handle, const Vector2f* position, float radius,
                                                int prototype)
{
    Instance(handle).RemoveTrees(*position, radius, prototype);
}
void Terrain_Internal_ApplyDelayedHeightmapModification(MonoObject*, void* handle)
{
    Instance(handle).ApplyDelayedHeightmapModification();
}
void Terrain_Internal_SetNeighbors(MonoObject*, void* handle, void* left, void* top, void* right, void* bottom)
{
    // All four handles are resolved before SetNeighbors is entered. If one of them is dead, the
    // exception comes first and no neighbour is changed.
    Instance(handle).SetNeighbors(NeighborInstance(left), NeighborInstance(top), NeighborInstance(right),
                                  NeighborInstance(bottom));
}
Vector3f Terrain_Internal_GetPosition(MonoObject*, void* handle) { return Instance(handle).GetPosition(); }
void Terrain_Internal_Flush(MonoObject*, void* handle) { Instance(handle).Flush(); }
void Terrain_Internal_OnTerrainChanged(MonoObject*, void* handle, int flags) { Instance(handle).OnTerrainChanged(flags); }

MonoObject* Terrain_get_activeTerrain()
{
    TerrainManager* manager = GetTerrainManager();
    // Null to managed code in three cases: no manager, no active terrain, or an active terrain
    // whose game object has no Terrain component.
    return manager ? ManagedTerrainOf(manager->GetActiveTerrain()) : nullptr;
}

MonoArray* Terrain_get_activeTerrains()
{
    TerrainManager* manager = GetTerrainManager();
    // A copy: filling the array runs no script, yet the list must not change under it.
    const std::vector<TerrainInstance*> terrains =
        manager ? std::vector<TerrainInstance*>(manager->GetActiveTerrains().begin(), manager->GetActiveTerrains().end())
                : std::vector<TerrainInstance*>();
    // Sized by the copied list. A terrain without a managed component leaves null at its index, so
    // the array can contain null entries but keeps the manager's order.
    MonoArray* array = NewManagedArray(GetScriptingManager().GetCommonClasses().terrain, terrains.size());
    for (size_t i = 0; i < terrains.size(); ++i)
        SetManagedObjectArrayElement(array, i, ManagedTerrainOf(terrains[i]));
    return array;
}

// A tree keeps no data reference.
MonoObject* Tree_get_data(MonoObject* self)
{
    // The result is not needed. The conversion still runs, so a self without a native object is
    // treated as in the other bindings, here and in the setter.
    ManagedObjectToNative<Tree>(self);
    return nullptr;
}
void Tree_set_data(MonoObject* self, MonoObject*) { ManagedObjectToNative<Tree>(self); }

MonoObject* TerrainCollider_get_terrainData(MonoObject* self)
{
    return NativeObjectToManaged(ManagedObjectToNative<TerrainCollider>(self)->GetTerrainData());
}
void TerrainCollider_set_terrainData(MonoObject* self, MonoObject* data)
{
    // The data is handed over by instance ID, as for the terrain itself, but through the
    // collider's setter, so the collider can react to the change.
    ManagedObjectToNative<TerrainCollider>(self)->SetTerrainData(PPtr<TerrainData>(GetManagedInstanceID(data)));
}

// TERRAIN(Construct) becomes the name "OrvunEngine.Terrain::Construct" paired with
// Terrain_Construct. One token forms both, so the C++ function must be called exactly like the
// managed method with the prefix in front.
#define TERRAIN(name) {"OrvunEngine.Terrain::" #name, BindingFunction(Terrain_##name)}
// Makes two entries, so it fits only properties that have both a getter and a setter under the
// Internal_ prefix.
#define TERRAIN_PROPERTY(Name) TERRAIN(Internal_Get##Name), TERRAIN(Internal_Set##Name)
// A function above can be called from managed code only if it is listed here. The Tree and
// TerrainCollider entries are written in full because the macro always names the Terrain class.
const InternalCallEntry kTerrainBindings[] = {
    TERRAIN(Construct),
    TERRAIN(Cleanup),
    TERRAIN(Internal_OnEnable),
    TERRAIN(Internal_OnDisable),
    TERRAIN(GetEditorRenderFlags),
    TERRAIN(SetEditorRenderFlags),
    TERRAIN_PROPERTY(TerrainData),
    TERRAIN_PROPERTY(TreeDistance),
    TERRAIN_PROPERTY(TreeBillboardDistance),
    TERRAIN_PROPERTY(TreeCrossFadeLength),
    TERRAIN_PROPERTY(TreeMaximumFullLODCount),
    TERRAIN_PROPERTY(DetailObjectDistance),
    TERRAIN_PROPERTY(DetailObjectDensity),
    TERRAIN_PROPERTY(HeightmapPixelError),
    TERRAIN_PROPERTY(HeightmapMaximumLOD),
    TERRAIN_PROPERTY(BasemapDistance),
    TERRAIN_PROPERTY(LightmapIndex),
    TERRAIN_PROPERTY(LightmapSize),
    TERRAIN_PROPERTY(CastShadows),
    TERRAIN_PROPERTY(MaterialTemplate),
    TERRAIN_PROPERTY(DrawTreesAndFoliage),
    TERRAIN(INTERNAL_CALL_Internal_SampleHeight),
    TERRAIN(INTERNAL_CALL_Internal_AddTreeInstance),
    TERRAIN(INTERNAL_CALL_Internal_RemoveTrees),
    TERRAIN(Internal_ApplyDelayedHeightmapModification),
    TERRAIN(Internal_SetNeighbors),
    TERRAIN(Internal_GetPosition),
    TERRAIN(Internal_Flush),
    TERRAIN(Internal_OnTerrainChanged),
    TERRAIN(get_activeTerrain),
    TERRAIN(get_activeTerrains),
    {"OrvunEngine.Tree::get_data", BindingFunction(Tree_get_data)},
    {"OrvunEngine.Tree::set_data", BindingFunction(Tree_set_data)},
    {"OrvunEngine.TerrainCollider::get_terrainData", BindingFunction(TerrainCollider_get_terrainData)},
    {"OrvunEngine.TerrainCollider::set_terrainData", BindingFunction(TerrainCollider_set_terrainData)},
};
#undef TERRAIN_PROPERTY
#undef TERRAIN
}  // namespace

// Registers two tables: the one above and the one for TerrainData, which is fetched from its own
// function. Both are needed before scripts use terrains.
void RegisterTerrainBindings()
{
    AddInternalCalls(kTerrainBindings, std::size(kTerrainBindings));
    const BindingTable data = GetTerrainDataBindings();
    AddInternalCalls(data.entries, data.count);
}

// Hands out the table without registering it. The entries are a constant with static lifetime, so
// the returned pointer stays valid while the program runs.
BindingTable GetTerrainBindings() { return {kTerrainBindings, std::size(kTerrainBindings)}; }
