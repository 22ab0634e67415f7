#pragma once
// Render textures as scripts make them: described (no surfaces yet) with the given size and
// formats, loaded and listed, for tests and benchmarks.

class RenderTexture;

RenderTexture* NewRenderTexture(int width, int height, int colorFormat = 0, int depthFormat = 2);
