#pragma once
// Discovering a linked GLSL program's uniforms into its parameter block.

#include <GLES2/gl2.h>

struct DeviceStateGLES20;
class GpuProgramParameters;
struct PropertyNamesSet;

// The program is made current through the device's state. Registers every uniform but the fog
// uniforms and GL's own "gl_" state: vectors, matrices (array elements one by one, "foo[k]"
// registered as "fooK") and samplers, each sampler on the next free texture unit. Built-in state
// names map to the engine's built-in parameters.
void FillProgramParameters(DeviceStateGLES20& state, GLuint program, GpuProgramParameters& params,
                           PropertyNamesSet* names);

// Writes k at text[position], in brackets when bracketed; k is below 100. Answers the length.
int WriteArrayIndex(char* text, int position, int k, bool bracketed);
