#include "Runtime/Mono/Bindings/NativeWrapperBindings.h"

#include <iterator>
#include <mutex>
#include <unordered_set>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/GradientNEW.h"
#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Mono/GUIStyle.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
// Finalisers run Cleanup on the runtime's finaliser thread.
std::mutex s_OwnedLock;
// Never destroyed: finalisers may still run while the process exits.
std::unordered_set<void*>& OwnedRecords()
{
    static std::unordered_set<void*>* records = new std::unordered_set<void*>();
    return *records;
}

template <class Native, MemoryLabel kLabel>
void Init(MonoObject* self)
{
    // The record is native memory to the collector, so no write barrier is needed.
    if (void** slot = GetWrapperNativePointerSlot(self))
    {
        Native* record = ORVUN_NEW(kLabel, Native);
        OwnWrapperRecord(record);
        *slot = record;
    }
}

template <class Native, MemoryLabel kLabel>
void ReleaseRecord(void* record)
{
    if (DisownWrapperRecord(record))
        ORVUN_DELETE(kLabel, static_cast<Native*>(record));
}

// Freed once: the field is cleared, so a second Cleanup finds nothing; an address into another
// record is only forgotten. A finaliser's record is freed on the main thread, as the rest of the
// native state is.
template <class Native, MemoryLabel kLabel>
void Cleanup(MonoObject* self)
{
    void** slot = GetWrapperNativePointerSlot(self);
    if (!slot || !*slot)
        return;
    void* record = *slot;
    *slot = nullptr;
    ReleaseOnMainThread(&ReleaseRecord<Native, kLabel>, record);
}

#define ORVUN_WRAPPER_BINDINGS(Managed, Native, Label)                                                    \
    {"OrvunEngine." #Managed "::Init", reinterpret_cast<const void*>(&Init<Native, Label>)},               \
        {"OrvunEngine." #Managed "::Cleanup", reinterpret_cast<const void*>(&Cleanup<Native, Label>)}

}  // namespace

void GradientInit(MonoObject* self) { Init<GradientNEW, kMemDefault>(self); }
void GradientCleanup(MonoObject* self) { Cleanup<GradientNEW, kMemDefault>(self); }

namespace
{
// A curve starts with the keys given (none for null), as SetKeys leaves them.
void AnimationCurve_Init(MonoObject* self, MonoArray* keys)
{
    Init<AnimationCurve, kMemAnimation>(self);
    if (void** slot = GetWrapperNativePointerSlot(self))
        SetCurveKeysFromManaged(*static_cast<AnimationCurve*>(*slot), keys);
}

const InternalCallEntry kNativeWrapperBindings[] = {
    {"OrvunEngine.AnimationCurve::Init", reinterpret_cast<const void*>(&AnimationCurve_Init)},
    {"OrvunEngine.AnimationCurve::Cleanup", reinterpret_cast<const void*>(&Cleanup<AnimationCurve, kMemAnimation>)},
    {"OrvunEngine.Gradient::Init", reinterpret_cast<const void*>(&GradientInit)},
    {"OrvunEngine.Gradient::Cleanup", reinterpret_cast<const void*>(&GradientCleanup)},
    ORVUN_WRAPPER_BINDINGS(RectOffset, RectOffset, kMemDefault),
    ORVUN_WRAPPER_BINDINGS(GUIStyle, GUIStyle, kMemDefault),
    ORVUN_WRAPPER_BINDINGS(GUIStyleState, GUIStyleState, kMemDefault),
};
#undef ORVUN_WRAPPER_BINDINGS
}  // namespace

void OwnWrapperRecord(void* record)
{
    std::lock_guard<std::mutex> lock(s_OwnedLock);
    OwnedRecords().insert(record);
}

bool DisownWrapperRecord(void* record)
{
    std::lock_guard<std::mutex> lock(s_OwnedLock);
    return OwnedRecords().erase(record) != 0;
}

void SetCurveKeysFromManaged(AnimationCurve& curve, MonoArray* keys)
{
    const Keyframe* first = keys ? GetManagedArrayStart<Keyframe>(keys) : nullptr;
    curve.Assign(first, first + (keys ? GetManagedArrayLength(keys) : 0));
    curve.Sort();
}

size_t CountOwnedWrapperRecords()
{
    std::lock_guard<std::mutex> lock(s_OwnedLock);
    return OwnedRecords().size();
}

void RegisterNativeWrapperBindings()
{
    RegisterInternalCallList(kNativeWrapperBindings, std::size(kNativeWrapperBindings));
}
