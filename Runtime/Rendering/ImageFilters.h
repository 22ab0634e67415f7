#pragma once
// A camera's image filters: the script components whose OnRenderImage takes the rendered image in
// one render texture and writes the result into another, in two ordered lists (right after the
// opaque geometry, and after everything), with the intermediate textures the chain runs through.

#include <vector>

#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/PPtr.h"

class RenderTexture;

typedef ScriptImageFilter ImageFilter;

class ImageFilters
{
public:
    ImageFilters() = default;
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // Kept in the order of the components on their game object; one component's filters in the
    // order added.
    void Add(const ImageFilter& filter);
    // Every record of the component and callback, from both lists.
    void Remove(const ImageFilter& filter);
    void Prepare(bool needsIntermediate, bool hdr, int samples);
    // There are filters and every one of them only draws over the image: the camera may draw
    // straight to the screen and hand them a copy of it.
    bool AllDrawOverImage() const;
    // Runs the opaque or the final list from the intermediate textures into the final target
    // (null: the screen). The filters' scripts may change the lists, or destroy the camera and these
    // lists with it: then the answer is false and nothing of them was read afterwards.
    bool Run(RenderTexture* finalTarget, bool forceIntermediate, bool opaquePass, bool directToScreen, bool hdr);
    RenderTexture* GetSourceTexture(bool force, int mode) const;
    // Back to the pool.
    void ReleaseTextures();

    const std::vector<ImageFilter>& GetOpaqueFilters() const { return m_Opaque; }
    const std::vector<ImageFilter>& GetFinalFilters() const { return m_Final; }
    RenderTexture* GetTextureA() const { return m_TextureA; }
    RenderTexture* GetTextureB() const { return m_TextureB; }
    RenderTexture* GetResultTarget() const { return m_ResultTarget; }

private:
    std::vector<ImageFilter> m_Opaque;
    std::vector<ImageFilter> m_Final;
    // By reference: a filter's script may destroy the textures it is handed.
    PPtr<RenderTexture> m_TextureA;
    PPtr<RenderTexture> m_TextureB;
    PPtr<RenderTexture> m_ResultTarget;
    // Set while a chain runs, for the destructor to tell it.
    bool* m_DestroyedWhileRunning = nullptr;
};

// Inside a filter's OnRenderImage, the chain's current source and destination.
bool IsInsideImageFilter();
RenderTexture* GetImageFilterChainSource();
RenderTexture* GetImageFilterChainDestination();
