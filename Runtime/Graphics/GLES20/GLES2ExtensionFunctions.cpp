#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"

#include <EGL/egl.h>

GLES2ExtensionFunctions gGLES2Ext;

// The extension functions live in the driver, not in the program's symbol table, so EGL is asked.
void* LookupGLEntryPoint(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void LoadGLES2ExtensionFunctions(GLES2ExtensionFunctions& table)
{
#define ORVUN_GLES2_EXTENSION_LOOKUP(name, type) table.name = reinterpret_cast<type>(LookupGLEntryPoint(#name));
    ORVUN_GLES2_EXTENSION_ENTRY_POINTS(ORVUN_GLES2_EXTENSION_LOOKUP)
#undef ORVUN_GLES2_EXTENSION_LOOKUP
}
