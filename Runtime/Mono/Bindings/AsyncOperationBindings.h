#pragma once
// The managed AsyncOperation: a handle holding one counted reference to a native operation.

#include "Runtime/Mono/ScriptingTypes.h"

class AsyncOperation;

// A new managed AsyncOperation (or the given subclass of it) standing for the operation, which
// it retains; null for a null operation.
MonoObject* AsyncOperationToManaged(AsyncOperation* operation, MonoClass* klass = nullptr);

// The native operation a managed AsyncOperation holds; raises the null-reference error when it
// holds none.
AsyncOperation& ManagedToAsyncOperation(MonoObject* self);

void RegisterAsyncOperationBindings();
