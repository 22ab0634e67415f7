#pragma once
// OpenGL ES 2 has no fixed-function fog: shader texts made while fog is on get fog uniforms, a fog
// varying and the fog factor computed from the clip-space depth, and the fragment colour is
// blended with the fog colour before it is written. The device fills "_orvun_FogParams" and
// "_orvun_FogColor" per frame.

#include <string>

#include "Runtime/Core/GLSL/FogMode.h"

// Rewrites both texts in place. The premultiplied variant moves the colour arithmetic to the
// vertex shader at the cost of two vector varyings. False when the texts could not be patched
// (no gl_Position, no fragment output, or its statement ends the text); the declarations may
// have been inserted then and the caller keeps fog off for the program.
bool PatchShaderFogGLES(std::string& vertex, std::string& fragment, int fogMode, bool premultiplied);

// Whether the vertex text's varyings ("varying " occurrences) plus the two of the premultiplied
// variant fit the device's maximum number of varying vectors.
bool CanAddFogVaryings(const std::string& vertex, int maxVaryingVectors);
