#pragma once
// Shadow map sizes within the video-memory budget, and the fade values receivers read.

#include <cstdint>
#include <functional>

#include "Runtime/Core/Math/Vector4f.h"

class Camera;

// What a light's map size depends on: its type, 3 minus its resolution index, its screen rectangle
// (0..1 of the viewport) and the device's limits.
struct ShadowMapSizeInput
{
    int lightType = 0;
    int resolutionShift = 0;
    float rectWidth = 0.0f;
    float rectHeight = 0.0f;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    float videoMemoryMB = 0.0f;
    int maxRenderTextureSize = 0;
    int maxCubeMapSize = 0;
};

// The side of a square map: the screen coverage to the next power of two, shifted by the
// resolution, at least 16 (32 directional) and at most the type's limit.
int CalculateShadowMapSize(const ShadowMapSizeInput& input);

// Halves width and height while the map's estimated size in KB is at least the budget, stopping
// after a halving from a side below 10; false (no map) when a side ends below 5.
bool FitShadowMapToBudget(int& width, int& height, int64_t budgetKB,
                          const std::function<int64_t(int width, int height)>& estimateKB);

// The budget in KB: 30 % of the video memory the device has not used yet.
int64_t ShadowMapBudgetKB(float videoMemoryMB, int64_t usedBytes);

// Selects the SHADOWS_* keywords for a light's receivers: screen for shadows collected in screen
// space, soft when soft shadows are usable this frame.
void SetShadowKeywords(int lightType, int shadowType, bool screen, bool soft);
// SHADOWS_OFF alone; every shadowed pass ends with it.
void SetNoShadowKeywords();

// Receiver fade for a camera and a light's shadow strength: outLightShadowData is (1 - strength,
// far / shadow distance, fade scale, fade offset), outFadeCenterAndType the fade centre and 1 for
// stable fit, 0 for close fit. Returns whether stable fit is used.
bool CalculateShadowFade(const Camera& camera, float strength, Vector4f& outLightShadowData,
                         Vector4f& outFadeCenterAndType);
