#include "Runtime/Rendering/ImageFilters.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Blit.h"

namespace
{
bool s_InsideFilter = false;
RenderTexture* s_ChainSource = nullptr;
RenderTexture* s_ChainDestination = nullptr;

bool CanUseFilters()
{
    return gGraphicsCaps.hasRenderToTexture && gGraphicsCaps.npotRenderTargetSupport != kNPOTNone;
}

int ComponentIndexOf(MonoBehaviour* behaviour)
{
    Orvun::GameObject* gameObject = behaviour ? behaviour->GetGameObject() : nullptr;
    return gameObject ? gameObject->GetComponentIndex(behaviour) : -1;
}

RenderTexture* GetFilterTexture(bool depth, bool hdr, bool linear, int samples)
{
    RenderTexturePool* pool = GetRenderTexturePool();
    GfxDevice* device = CurrentGfxDevice();
    if (!pool || !device)
        return nullptr;
    const ScreenManager& screen = GetScreenManager();
    const int format = hdr ? device->GetDefaultHDRRTFormat() : device->GetDefaultRTFormat();
    const int readWrite = linear && !hdr ? RenderTexturePool::kReadWriteSRGB : RenderTexturePool::kReadWriteLinear;
    RenderTexture* texture = pool->GetTemporary(screen.GetWidth(), screen.GetHeight(), depth ? 2 : 0, format, 0,
                                                readWrite, samples);
    if (texture)
        texture->SetTexelHeightSign(true);
    return texture;
}

typedef PPtr<RenderTexture> TextureReference;

// One destroyed meanwhile has nothing to give back.
void Release(TextureReference& texture)
{
    if (RenderTexture* live = texture)
        if (RenderTexturePool* pool = GetRenderTexturePool())
            pool->ReleaseTemporary(live);
    texture = TextureReference();
}
}  // namespace

bool IsInsideImageFilter()
{
    return s_InsideFilter;
}

RenderTexture* GetImageFilterChainSource()
{
    return s_ChainSource;
}

RenderTexture* GetImageFilterChainDestination()
{
    return s_ChainDestination;
}

ImageFilters::~ImageFilters()
{
    if (m_DestroyedWhileRunning)
        *m_DestroyedWhileRunning = true;
    ReleaseTextures();
}

void ImageFilters::Add(const ImageFilter& filter)
{
    std::vector<ImageFilter>& list = filter.opaque ? m_Opaque : m_Final;
    const int index = ComponentIndexOf(filter.behaviour);
    // Walking from the end: after the last one whose component does not come later.
    size_t at = list.size();
    while (at > 0 && ComponentIndexOf(list[at - 1].behaviour) > index)
        --at;
    list.insert(list.begin() + at, filter);
}

void ImageFilters::Remove(const ImageFilter& filter)
{
    for (std::vector<ImageFilter>* list : {&m_Opaque, &m_Final})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const ImageFilter& f) {
                                       return f.behaviour == filter.behaviour && f.callback == filter.callback;
                                   }),
                    list->end());
}

void ImageFilters::Prepare(bool needsIntermediate, bool hdr, int samples)
{
    if (m_Opaque.empty() && m_Final.empty() && !needsIntermediate)
        return;
    if (!CanUseFilters())
    {
        static bool s_Reported = false;
        if (!s_Reported)
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        s_Reported = true;
        return;
    }
    const bool linear = GetActiveColorSpace() == 1;
    const bool opaqueToLDR =
        std::any_of(m_Opaque.begin(), m_Opaque.end(), [](const ImageFilter& f) { return f.transformsToLDR; });
    m_TextureA = GetFilterTexture(true, hdr, linear, samples);
    m_TextureB = GetFilterTexture(false, hdr && !opaqueToLDR, linear, samples);
}

bool ImageFilters::AllDrawOverImage() const
{
    const auto drawsOver = [](const ImageFilter& f) { return f.drawsOverImage; };
    return (!m_Opaque.empty() || !m_Final.empty()) && std::all_of(m_Opaque.begin(), m_Opaque.end(), drawsOver) &&
           std::all_of(m_Final.begin(), m_Final.end(), drawsOver);
}

RenderTexture* ImageFilters::GetSourceTexture(bool force, int mode) const
{
    if (!m_Opaque.empty() && (!m_Final.empty() || force) && (force || mode != 1))
        return m_TextureB;
    return m_TextureA;
}

bool ImageFilters::Run(RenderTexture* finalTarget, bool forceIntermediate, bool opaquePass, bool directToScreen,
                       bool hdr)
{
    if (!CanUseFilters())
        return true;
    m_ResultTarget = RenderTexture::GetActive();
    // The chain's textures by reference too, each resolved where it is used.
    TextureReference source;
    TextureReference passDestination;
    if (opaquePass)
    {
        source = m_TextureA;
        passDestination = (!m_Final.empty() && !directToScreen) || forceIntermediate ? m_TextureB
                                                                                     : TextureReference(finalTarget);
    }
    else
    {
        const bool fromA = m_Opaque.empty() || (m_Final.empty() && !forceIntermediate) ||
                           (directToScreen && !forceIntermediate);
        source = fromA ? m_TextureA : m_TextureB;
        passDestination = finalTarget;
    }
    bool chainHDR = hdr;
    const bool linear = GetActiveColorSpace() == 1;

    const bool savedInside = s_InsideFilter;
    RenderTexture* const savedSource = s_ChainSource;
    RenderTexture* const savedDestination = s_ChainDestination;
    s_InsideFilter = false;
    s_ChainSource = source;
    s_ChainDestination = passDestination;

    // The chain runs the filters listed when it began; one removed meanwhile passes the image on.
    const std::vector<ImageFilter>& listed = opaquePass ? m_Opaque : m_Final;
    const std::vector<ImageFilter> filters = listed;
    bool destroyed = false;
    bool* const outerDestroyed = m_DestroyedWhileRunning;
    m_DestroyedWhileRunning = &destroyed;
    std::vector<TextureReference> temporaries;
    TextureReference spare;
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const ImageFilter& filter = filters[i];
        TextureReference destination = passDestination;
        if (i + 1 < filters.size())
        {
            destination = spare;
            if (filter.transformsToLDR && chainHDR)
            {
                const TextureReference ldr = GetFilterTexture(false, false, linear, 1);
                if (spare.GetInstanceID() != 0)
                {
                    if (spare == m_TextureA)
                        m_TextureA = ldr;
                    else if (spare == m_TextureB)
                        m_TextureB = ldr;
                    temporaries.erase(std::remove(temporaries.begin(), temporaries.end(), spare), temporaries.end());
                    Release(spare);
                }
                destination = ldr;
                chainHDR = false;
            }
            if (!destination)
                destination = GetFilterTexture(false, chainHDR, linear, 1);
            if (destination.GetInstanceID() != 0 && destination != m_TextureA && destination != m_TextureB &&
                std::find(temporaries.begin(), temporaries.end(), destination) == temporaries.end())
                temporaries.push_back(destination);
        }
        s_ChainDestination = destination;
        const bool stillListed = std::any_of(listed.begin(), listed.end(), [&filter](const ImageFilter& f) {
            return f.behaviour == filter.behaviour && f.callback == filter.callback;
        });
        if (stillListed)
        {
            // Straight to the screen, the first filter's destination shows its source already (the
            // source is a copy of it); anywhere else a filter that draws over the image gets it first.
            if (filter.drawsOverImage && !(directToScreen && i == 0 && destination == passDestination))
                BlitCopy(source, destination);
            s_InsideFilter = true;
            filter.callback(filter.behaviour, source, destination);
            s_InsideFilter = false;
        }
        else
            BlitCopy(source, destination);
        if (destroyed)
        {
            for (TextureReference& temporary : temporaries)
                Release(temporary);
            s_InsideFilter = savedInside;
            s_ChainSource = savedSource;
            s_ChainDestination = savedDestination;
            if (outerDestroyed)
                *outerDestroyed = true;
            return false;
        }
        if (filter.transformsToLDR && hdr && !chainHDR && source.GetInstanceID() != 0 && source != m_TextureA &&
            source != m_TextureB)
        {
            temporaries.erase(std::remove(temporaries.begin(), temporaries.end(), source), temporaries.end());
            Release(source);
            spare = TextureReference();
        }
        else
        {
            if (RenderTexture* live = source)
                live->SetTexelHeightSign(true);
            spare = source;
        }
        source = destination;
        s_ChainSource = source;
    }

    if (!opaquePass && forceIntermediate && filters.empty())
    {
        BlitCopy(source, finalTarget);
        m_ResultTarget = finalTarget;
    }
    else if (!filters.empty())
    {
        m_ResultTarget = passDestination;
    }
    for (TextureReference& temporary : temporaries)
        Release(temporary);
    if (!opaquePass)
    {
        if (m_ResultTarget == m_TextureB)
            m_ResultTarget = TextureReference();
        ReleaseTextures();
    }
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetSRGBWrite(false);
    s_InsideFilter = savedInside;
    s_ChainSource = savedSource;
    s_ChainDestination = savedDestination;
    m_DestroyedWhileRunning = outerDestroyed;
    return true;
}

void ImageFilters::ReleaseTextures()
{
    Release(m_TextureA);
    Release(m_TextureB);
}
