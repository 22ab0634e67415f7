#pragma once
// The cubic ease the tree renderers fade billboards in and tilt them by: 3u^2 - 2u^3 of u in [0, 1].

inline float Smoothstep(float u)
{
    return 3 * u * u - 2 * u * u * u;
}
