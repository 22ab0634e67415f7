/*
 * Builds a managed exception from an image, a namespace and a class name, and hands it to the
 * runtime to unwind into managed code. The raising functions format their text first and all end
 * in Raise, whereas RaiseMessage::Format only stores text and returns. Classes come from corlib,
 * except the engine's own exception, which is taken from the engine image.
 */
#include "Runtime/Mono/ScriptingExceptions.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/image.h>
#include <mono/metadata/object.h>

#include <cstdio>

#include "Runtime/Core/Memory/AddressSanitizer.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
[[noreturn]] void Raise(MonoException* exception)
{
#if ORVUN_ADDRESS_SANITIZER
    // The runtime unwinds past our frames without returning through them; their stack poisoning
    // must go first or later frames at those addresses are reported as overflows.
    __asan_handle_no_return();
#endif
    mono_raise_exception(exception);
    __builtin_unreachable();
}

[[noreturn]] void RaiseFromImage(MonoImage* image, const char* nameSpace, const char* name, const char* format,
                                 va_list args)
{
    // A plain array, because the raise would skip the destructor of a string. vsnprintf keeps at
    // most 5119 characters and the terminator.
    char message[kManagedExceptionMessageSize];
    vsnprintf(message, sizeof(message), format, args);
    Raise(mono_exception_from_name_msg(image, nameSpace, name, message));
}
}

void RaiseManagedException(const char* nameSpace, const char* name, const char* format, va_list args)
{
    RaiseFromImage(mono_get_corlib(), nameSpace, name, format, args);
}

// RaiseManagedException does not return, so nothing placed after it in these bodies would run.
#define ORVUN_DEFINE_RAISE(function, nameSpace, name)       \
    void function(const char* format, ...)                 \
    {                                                      \
        va_list args;                                      \
        va_start(args, format);                            \
        RaiseManagedException(nameSpace, name, format, args); \
    }
ORVUN_DEFINE_RAISE(RaiseNullException, "System", "NullReferenceException")
ORVUN_DEFINE_RAISE(RaiseArgumentException, "System", "ArgumentException")
ORVUN_DEFINE_RAISE(RaiseOutOfRangeException, "System", "IndexOutOfRangeException")
ORVUN_DEFINE_RAISE(RaiseSecurityException, "System.Security", "SecurityException")
#undef ORVUN_DEFINE_RAISE

void RaiseOrvunException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFromImage(GetMonoManager().GetEngineImage(), "OrvunEngine", "OrvunException", format, args);
}

void RaiseNullExceptionNoMessage(MonoObject* /*wrapper*/)
{
    Raise(mono_exception_from_name_msg(mono_get_corlib(), "System", "NullReferenceException", ""));
}

// Returns normally, so the caller can close the scope of the objects named in the text before
// raising. A second call replaces the first text.
void RaiseMessage::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(m_Text, sizeof(m_Text), format, args);
    va_end(args);
    m_IsSet = true;
}

MonoObject* CheckArgumentNotNull(MonoObject* reference)
{
    if (!reference)
        RaiseNullException("(null)");
    return reference;
}
