#include "Runtime/Graphics/GLES20/GLES20Functions.h"

// Both tables are constant-initialised, so gGL is ready before any static constructor runs.
#define ORVUN_GLES20_LIBRARY_ENTRY(ret, name, params, args) &gl##name,

namespace
{
const GLES20Functions kLibraryFunctions = {ORVUN_GLES20_ENTRY_POINTS(ORVUN_GLES20_LIBRARY_ENTRY)};

const char* const kEntryPointNames[] = {
#define ORVUN_GLES20_NAME_ENTRY(ret, name, params, args) "gl" #name,
    ORVUN_GLES20_ENTRY_POINTS(ORVUN_GLES20_NAME_ENTRY)
#undef ORVUN_GLES20_NAME_ENTRY
};
static_assert(sizeof(kEntryPointNames) / sizeof(kEntryPointNames[0]) == kGLES20EntryPointCount,
              "one name per entry point");
}

GLES20Functions gGL = {ORVUN_GLES20_ENTRY_POINTS(ORVUN_GLES20_LIBRARY_ENTRY)};

#undef ORVUN_GLES20_LIBRARY_ENTRY

const GLES20Functions& GetLibraryGLES20Functions()
{
    return kLibraryFunctions;
}

const char* GetGLES20EntryPointName(GLES20EntryPoint entry)
{
    return entry >= 0 && entry < kGLES20EntryPointCount ? kEntryPointNames[entry] : "";
}
