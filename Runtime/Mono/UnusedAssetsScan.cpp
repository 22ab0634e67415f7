/*
 * Lets the unused-asset collection follow references held by Mono scripts, through a table of
 * hooks filled in and cleared here. Beginning a scan allocates a state that the later scan hooks
 * receive as an opaque pointer and that ending the scan frees. Walks from statics, script
 * instances and coroutines report wrappers to one callback, which hands their instance IDs to the
 * collection's mark function.
 */
#include "Runtime/Mono/UnusedAssetsScan.h"

#include "Runtime/Loading/UnloadUnusedAssets.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/Liveness.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

namespace
{
struct ManagedScan
{
    OrvunLivenessState* liveness;
    void (*mark)(int instanceID, void* user);
    void* user;
};

// Each reported object is an engine object's wrapper; the collection marks the object it wraps.
void MarkWrapped(MonoObject** objects, int count, void* userData)
{
    const ManagedScan& scan = *static_cast<ManagedScan*>(userData);
    // A wrapper whose instance ID is 0 is skipped.
    for (int i = 0; i < count; ++i)
        if (const int instanceID = GetManagedInstanceID(objects[i]))
            scan.mark(instanceID, scan.user);
}

void* BeginManagedScan(size_t expectedCount, void (*mark)(int instanceID, void* user), void* user)
{
    ManagedScan* scan = new ManagedScan{nullptr, mark, user};
    // The scan is allocated first because its address goes in as the callback's user data, so it
    // must stay put until the scan ends.
    scan->liveness = orvun_liveness_new(GetEngineObjectClass(), static_cast<uint32_t>(expectedCount), &MarkWrapped,
                                        scan);
    return scan;
}

void ScanStatics(void* scan)
{
    orvun_liveness_calculate_from_statics(static_cast<ManagedScan*>(scan)->liveness);
}

void ScanScript(void* opaque, Object& object)
{
    ManagedScan& scan = *static_cast<ManagedScan*>(opaque);
    MonoBehaviour& script = static_cast<MonoBehaviour&>(object);
    if (MonoObject* instance = script.GetInstance())
        orvun_liveness_calculate_from_root(instance, scan.liveness);
    // A suspended coroutine keeps its locals in its enumerator, which the script instance need not
    // reference, so enumerators are walked as roots too.
    List<Coroutine>& coroutines = script.GetActiveCoroutines();
    for (ListNode<Coroutine>* node = coroutines.First(); node; node = coroutines.Next(*node))
        if (MonoObject* enumerator = node->GetOwner()->GetEnumerator())
            orvun_liveness_calculate_from_root(enumerator, scan.liveness);
}

void EndManagedScan(void* opaque)
{
    ManagedScan* scan = static_cast<ManagedScan*>(opaque);
    // Freed before the scan that its callback data points to.
    orvun_liveness_free(scan->liveness);
    delete scan;
}

void PrepareScriptForUnload(Object& object)
{
    static_cast<MonoBehaviour&>(object).PrepareForUnload();
}
}  // namespace

void InstallUnusedAssetsScriptHooks()
{
    UnusedAssetsScriptHooks& hooks = GetUnusedAssetsScriptHooks();
    hooks.beginManagedScan = &BeginManagedScan;
    hooks.scanManagedStatics = &ScanStatics;
    hooks.scanScript = &ScanScript;
    hooks.endManagedScan = &EndManagedScan;
    hooks.prepareScriptForUnload = &PrepareScriptForUnload;
}

void RemoveUnusedAssetsScriptHooks()
{
    GetUnusedAssetsScriptHooks() = UnusedAssetsScriptHooks();
}
