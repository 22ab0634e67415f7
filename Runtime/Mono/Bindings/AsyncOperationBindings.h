#pragma once
// The managed AsyncOperation: a handle holding one counted reference to a native operation.

#include "Runtime/Mono/ScriptingTypes.h"

class AsyncOperation;

// A new managed AsyncOperation (or the given subclass of it) standing for the operation, which
// it retains; null for a null operation.
MonoObject* AsyncOperationToManaged(AsyncOperation* operation, MonoClass* klass = nullptr);

void RegisterAsyncOperationBindings();
