/*
 * Builds two full tables of GL entry points from the header's list, one pointing straight at the
 * library and one at wrappers that ask for the error flag after the call. A wrapper forwards its
 * arguments, then hands them with its enum value to CheckCall, which logs an error and parks the
 * first one in s_HeldError. The wrapper for glGetError gives that parked error back, so code
 * polling through the table still sees it. NDEBUG decides which set gGL starts with.
 */
#include "Runtime/Graphics/GLES20/GLES20Functions.h"

#include <string>
#include <type_traits>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

// The tables are constant-initialised, so gGL is ready before any static constructor runs.
#define ORVUN_GLES20_LIBRARY_ENTRY(ret, name, params, args) &gl##name,

namespace
{
// Kept apart from gGL, so a wrapper installed there can still reach the real call.
const GLES20Functions kLibraryFunctions = {ORVUN_GLES20_ENTRY_POINTS(ORVUN_GLES20_LIBRARY_ENTRY)};

// Indexed by GLES20EntryPoint: both follow list order, so element 0 is "glActiveTexture".
const char* const kEntryPointNames[] = {
#define ORVUN_GLES20_NAME_ENTRY(ret, name, params, args) "gl" #name,
    ORVUN_GLES20_ENTRY_POINTS(ORVUN_GLES20_NAME_ENTRY)
#undef ORVUN_GLES20_NAME_ENTRY
};
static_assert(sizeof(kEntryPointNames) / sizeof(kEntryPointNames[0]) == kGLES20EntryPointCount,
              "one name per entry point");

// The first error a checked call made that no GetError has taken yet.
GLenum s_HeldError = GL_NO_ERROR;

const char* ErrorName(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "an unknown error";
    }
}

// Enumerants read best in hex, counts and names in decimal.
template <class T>
std::string ArgumentText(T value)
{
    // glBindTexture(GL_TEXTURE_2D, 7) logs "0x0DE1, 7". An enumerant passed as a GLint is signed
    // and stays decimal: GL_LINEAR in glTexParameteri reads 9729.
    if constexpr (std::is_pointer_v<T>)
        return FormatString("%p", static_cast<const void*>(value));
    else if constexpr (std::is_floating_point_v<T>)
        return FormatString("%g", double(value));
    else if constexpr (std::is_unsigned_v<T>)
        return value >= 0x100 ? FormatString("0x%04llX", static_cast<unsigned long long>(value))
                              : std::to_string(static_cast<unsigned long long>(value));
    else
        return std::to_string(static_cast<long long>(value));
}

template <class... A>
void CheckCall(GLES20EntryPoint entry, A... arguments)
{
    // Calls the library directly; going through gGL could enter the checked GetError and hand back
    // the held error instead.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    // A later error is still logged but does not replace the held one.
    if (s_HeldError == GL_NO_ERROR)
        s_HeldError = error;
    std::string text;
    ((text += (text.empty() ? "" : ", ") + ArgumentText(arguments)), ...);
    ErrorString(FormatString("OpenGL ES error 0x%04X (%s) made by %s(%s)", error, ErrorName(error),
                             GetGLES20EntryPointName(entry), text.c_str()));
}

template <auto Function, GLES20EntryPoint Entry>
struct CheckedCall;

// Matching on the function's type recovers its return and parameter types, so one template serves
// the whole list.
template <class R, class... A, R(GL_APIENTRYP Function)(A...), GLES20EntryPoint Entry>
struct CheckedCall<Function, Entry>
{
    static R GL_APIENTRY Call(A... arguments)
    {
        if constexpr (std::is_void_v<R>)
        {
            Function(arguments...);
            CheckCall(Entry, arguments...);
        }
        else
        {
            // The result is saved first because the error query must follow the call.
            const R result = Function(arguments...);
            CheckCall(Entry, arguments...);
            return result;
        }
    }
};

// What the checked calls took from the library's error flag comes first.
template <>
struct CheckedCall<&glGetError, kGLES20_GetError>
{
    static GLenum GL_APIENTRY Call()
    {
        // Reading clears the held error, so it is reported once; the next call asks the library
        // again.
        const GLenum held = s_HeldError;
        s_HeldError = GL_NO_ERROR;
        return held != GL_NO_ERROR ? held : glGetError();
    }
};

#define ORVUN_GLES20_CHECKED_ENTRY(ret, name, params, args) &CheckedCall<&gl##name, kGLES20_##name>::Call,
const GLES20Functions kCheckedFunctions = {ORVUN_GLES20_ENTRY_POINTS(ORVUN_GLES20_CHECKED_ENTRY)};
}

#ifdef NDEBUG
GLES20Functions gGL = {ORVUN_GLES20_ENTRY_POINTS(ORVUN_GLES20_LIBRARY_ENTRY)};
#else
GLES20Functions gGL = {ORVUN_GLES20_ENTRY_POINTS(ORVUN_GLES20_CHECKED_ENTRY)};
#endif

#undef ORVUN_GLES20_LIBRARY_ENTRY
#undef ORVUN_GLES20_CHECKED_ENTRY

const GLES20Functions& GetLibraryGLES20Functions()
{
    return kLibraryFunctions;
}

const GLES20Functions& GetCheckedGLES20Functions()
{
    return kCheckedFunctions;
}

const char* GetGLES20EntryPointName(GLES20EntryPoint entry)
{
    // The count itself and values beyond it give an empty string instead of reading past the
    // array.
    return entry >= 0 && entry < kGLES20EntryPointCount ? kEntryPointNames[entry] : "";
}
