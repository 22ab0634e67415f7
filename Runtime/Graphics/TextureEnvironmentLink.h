#pragma once
// What a texture needs of the shader texture environments that show it: each keeps a
// back-pointer (texture, index in the texture's list) and takes the texture's mip bias and UV
// scale. The shader runtime, above this module, implements it.

class Texture;

class TextureEnvironmentLink
{
public:
    // Null and -1 clear the back-pointer.
    virtual void SetTextureBackPointer(Texture* texture, int index) = 0;
    virtual void SetMipBias(float bias) = 0;
    virtual void SetUVScale(float x, float y) = 0;

protected:
    ~TextureEnvironmentLink() = default;
};
