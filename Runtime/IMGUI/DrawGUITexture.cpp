/*
 * Draws textured GUI rectangles, either as one quad or as a nine-slice whose borders keep their
 * size. A builder fills a GUITextureGeometry on the CPU, with positions snapped to whole units,
 * and the geometry is then copied into the device's dynamic buffer for each pass that gets set.
 * The passes come from a material or from a shader with a property sheet. The built-in shader and
 * material are made on first use and remembered by instance ID. Texture scale is corrected where
 * the device stores an image in a larger surface.
 */
#include "Runtime/IMGUI/DrawGUITexture.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"

namespace
{
constexpr int kGUIHideFlags = 13;
// The vertices are copied into the buffer as raw bytes, so GUITextureVertex must hold exactly
// these channels in the layout the buffer uses for them.
constexpr uint32_t kGUIVertexChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Instance IDs and not pointers: once the object is destroyed the lookup finds nothing and the
// getter makes or loads it again. 0 means none yet.
int s_GUITextureMaterial = 0;
int s_GUITextureShader = 0;

// Rounds halves upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2. std::round would
// give -3 there, so spacing would change across zero.
float Snap(float value)
{
    return std::floor(value + 0.5f);
}

// The first test keeps out 0, which would pass the bit test. 8 & 7 is 0, so 8 passes; 12 & 11 is
// 8, so 12 does not.
bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Four rows by four columns, row 0 first; quads n = 4 × row + column.
void WriteNineSlice(const float xs[4], const float ys[4], const float us[4], const float vs[4],
                    ColorRGBABytes color, GUITextureGeometry& out)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.vertices[row * 4 + column] = GUITextureVertex{xs[column], ys[row], 0.0f, color, us[column], vs[row]};
    int index = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            // The vertex at the quad's lower row and left column. For row 1, column 2 it is 6, and
            // the triangles are 6, 10, 7 and 7, 10, 11.
            const uint16_t n = uint16_t(4 * row + column);
            const uint16_t quad[6] = {n, uint16_t(n + 4), uint16_t(n + 1), uint16_t(n + 1), uint16_t(n + 4),
                                      uint16_t(n + 5)};
            for (uint16_t i : quad)
                out.indices[index++] = i;
        }
    // 4 × 4 vertices, and 9 quads of 6 indices. The arrays in GUITextureGeometry must hold at
    // least this many.
    out.vertexCount = 16;
    out.indexCount = 54;
}

bool HasPixels(const Texture& texture)
{
    // A texture without pixels would give infinite uv borders.
    return texture.ImageWidth() > 0 && texture.ImageHeight() > 0;
}
}  // namespace

Shader* GetGUITextureShader()
{
    if (Shader* shader = dynamic_cast<Shader*>(Object::IDToPointer(s_GUITextureShader)))
        return shader;
    Shader* shader = static_cast<Shader*>(
        GetBuiltinResourceManager().GetResource(ClassID::Shader, "Internal-GUITexture.shader"));
    // A failed load leaves 0, so the next call tries again.
    s_GUITextureShader = shader ? shader->GetInstanceID() : 0;
    return shader;
}

Orvun::Material* GetGUITextureMaterial()
{
    if (Orvun::Material* material = dynamic_cast<Orvun::Material*>(Object::IDToPointer(s_GUITextureMaterial)))
        return material;
    Shader* shader = GetGUITextureShader();
    // The built-in resources' manager says once that it is missing; GUI textures are not drawn.
    if (!shader)
        return nullptr;
    Orvun::Material* material = Orvun::Material::CreateWithShader(shader, kGUIHideFlags);
    s_GUITextureMaterial = material ? material->GetInstanceID() : 0;
    return material;
}

// Forgets the IDs without destroying the objects; the next request looks them up or makes them
// anew.
void CleanupGUITextureMaterial()
{
    s_GUITextureMaterial = s_GUITextureShader = 0;
}

// Starts from the texture's own UV scale and, where a 2D image was placed in a larger device
// surface, narrows it to the part the image fills. An image of 100 × 60 on a surface of 128 × 64
// gets factors of 0.78125 and 0.9375.
void CalculateGUITextureScale(const Texture& texture, float& scaleX, float& scaleY)
{
    texture.GetUVScale(scaleX, scaleY);
    const int width = texture.ImageWidth(), height = texture.ImageHeight();
    const bool mipMapped = texture.HasMipMap();
    // Restricted support accepts sizes that are not powers of two as long as the texture has no
    // mipmaps.
    const bool allowed = gGraphicsCaps.npotSupport == kNPOTFull ||
                         (gGraphicsCaps.npotSupport == kNPOTRestricted && !mipMapped);
    if (texture.GetTextureDimension() != kTexDim2D || (IsPowerOfTwo(width) && IsPowerOfTwo(height)) || allowed)
        return;
    int skip = mipMapped ? Texture::GetMasterTextureLimit() : 0;
    // Shifting a 32-bit int by a negative count or by more than 31 is undefined, so the limit is
    // clamped first.
    skip = skip < 0 ? 0 : (skip > 31 ? 31 : skip);
    const int deviceWidth = texture.DeviceWidth() >> skip, deviceHeight = texture.DeviceHeight() >> skip;
    // Both sizes are shifted before dividing because odd sizes lose a bit: with one level skipped,
    // 101 on 128 gives 50 / 64 and not 101 / 128. A device size shifted down to 0 leaves the scale
    // alone instead of dividing by zero.
    scaleX *= deviceWidth < 1 ? 1.0f : float(width >> skip) / float(deviceWidth);
    scaleY *= deviceHeight < 1 ? 1.0f : float(height >> skip) / float(deviceHeight);
}

// Builds for a space where y grows downwards: the lower edge, y + height, takes the source's
// lowest v. Source is in UV units, borders are in pixels. False leaves the counts at 0, which the
// drawing code treats as nothing to draw.
bool BuildGUITextureGeometry(const Rectf& rect, const Texture& texture, const Rectf& source, int leftBorder,
                             int rightBorder, int topBorder, int bottomBorder, ColorRGBABytes color,
                             GUITextureGeometry& out)
{
    out.vertexCount = out.indexCount = 0;
    if (!HasPixels(texture))
        return false;
    // Edges are snapped, not the width, so two rectangles that share an edge value still meet. An
    // x of 0.4 with a width of 10.2 gives edges 0 and 11.
    const float x0 = Snap(rect.x), x3 = Snap(rect.x + rect.width);
    const float bottom = Snap(rect.y + rect.height), top = Snap(rect.y);
    const float tw = float(texture.ImageWidth()), th = float(texture.ImageHeight());
    if (leftBorder == 0 && rightBorder == 0 && topBorder == 0 && bottomBorder == 0)
    {
        const float u0 = source.x, u1 = source.x + source.width, v0 = source.y, v1 = source.y + source.height;
        out.vertices[0] = GUITextureVertex{x0, bottom, 0.0f, color, u0, v0};
        out.vertices[1] = GUITextureVertex{x3, bottom, 0.0f, color, u1, v0};
        out.vertices[2] = GUITextureVertex{x0, top, 0.0f, color, u0, v1};
        out.vertices[3] = GUITextureVertex{x3, top, 0.0f, color, u1, v1};
        // Lower left, upper left, lower right, then the other half: the same corner order as the
        // nine-slice, so both wind the same way.
        const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
        std::memcpy(out.indices, indices, sizeof(indices));
        out.vertexCount = 4;
        out.indexCount = 6;
        return true;
    }
    // A border of n covers n units on screen and n texels in the image, so corners are not
    // stretched. For x 10, width 100, borders of 8 and a 32-pixel image with the full source, xs
    // are 10, 18, 102, 110 and us are 0, 0.25, 0.75, 1.
    const float xs[4] = {x0, x0 + leftBorder, x3 - rightBorder, x3};
    const float ys[4] = {bottom, bottom - bottomBorder, top + topBorder, top};
    const float us[4] = {source.x, source.x + leftBorder / tw, source.x + source.width - rightBorder / tw,
                         source.x + source.width};
    const float vs[4] = {source.y, source.y + bottomBorder / th, source.y + source.height - topBorder / th,
                         source.y + source.height};
    WriteNineSlice(xs, ys, us, vs, color, out);
    return true;
}

// The counterpart for a space where y grows upwards, so row 0 sits at the rectangle's y. It uses
// the whole image and has no single-quad case: zero borders still give 16 vertices, with the outer
// quads having no area.
bool BuildGUITextureNineSliceUp(const Rectf& rect, const Texture& texture, int leftBorder, int rightBorder,
                                int topBorder, int bottomBorder, ColorRGBABytes color, GUITextureGeometry& out)
{
    out.vertexCount = out.indexCount = 0;
    if (!HasPixels(texture))
        return false;
    const float x0 = Snap(rect.x), x3 = Snap(rect.x + rect.width);
    const float y0 = Snap(rect.y), y3 = Snap(rect.y + rect.height);
    const float tw = float(texture.ImageWidth()), th = float(texture.ImageHeight());
    const float xs[4] = {x0, x0 + leftBorder, x3 - rightBorder, x3};
    const float ys[4] = {y0, y0 + bottomBorder, y3 - topBorder, y3};
    const float us[4] = {0.0f, leftBorder / tw, 1.0f - rightBorder / tw, 1.0f};
    const float vs[4] = {0.0f, bottomBorder / th, 1.0f - topBorder / th, 1.0f};
    WriteNineSlice(xs, ys, us, vs, color, out);
    return true;
}

namespace
{
// Writes the geometry into the dynamic buffer once for each pass the function sets.
template <class SetPass>
void DrawGeometryPasses(const GUITextureGeometry& geometry, int passCount, SetPass setPass)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device || geometry.vertexCount == 0)
        return;
    for (int pass = 0; pass < passCount; ++pass)
    {
        // The pass is set before buffer space is taken, as it also gives the channel bindings for
        // the draw. A null result skips that pass and goes on to the next.
        const VertexChannelBindings* channels = setPass(pass);
        if (!channels)
            continue;
        DynamicVBO& buffer = device->GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        // Without buffer space the whole draw ends, including the remaining passes.
        if (!buffer.GetChunk(kGUIVertexChannels, geometry.vertexCount, geometry.indexCount, kDrawIndexedTriangles,
                             &vertices, &indices))
            return;
        std::memcpy(vertices, geometry.vertices, geometry.vertexCount * sizeof(GUITextureVertex));
        std::memcpy(indices, geometry.indices, geometry.indexCount * sizeof(uint16_t));
        // The chunk must be released before it is drawn, and nothing may be written through the
        // two pointers after this.
        buffer.ReleaseChunk(geometry.vertexCount, geometry.indexCount);
        buffer.DrawChunk(*channels);
    }
}
}  // namespace

void DrawGUITextureGeometry(const GUITextureGeometry& geometry, Orvun::Material& material)
{
    Shader* shader = material.GetShader();
    if (!shader)
        return;
    // A shader let go of its parsed form has no passes to count until it is parsed again.
    shader->EnsureParsed();
    const int subShader = shader->GetActiveSubShaderIndex();
    DrawGeometryPasses(geometry, material.GetPassCount(),
                       [&](int pass) { return material.SetPass(pass, subShader); });
}

// Draws without a material: the property values come from the sheet. The runtime shader is fetched
// after parsing, and the count is tested first because the active subshader is asked for its
// passes below.
void DrawGUITextureGeometry(const GUITextureGeometry& geometry, Shader& shader, const ShaderLab::PropertySheet& sheet)
{
    shader.EnsureParsed();
    const ShaderLab::RuntimeShader* runtime = shader.GetRuntimeShader();
    if (!runtime || runtime->GetSubShaderCount() == 0)
        return;
    const int subShader = shader.GetActiveSubShaderIndex();
    DrawGeometryPasses(geometry, runtime->GetActiveSubShader().GetPassCount(),
                       [&](int pass) { return shader.ApplyPass(subShader, pass, 0, &sheet); });
}

// Prepares a sheet for the drawing call above, or null when the built-in shader is missing. The
// scale is worked out once, at this point, from the texture's present sizes.
ShaderLab::PropertySheet* MakeGUITextureSheet(Texture& texture)
{
    Shader* shader = GetGUITextureShader();
    if (!shader)
        return nullptr;
    // The sheet starts from the parsed shader's defaults.
    shader->EnsureParsed();
    ShaderLab::PropertySheet* sheet = shader->CreatePropertySheet();
    float scaleX = 1.0f, scaleY = 1.0f;
    CalculateGUITextureScale(texture, scaleX, scaleY);
    // Interned here: the name registry starts again with the shader runtime, with new IDs.
    sheet->SetTextureWithScaleAndOffset(FastPropertyName("_MainTex").index, &texture, scaleX, scaleY, 0.0f, 0.0f);
    return sheet;
}

void DrawGUITexture(const Rectf& rect, Texture* texture, const Rectf& source, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBABytes color, Orvun::Material* material)
{
    if (!texture)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (!material)
        material = GetGUITextureMaterial();
    // Geometry is built before the material is touched, so a texture without pixels or a missing
    // material changes nothing.
    GUITextureGeometry geometry;
    if (!material || !BuildGUITextureGeometry(rect, *texture, source, leftBorder, rightBorder, topBorder,
                                              bottomBorder, color, geometry))
        return;
    // Interned here: the name registry starts again with the shader runtime, with new IDs.
    const FastPropertyName kMainTex("_MainTex");
    // Written into the material itself and not restored, so a material passed in by the caller
    // keeps this texture, scale and offset after the draw.
    material->SetTexture(kMainTex, texture);
    float scaleX = 1.0f, scaleY = 1.0f;
    CalculateGUITextureScale(*texture, scaleX, scaleY);
    material->SetTextureScale(kMainTex, Vector2f(scaleX, scaleY));
    material->SetTextureOffset(kMainTex, Vector2f(0.0f, 0.0f));
    DrawGUITextureGeometry(geometry, *material);
}

// The full image without borders, which takes the path of four vertices.
void DrawGUITexture(const Rectf& rect, Texture* texture, ColorRGBABytes color, Orvun::Material* material)
{
    DrawGUITexture(rect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0, color, material);
}

void DrawGUITexture(const Rectf& rect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBABytes color, Orvun::Material* material)
{
    DrawGUITexture(rect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), leftBorder, rightBorder, topBorder, bottomBorder,
                   color, material);
}
