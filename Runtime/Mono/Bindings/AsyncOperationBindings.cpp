/*
 * Ties managed asynchronous operations to their native counterparts. A managed object stores a raw
 * pointer to the native operation in a field and owns one reference to it: AsyncOperationToManaged
 * takes that reference and InternalDestroy gives it back. The property calls in between read the
 * pointer through ManagedToAsyncOperation, which raises a null exception when there is none.
 */
#include "Runtime/Mono/Bindings/AsyncOperationBindings.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
// The field's place is asked of the runtime (the collector's object header comes first) through
// the object's own class: finalizers may run after the script manager is gone.
AsyncOperation** NativeOperationSlot(MonoObject* self)
{
    // The lookup is by name, so the managed field must keep this name. Classes derived from the
    // managed operation work too, because the runtime also searches the parent classes.
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(self), "nativeOperation");
    return reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(self) + mono_field_get_offset(field));
}
}  // namespace

AsyncOperation& ManagedToAsyncOperation(MonoObject* self)
{
    // A null object is caught before its field is read, and both kinds of null lead to the same
    // exception. The dereference at the end relies on the raise not returning.
    AsyncOperation* operation = self ? *NativeOperationSlot(self) : nullptr;
    if (!operation)
        RaiseNullExceptionNoMessage(self);
    return *operation;
}

namespace
{
AsyncOperation& NativeOperation(MonoObject* self)
{
    return ManagedToAsyncOperation(self);
}

// Clearing the field before the release is queued makes a second call harmless: it finds null and
// gives back nothing. Property calls made afterwards raise instead of reaching an operation that
// may be gone.
void AsyncOperation_InternalDestroy(MonoObject* self)
{
    AsyncOperation** slot = NativeOperationSlot(self);
    if (AsyncOperation* operation = *slot)
    {
        *slot = nullptr;
        // The finaliser's release waits for the main thread, which polls and completes the operation.
        ReleaseOnMainThread([](void* record) { static_cast<AsyncOperation*>(record)->Release(); }, operation);
    }
}

MonoBoolean AsyncOperation_get_isDone(MonoObject* self)
{
    return NativeOperation(self).IsDone();
}

float AsyncOperation_get_progress(MonoObject* self)
{
    return NativeOperation(self).GetProgress();
}

int AsyncOperation_get_priority(MonoObject* self)
{
    return NativeOperation(self).GetPriority();
}

void AsyncOperation_set_priority(MonoObject* self, int priority)
{
    AsyncOperation& operation = NativeOperation(self);
    // A negative priority is logged and replaced, not refused: -5 is stored as 0.
    if (priority < 0)
    {
        ErrorString("Priority can't be set to negative value");
        priority = 0;
    }
    operation.SetPriority(priority);
}

MonoBoolean AsyncOperation_get_allowSceneActivation(MonoObject* self)
{
    return NativeOperation(self).GetAllowSceneActivation();
}

void AsyncOperation_set_allowSceneActivation(MonoObject* self, MonoBoolean allow)
{
    NativeOperation(self).SetAllowSceneActivation(allow);
}

// Names and parameter lists have to agree with the managed declarations; property accessors appear
// under their get_ and set_ method names.
const InternalCallEntry kAsyncOperationBindings[] = {
    {"OrvunEngine.AsyncOperation::InternalDestroy", BindingFunction(AsyncOperation_InternalDestroy)},
    {"OrvunEngine.AsyncOperation::get_isDone", BindingFunction(AsyncOperation_get_isDone)},
    {"OrvunEngine.AsyncOperation::get_progress", BindingFunction(AsyncOperation_get_progress)},
    {"OrvunEngine.AsyncOperation::get_priority", BindingFunction(AsyncOperation_get_priority)},
    {"OrvunEngine.AsyncOperation::set_priority", BindingFunction(AsyncOperation_set_priority)},
    {"OrvunEngine.AsyncOperation::get_allowSceneActivation", BindingFunction(AsyncOperation_get_allowSceneActivation)},
    {"OrvunEngine.AsyncOperation::set_allowSceneActivation", BindingFunction(AsyncOperation_set_allowSceneActivation)},
};
}  // namespace

// The caller keeps its own reference and must release it separately. A null class selects the
// plain asynchronous operation class.
MonoObject* AsyncOperationToManaged(AsyncOperation* operation, MonoClass* klass)
{
    if (!operation)
        return nullptr;
    MonoObject* instance = NewScriptingObject(klass ? klass : GetScriptingManager().GetCommonClasses().asyncOperation);
    if (!instance)
        return nullptr;
    // Retained only once the managed object exists, so a failed creation leaves the reference
    // count as it was. InternalDestroy is the matching release.
    operation->Retain();
    // Native memory to the collector, so no write barrier is needed.
    *NativeOperationSlot(instance) = operation;
    return instance;
}

void RegisterAsyncOperationBindings()
{
    RegisterInternalCallList(kAsyncOperationBindings, std::size(kAsyncOperationBindings));
}
