/*
 * Creates a render texture object, resets it to its defaults so that the given size and formats
 * then overwrite them, and reports it loaded only once they are in place.
 */
#include "Runtime/Graphics/Testing/RenderTextureTesting.h"

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/ClassRegistry.h"

RenderTexture* NewRenderTexture(int width, int height, int colorFormat, int depthFormat)
{
    RenderTexture* texture = static_cast<RenderTexture*>(
        CreateObjectFromClassId(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetDefaults();
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->OnLoaded(4);
    return texture;
}
