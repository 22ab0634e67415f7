#pragma once
// Turns the parser's records into the runtime shader: default property values, subshaders with
// their passes, render states, texture stages and the program variants the device can run. What
// cannot run is dropped here, so drawing never meets it. Main thread, one build at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Shaders/ShaderLab/ParserRecords.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderErrors.h"

namespace ShaderLab
{
class Pass;
class Program;
class ShaderState;
class SubProgram;
class SubShader;

// Parses and builds; null when the text does not parse, has errors, or nothing of it runs. The
// parser's records are handed out (null after a failed parse).
RuntimeShader* ParseShader(const char* text, size_t length, ShaderDependencies& dependencies, bool baked,
                           std::unique_ptr<ParserShader>& outParsed, ShaderErrors& errors, int renderer);

RuntimeShader* BuildRuntimeShader(const ParserShader& parsed, ShaderDependencies& dependencies, bool baked,
                                  ShaderErrors& errors);
// Null when a use-pass reference of it resolves to nothing.
SubShader* BuildSubShader(const ParserSubShader& parsed, ShaderDependencies& dependencies, bool baked,
                          ShaderErrors& errors);
Pass* BuildPass(const ParserPass& parsed, ShaderErrors& errors, SubShader& subShader);
Pass* BuildGrabPass(const ParserGrabPass& parsed);
Program* BuildProgram(const ParserProgram& parsed, ShaderErrors& errors, Pass& pass);
// The variant is marked unusable when the block declares what the device cannot take.
SubProgram* BuildSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors, Pass& pass);
void BuildShaderState(ShaderState& state, const ParserShaderState& parsed, SubShader& subShader, Pass& pass);
// One use of a property by a pass (built-in ids and -1 are not counted).
void RegisterPropertyUse(SubShader& subShader, Pass& pass, int id, uint32_t bytes);

}  // namespace ShaderLab
