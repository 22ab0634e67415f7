#pragma once
// Filling the capability record from a current OpenGL ES 2.0 context: strings, limits, extension
// flags, vendor rules and framebuffer tests of the render texture formats.

#include <string>

struct GfxCapabilities;
struct GLES2ExtensionFunctions;

// What the platform layer knows of the machine; the detection reads nothing of it directly.
struct GLES20PlatformInfo
{
    int systemMemoryMB = 0;
    // Generation number of the hardware model, 0 for models the platform does not list.
    int deviceGeneration = 0;
    // Whether the system version lies in [low, high); null answers false.
    bool (*isSystemVersionInRange)(const char* low, const char* high) = nullptr;
    // The renderer's names and the driver's extension list go to the console too: start-up lines
    // few readers want (the player's --verbose).
    bool verbose = false;
};

// The name occurs in the space-separated extension string as a whole token. A null string, an
// empty name or a name containing a space never matches.
bool HasGLExtension(const char* extensions, const char* name);

// HasGLExtension over the current context's extension string, read on the first call that gets
// one and kept for the process.
bool QueryGLExtension(const char* name);

// The text after "OpenGL ES <number> " in a version string, else "n/a".
std::string ParseGLESDriverVersion(const std::string& version);

// The smallest power of two not below the system memory, divided by 4; 1 MiB or less gives 0.
float GraphicsMemoryFromSystemMemory(int systemMemoryMB);

// Reads the current context. The extension entry points must be loaded first.
void DetectGLES20Capabilities(GfxCapabilities& caps, const GLES2ExtensionFunctions& entryPoints,
                              const GLES20PlatformInfo& platform);

// Samples of a render surface asked for `requested`: 1 (single-sampled) without multisampling or
// for a request of 0 or 1, else at most maxSamples.
int GetRenderSurfaceSampleCount(const GfxCapabilities& caps, int requested);
