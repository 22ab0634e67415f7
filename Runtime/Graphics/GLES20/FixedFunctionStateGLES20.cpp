/*
 * Orders fixed-function state records so that sorted containers can find the program generated for
 * a state, and edits the packed light and texture matrix words inside a record. The comparators
 * each feed their own choice of fields through a KeyOrder, so records that differ only in fields a
 * comparator leaves out count as the same key there. A field that starts to affect generated text
 * has to be added to the matching comparators, or two different states would share one program.
 */
#include "Runtime/Graphics/GLES20/FixedFunctionStateGLES20.h"

#include <algorithm>

namespace
{
// Lexicographic comparison over the fields fed to it in order; the first difference decides.
class KeyOrder
{
public:
    template <class T>
    KeyOrder& operator()(T a, T b)
    {
        // Later calls change nothing once a difference is found, so the feeding order sets the
        // priority. For flags, false sorts before true.
        if (m_Order == 0 && a != b)
            m_Order = a < b ? -1 : 1;
        return *this;
    }
    bool IsLess() const { return m_Order < 0; }

private:
    int m_Order = 0;
};

void CompareVertexFieldsUpToFog(KeyOrder& order, const FixedFunctionStateGLES20& a, const FixedFunctionStateGLES20& b)
{
    order(a.lightingEnabled, b.lightingEnabled)(a.specularEnabled, b.specularEnabled);
    order(int(a.lightCount), int(b.lightCount))(a.onlyDirectionalLights, b.onlyDirectionalLights);
    order(a.lightTypes, b.lightTypes)(a.textureMatrixBits, b.textureMatrixBits);
    order(a.useUniformInsteadOfVertexColor, b.useUniformInsteadOfVertexColor);
    order(a.colorMaterialAmbientAndDiffuse, b.colorMaterialAmbientAndDiffuse);
    order(a.colorMaterialEmission, b.colorMaterialEmission);
    order(int(a.fogMode), int(b.fogMode));
}

// The unit counts compare equal before the units are compared, so both records hold that many.
void CompareUnits(KeyOrder& order, const FixedFunctionStateGLES20& a, const FixedFunctionStateGLES20& b,
                  bool combiners)
{
    order(a.textureUnitCount, b.textureUnitCount);
    // Clamping keeps the index inside the arrays: a count of 9 compares eight units, a negative
    // count none.
    const int units = std::clamp(a.textureUnitCount, 0, kMaxFixedFunctionTextureUnits);
    for (int unit = 0; unit < units; ++unit)
    {
        order(a.cubeTexture[unit], b.cubeTexture[unit])(a.texGenModes[unit], b.texGenModes[unit]);
        if (combiners)
            order(a.colorCombiners[unit], b.colorCombiners[unit])(a.alphaCombiners[unit], b.alphaCombiners[unit]);
    }
}
}

FixedFunctionStateGLES20::FixedFunctionStateGLES20()
    : textureUnitCount(0),
      lightTypes(0),
      textureMatrixBits(0),
      lightCount(0),
      fogMode(0),
      alphaTestFunction(0),
      lightingEnabled(false),
      specularEnabled(false),
      onlyDirectionalLights(false),
      pointSize(false),
      useUniformInsteadOfVertexColor(false),
      colorMaterialAmbientAndDiffuse(false),
      colorMaterialEmission(false)
{
    std::fill(colorCombiners, colorCombiners + kMaxFixedFunctionTextureUnits, 0u);
    std::fill(alphaCombiners, alphaCombiners + kMaxFixedFunctionTextureUnits, 0u);
    std::fill(cubeTexture, cubeTexture + kMaxFixedFunctionTextureUnits, false);
    std::fill(texGenModes, texGenModes + kMaxFixedFunctionTextureUnits, 0);
}

void FixedFunctionStateGLES20::SetLightType(int light, int type)
{
    // Light 2 with type 1 gives shift 8: bits 8 to 11 are cleared, then 0x100 is set. The light
    // must be 0 to 7, since the word holds eight fields and a wider shift is undefined.
    const uint32_t shift = uint32_t(light) * 4;
    lightTypes = (lightTypes & ~(15u << shift)) | ((uint32_t(type) & 15u) << shift);
}

void FixedFunctionStateGLES20::SetTextureMatrixBits(int unit, bool usesMatrix, bool projected)
{
    // Unit 3 with both flags gives shift 6 and sets 0xC0. Clearing the pair first lets a later
    // call turn a flag off.
    const uint32_t shift = uint32_t(unit) * 2;
    textureMatrixBits = (textureMatrixBits & ~(3u << shift)) | (uint32_t(usesMatrix) << shift) |
                        (uint32_t(projected) << (shift + 1));
}

int FixedFunctionStateGLES20::GetActiveLightCount() const
{
    return lightingEnabled ? std::min(int(lightCount), kMaxFixedFunctionLights) : 0;
}

bool FixedFunctionVertexKeyLess::operator()(const FixedFunctionStateGLES20& a, const FixedFunctionStateGLES20& b) const
{
    KeyOrder order;
    CompareVertexFieldsUpToFog(order, a, b);
    order(a.pointSize, b.pointSize);
    // Combiners stay out, so states that differ only in them find the same vertex shader.
    CompareUnits(order, a, b, false);
    return order.IsLess();
}

bool FixedFunctionFragmentKeyLess::operator()(const FixedFunctionStateGLES20& a,
                                             const FixedFunctionStateGLES20& b) const
{
    KeyOrder order;
    order(int(a.fogMode), int(b.fogMode));
    CompareUnits(order, a, b, true);
    order(int(a.alphaTestFunction), int(b.alphaTestFunction));
    return order.IsLess();
}

bool FixedFunctionProgramKeyLess::operator()(const FixedFunctionStateGLES20& a,
                                            const FixedFunctionStateGLES20& b) const
{
    KeyOrder order;
    CompareVertexFieldsUpToFog(order, a, b);
    CompareUnits(order, a, b, true);
    // With these the key covers the fields of both shader keys, so records equal here are equal in
    // the other two orderings as well.
    order(int(a.alphaTestFunction), int(b.alphaTestFunction))(a.pointSize, b.pointSize);
    return order.IsLess();
}
