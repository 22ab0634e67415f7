#pragma once
// Two-dimensional gradient noise: the improved noise of the 2002 reference algorithm evaluated in the
// plane z = 0, mirrored about both axes. 0 at every integer lattice point; pure, any thread.

float PerlinNoise2D(float x, float y);
