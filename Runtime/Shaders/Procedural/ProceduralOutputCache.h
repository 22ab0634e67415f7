#pragma once
// The on-disk form of generated outputs: one "%u.cache" file per output in a folder named from the
// material's hash.

#include <cstdint>
#include <string>

#include "Kits/Substance/SubstanceKit.h"
#include "Runtime/Graphics/TextureFormat.h"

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
