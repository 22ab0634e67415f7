#pragma once
// Managed exceptions raised by native bindings. Raising unwinds straight into managed code and
// never returns: the destructors of the binding's frame, and of every native frame between it and
// the script, never run. Nothing with a destructor (a std::string, a vector, a lock guard) may be
// alive at a raise; the checks that can raise come before such objects are made, or those objects
// live in a narrower scope that has closed. A message naming a text such an object owns is
// formatted into a RaiseMessage while it lives, and raised after its scope:
//
//     RaiseMessage message;
//     {
//         const std::string name = ConvertManagedString(managedName);
//         if (!Known(name))
//             message.Format("%s is unknown", name.c_str());
//     }
//     if (message.IsSet())
//         RaiseOrvunException("%s", message.Text());

#include <cstdarg>
#include <type_traits>

#include "Runtime/Mono/ScriptingTypes.h"

// Messages longer than this are cut.
constexpr int kManagedExceptionMessageSize = 5120;

// A message formatted ahead of its raise; it has no destructor, so it may be alive at the raise.
class RaiseMessage
{
public:
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool IsSet() const { return m_IsSet; }
    const char* Text() const { return m_Text; }

private:
    bool m_IsSet = false;
    char m_Text[kManagedExceptionMessageSize];
};
static_assert(std::is_trivially_destructible<RaiseMessage>::value, "a raise skips its destructor");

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
