#include "Runtime/Rendering/ShadowMaps.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/ShadowCulling.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

namespace
{
// Sizes are worked in 64 bits from floats clamped here, so that a damaged viewport or rectangle
// can neither overflow nor reach an undefined float conversion.
int64_t ToTexels(float value)
{
    constexpr float kLargest = 1073741824.0f;
    if (!(value > 0.0f))
        return 0;
    return int64_t(std::min(value, kLargest));
}

int64_t NextPowerOfTwo(int64_t n)
{
    if (n <= 1)
        return n < 1 ? 0 : 1;
    n -= 1;
    for (int shift = 1; shift < 64; shift <<= 1)
        n |= n >> shift;
    return n + 1;
}

int Limited(int64_t side, int minimum, int64_t limit)
{
    if (side < minimum)
        return minimum;
    return int(std::min(side, limit));
}

struct ShadowKeywords
{
    ShaderKeyword off = CreateShaderKeyword("SHADOWS_OFF");
    ShaderKeyword depth = CreateShaderKeyword("SHADOWS_DEPTH");
    ShaderKeyword screen = CreateShaderKeyword("SHADOWS_SCREEN");
    ShaderKeyword cube = CreateShaderKeyword("SHADOWS_CUBE");
    ShaderKeyword soft = CreateShaderKeyword("SHADOWS_SOFT");
    ShaderKeyword splitSpheres = CreateShaderKeyword("SHADOWS_SPLIT_SPHERES");
    ShaderKeyword native = CreateShaderKeyword("SHADOWS_NATIVE");
};

// Built-in names keep fixed indices, so looking them up once holds across registry cleanups.
const ShadowKeywords& Keywords()
{
    static const ShadowKeywords keywords;
    return keywords;
}

void Switch(ShaderKeywordSet& keywords, ShaderKeyword keyword, bool on)
{
    if (on)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
}
} // namespace

int CalculateShadowMapSize(const ShadowMapSizeInput& input)
{
    const int shift = std::clamp(input.resolutionShift, 0, 3);
    const bool largeMemory = input.videoMemoryMB >= 480.0f;
    const int64_t coverage = std::max(ToTexels(input.rectWidth * input.viewportWidth),
                                      ToTexels(input.rectHeight * input.viewportHeight));
    switch (input.lightType)
    {
    case kLightSpot:
        return Limited(NextPowerOfTwo(ToTexels(2.0f * float(coverage))) >> shift, 16,
                       std::min<int64_t>(largeMemory ? 2048 : 1024, input.maxRenderTextureSize));
    case kLightDirectional:
    {
        const int64_t screen = std::max(ToTexels(input.viewportWidth), ToTexels(input.viewportHeight));
        return Limited(NextPowerOfTwo(ToTexels(float(screen) * 3.8f)) >> shift, 32,
                       std::min<int64_t>(largeMemory ? 4096 : 2048, input.maxRenderTextureSize));
    }
    case kLightPoint:
        return Limited(NextPowerOfTwo(coverage) >> shift, 16,
                       std::min<int64_t>(largeMemory ? 1024 : 512, input.maxCubeMapSize));
    default:
        return 128;
    }
}

bool FitShadowMapToBudget(int& width, int& height, int64_t budgetKB,
                          const std::function<int64_t(int width, int height)>& estimateKB)
{
    while (width > 0 && height > 0 && estimateKB(width, height) >= budgetKB)
    {
        const bool last = width < 10 || height < 10;
        width /= 2;
        height /= 2;
        if (last)
            break;
    }
    return width >= 5 && height >= 5;
}

int64_t ShadowMapBudgetKB(float videoMemoryMB, int64_t usedBytes)
{
    const int64_t memoryKB = ToTexels(videoMemoryMB * 1024.0f);
    return int64_t(0.3 * double(memoryKB - usedBytes / 1024));
}

void SetShadowKeywords(int lightType, int shadowType, bool screen, bool soft)
{
    ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
    const ShadowKeywords& k = Keywords();
    keywords.Disable(k.off);
    keywords.Disable(k.native);
    Switch(keywords, k.soft, shadowType == 2 && soft);
    Switch(keywords, k.splitSpheres, shadowType != 0 && lightType == kLightDirectional &&
                                         GetShadowProjection() == kShadowProjectionStableFit);
    // The OpenGL ES 2.0 device never collects shadows in screen space and samples spot maps natively
    // wherever it has native shadow maps at all.
    const bool native = gGraphicsCaps.nativeShadowMap;
    Switch(keywords, k.screen, screen);
    Switch(keywords, k.cube, !screen && lightType == kLightPoint);
    Switch(keywords, k.depth, !screen && lightType != kLightPoint);
    Switch(keywords, k.native, native && (screen || lightType != kLightPoint));
}

void SetNoShadowKeywords()
{
    ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
    const ShadowKeywords& k = Keywords();
    keywords.Enable(k.off);
    for (ShaderKeyword keyword : {k.depth, k.screen, k.cube, k.soft, k.splitSpheres, k.native})
        keywords.Disable(keyword);
}

bool CalculateShadowFade(const Camera& camera, float strength, Vector4f& outLightShadowData,
                         Vector4f& outFadeCenterAndType)
{
    const float distance = GetCameraShadowDistance(camera);
    Vector3f center = camera.GetPosition();
    float radius = distance;
    const bool stable = CalculateShadowSphere(camera, center, radius);
    outLightShadowData.x = 1.0f - strength;
    if (radius > 0.0f)
    {
        outLightShadowData.y = camera.GetFar() / distance;
        const float start = radius - 0.2f * distance;
        outLightShadowData.z = 1.0f / (radius - start);
        outLightShadowData.w = -start * outLightShadowData.z;
    }
    else
    {
        outLightShadowData.y = kInfinity;
        outLightShadowData.z = 0.0f;
        outLightShadowData.w = 1.0f;
    }
    outFadeCenterAndType = Vector4f(center.x, center.y, center.z, stable ? 1.0f : 0.0f);
    return stable;
}
