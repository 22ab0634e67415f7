#pragma once
// Managed exceptions raised by native bindings. Raising unwinds straight into managed code and
// never returns: the binding's frame must hold nothing that needs a destructor by then.

#include <cstdarg>

#include "Runtime/Mono/ScriptingTypes.h"

// Messages longer than this are cut.
constexpr int kManagedExceptionMessageSize = 5120;

[[noreturn]] void RaiseManagedException(const char* nameSpace, const char* name, const char* format, va_list args);
[[noreturn]] void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// OrvunEngine.OrvunException, from the engine assembly.
[[noreturn]] void RaiseOrvunException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A NullReferenceException with an empty message; the wrapper is not looked at.
[[noreturn]] void RaiseNullExceptionNoMessage(MonoObject* wrapper);

// The reference itself; raises a NullReferenceException "(null)" when it is null.
MonoObject* CheckArgumentNotNull(MonoObject* reference);
inline MonoObject* GetNullManagedObject() { return nullptr; }
