#pragma once
// The fixed-function render state a generated GLSL program stands for. The device fills one
// record per draw of a pass without programs; equal records share one generated program.

#include <cstdint>

constexpr int kMaxFixedFunctionTextureUnits = 8;
constexpr int kMaxFixedFunctionLights = 4;

// Light types in the packed light type word, 4 bits per light.
enum FixedFunctionLightType
{
    kFFLightSpot = 0,
    kFFLightDirectional = 1,
    kFFLightPoint = 2,
};

struct FixedFunctionStateGLES20
{
    FixedFunctionStateGLES20();

    // Packed texture combiners (see TextureCombiner.h).
    uint32_t colorCombiners[kMaxFixedFunctionTextureUnits];
    uint32_t alphaCombiners[kMaxFixedFunctionTextureUnits];
    bool cubeTexture[kMaxFixedFunctionTextureUnits];
    // TexGenMode: 2 object linear with projection, 4 cube reflection; other modes read the unit's
    // texture coordinate attribute.
    int texGenModes[kMaxFixedFunctionTextureUnits];
    int textureUnitCount;
    uint32_t lightTypes; // 4 bits per light, in light order
    // Two bits per unit u: bit 2u the unit uses its texture matrix, bit 2u+1 it divides by w.
    uint32_t textureMatrixBits;
    uint8_t lightCount;
    uint8_t fogMode; // 0 none, 1 linear, 2 exponential, 3 exponential squared
    uint8_t alphaTestFunction; // CompareFunction; 0, 1 never... 8 always
    bool lightingEnabled;
    bool specularEnabled;
    bool onlyDirectionalLights;
    bool pointSize;
    bool useUniformInsteadOfVertexColor;
    bool colorMaterialAmbientAndDiffuse;
    bool colorMaterialEmission;

    int GetLightType(int light) const { return int((lightTypes >> (light * 4)) & 15u); }
    void SetLightType(int light, int type);
    bool UsesTextureMatrix(int unit) const { return (textureMatrixBits >> (unit * 2)) & 1u; }
    bool IsProjected(int unit) const { return (textureMatrixBits >> (unit * 2 + 1)) & 1u; }
    void SetTextureMatrixBits(int unit, bool usesMatrix, bool projected);
    // The lights the vertex shader adds, at most four.
    int GetActiveLightCount() const;
};

// Orderings of the three generated-program caches: each compares only what its text depends on.
struct FixedFunctionVertexKeyLess
{
    bool operator()(const FixedFunctionStateGLES20& a, const FixedFunctionStateGLES20& b) const;
};
struct FixedFunctionFragmentKeyLess
{
    bool operator()(const FixedFunctionStateGLES20& a, const FixedFunctionStateGLES20& b) const;
};
struct FixedFunctionProgramKeyLess
{
    bool operator()(const FixedFunctionStateGLES20& a, const FixedFunctionStateGLES20& b) const;
};
