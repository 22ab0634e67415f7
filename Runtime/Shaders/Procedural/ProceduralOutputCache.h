#pragma once
// The on-disk form of generated outputs: one "%u.cache" file per output in an entry folder of the
// bundle cache in use, named from the material's hash, so that both share the cache's room.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Kits/Substance/SubstanceKit.h"
#include "Runtime/Graphics/TextureFormat.h"

class ProceduralMaterial;
class ProceduralTexture;

// The sixteen hash bytes printed as unsigned decimals without separators.
std::string OutputCacheFolderName(const uint8_t hash[16]);
std::string OutputCacheFileName(uint32_t packageOutputID);

// Bytes of the pixels of a record: its levels and one more, as uploads count them.
int OutputPixelsDataSize(const Substance::OutputPixels& record, TextureFormat format);

bool WriteCacheFile(const std::string& path, const Substance::OutputPixels& record, TextureFormat format);
// Reads a file written for an output of the given format; the pixels are allocated under the
// "Substance" label and belong to the caller. A file whose sizes disagree with each other or with
// its length is deleted and reads as missing.
bool ReadCacheFile(const std::string& path, TextureFormat format, Substance::OutputPixels& record);

// The material's entry folder in the bundle cache in use, made when missing; empty when it cannot be.
std::string GetOutputCacheFolder(const ProceduralMaterial& material);

// Worker, at the start of a computation of a material loaded through the cache: the outputs found
// in the cache go to the running request and their package output identifiers into read; damaged
// or missing files leave the folder's list. True, and the material generates normally from then
// on, when every output was read.
bool ReadCachedOutputs(ProceduralMaterial& material, std::set<uint32_t>& read);
// Worker, after the kit computed: the outputs not read from the cache are written and listed.
void WriteCachedOutputs(ProceduralMaterial& material,
                        const std::map<ProceduralTexture*, Substance::OutputPixels>& outputs,
                        const std::set<uint32_t>& read);
