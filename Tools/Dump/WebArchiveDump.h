#pragma once
// A web archive as readable text: its header, its levels and the directory of its files. The
// payload is decoded by the player's own file streams, so a damaged archive fails as it would in
// a download.

#include <cstdint>
#include <string>
#include <vector>

// Whether the bytes begin with a web archive's signature.
bool LooksLikeWebArchive(const std::vector<uint8_t>& bytes);

// Appends the text to out. False, with the reason appended, when the archive cannot be read.
bool DumpWebArchive(const std::vector<uint8_t>& bytes, std::string& out);
