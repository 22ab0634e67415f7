#pragma once
// Draws a texture into a pixel rectangle, plain or as a nine-slice whose borders keep their size,
// through the device's dynamic vertex buffer. The GUI draws every textured box through it, and so
// do the screen-space GUI textures. Main thread only.

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Rectf.h"

class Texture;
class Shader;
namespace Orvun
{
class Material;
}
namespace ShaderLab
{
class PropertySheet;
}

// One vertex as written into the buffer: position, colour, uv.
struct GUITextureVertex
{
    float x, y, z;
    ColorRGBABytes color;
    float u, v;
};
static_assert(sizeof(GUITextureVertex) == 24, "position, colour and one uv");

// What a draw wrote: 4 vertices and 6 indices plain, 16 and 54 as a nine-slice; 0 when refused.
struct GUITextureGeometry
{
    GUITextureVertex vertices[16];
    uint16_t indices[54];
    int vertexCount = 0;
    int indexCount = 0;
};

// rect in GUI space (y down); source: the part of the texture, in uv; material none: the shared
// GUI-texture material. A texture without pixels (width or height 0) is not drawn.
void DrawGUITexture(const Rectf& rect, Texture* texture, const Rectf& source, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBABytes color, Orvun::Material* material);
void DrawGUITexture(const Rectf& rect, Texture* texture, ColorRGBABytes color, Orvun::Material* material);
void DrawGUITexture(const Rectf& rect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBABytes color, Orvun::Material* material);
// The geometry the full form writes; false (nothing) for the refused cases.
bool BuildGUITextureGeometry(const Rectf& rect, const Texture& texture, const Rectf& source, int leftBorder,
                             int rightBorder, int topBorder, int bottomBorder, ColorRGBABytes color,
                             GUITextureGeometry& out);
// Rows from the bottom edge (y up, pixel space): the nine-slice of a screen-space GUI texture.
bool BuildGUITextureNineSliceUp(const Rectf& rect, const Texture& texture, int leftBorder, int rightBorder,
                                int topBorder, int bottomBorder, ColorRGBABytes color, GUITextureGeometry& out);
// Writes the geometry into the dynamic buffer and draws it with every pass of the material.
void DrawGUITextureGeometry(const GUITextureGeometry& geometry, Orvun::Material& material);
// The same with every pass of the shader's active subshader set with the sheet (a GUI texture's own).
void DrawGUITextureGeometry(const GUITextureGeometry& geometry, Shader& shader, const ShaderLab::PropertySheet& sheet);
// A sheet of the GUI-texture shader showing the texture as "_MainTex" at its GUI scale, offset
// (0, 0); the caller owns its reference. Null without the built-in shader.
ShaderLab::PropertySheet* MakeGUITextureSheet(Texture& texture);
// The part of the device texture the image fills, times the texture's own uv scale: (1, 1) for
// power-of-two sides or where the device takes other sizes.
void CalculateGUITextureScale(const Texture& texture, float& scaleX, float& scaleY);

// "Internal-GUITexture.shader" and its material (hide flags 13), made on first need; null without
// the built-in shader.
Orvun::Material* GetGUITextureMaterial();
Shader* GetGUITextureShader();
void CleanupGUITextureMaterial();
