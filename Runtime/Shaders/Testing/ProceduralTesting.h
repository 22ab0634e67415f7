#pragma once
// Procedural materials outside a test fixture (fuzz targets, benchmarks): the object model with the
// graphics and shader classes on a device of the caller's, the procedural system started, and the
// pieces a material is made of: its package, its outputs and its stored inputs.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"

class GfxDevice;

// Once per process; the device stays the caller's.
void StartProceduralEngine(GfxDevice& device);

SubstanceArchive* NewSubstanceArchive(const std::string& package);
// A raw (Format 1) output of the package output.
ProceduralTexture* NewProceduralOutput(uint32_t packageOutputID);
// A material of the prototype with the textures as its outputs; its lists are not built yet.
ProceduralMaterial* NewProceduralMaterial(const std::string& prototype, SubstanceArchive* archive,
                                          const std::vector<ProceduralTexture*>& outputs,
                                          std::vector<SubstanceInput> inputs);
SubstanceInput MakeSubstanceInput(const std::string& name, int internalType, uint32_t index, uint32_t identifier,
                                  std::set<uint32_t> altered, const std::vector<float>& value = {});
