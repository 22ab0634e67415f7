#pragma once
// Copying or processing a texture with a material into a render texture or the screen: a quad over
// the whole target drawn with each pass asked for. The copy material is made on first use from
// "Hidden/BlitCopy".

struct Vector2f;
class RenderTexture;
class Texture;
namespace Orvun
{
class Material;
}

// pass -1 draws every pass in order; setTarget makes the destination (null: the screen) active.
void Blit(Texture* source, RenderTexture* destination, Orvun::Material* material, int pass, bool setTarget);
// The material's passes with tapCount texture coordinates per corner, each offset by its offset in
// source texels; "_BlurOffsets" holds the first offset.
void BlitMultiTap(Texture* source, RenderTexture* destination, Orvun::Material* material, int tapCount,
                  const Vector2f* offsets);
void BlitCopy(Texture* source, RenderTexture* destination);
// The copy material, null (with an error) when its shader is missing.
Orvun::Material* GetBlitCopyMaterial();
