#pragma once
// Texture sampling for a frame rendered at a multiple of its size: every live texture with mip maps
// samples a level finer (its bias lowered by 1 + log2 of the multiple) and anisotropic filtering is
// at its most, so the large picture keeps its detail; the restore puts back each texture's own bias
// and the limits. Main thread only.

// Saves the current biases and limits; textures made before the restore keep their own bias.
void SharpenTexturesForSuperSize(int superSize);
void RestoreTexturesAfterSuperSize();
