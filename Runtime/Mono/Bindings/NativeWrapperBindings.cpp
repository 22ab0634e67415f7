#include "Runtime/Mono/Bindings/NativeWrapperBindings.h"

#include <iterator>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/GradientNEW.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/GUIStyle.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
template <class Native, MemoryLabel kLabel>
void Init(MonoObject* self)
{
    // The record is native memory to the collector, so no write barrier is needed.
    if (void** slot = GetWrapperNativePointerSlot(self))
        *slot = ORVUN_NEW(kLabel, Native);
}

// Freed once: the field is cleared, so a second Cleanup finds nothing.
template <class Native, MemoryLabel kLabel>
void Cleanup(MonoObject* self)
{
    void** slot = GetWrapperNativePointerSlot(self);
    if (!slot || !*slot)
        return;
    ORVUN_DELETE(kLabel, static_cast<Native*>(*slot));
    *slot = nullptr;
}

#define ORVUN_WRAPPER_BINDINGS(Managed, Native, Label)                                                    \
    {"OrvunEngine." #Managed "::Init", reinterpret_cast<const void*>(&Init<Native, Label>)},               \
        {"OrvunEngine." #Managed "::Cleanup", reinterpret_cast<const void*>(&Cleanup<Native, Label>)}

const InternalCallEntry kNativeWrapperBindings[] = {
    ORVUN_WRAPPER_BINDINGS(AnimationCurve, AnimationCurve, kMemAnimation),
    ORVUN_WRAPPER_BINDINGS(Gradient, GradientNEW, kMemDefault),
    ORVUN_WRAPPER_BINDINGS(RectOffset, RectOffset, kMemDefault),
    ORVUN_WRAPPER_BINDINGS(GUIStyle, GUIStyle, kMemDefault),
};
#undef ORVUN_WRAPPER_BINDINGS
}  // namespace

void RegisterNativeWrapperBindings()
{
    RegisterInternalCallList(kNativeWrapperBindings, std::size(kNativeWrapperBindings));
}
