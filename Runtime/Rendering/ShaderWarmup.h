#pragma once
// Draws a degenerate triangle with every pass, and every recorded keyword variant of its programs,
// of every loaded shader, so that the driver compiles them before the first frame needs them.

// Prints "Shader warmup: %i shaders %i combinations %.3fs"; nothing without a device or when the
// dynamic buffer has no room for the triangle.
void WarmupAllShaders();
