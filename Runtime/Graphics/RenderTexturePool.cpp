/*
 * Lends out render textures and takes them back for reuse. GetTemporary first turns a request into
 * concrete formats, size and colour space, then asks TakeFree for an exact match and falls back to
 * MakeNew. An instance ID sits in the in-use set while lent and in the free list after
 * ReleaseTemporary, which stamps it with the frame counter. ReleaseUnused advances that counter
 * and destroys what has idled too long, so its call rate sets the unit of age.
 */
#include "Runtime/Graphics/RenderTexturePool.h"

#include <cmath>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/ClassRegistry.h"

namespace
{
constexpr size_t kNodeChunkSize = 32 * 1024;
// Pool textures are neither saved nor shown in the hierarchy.
constexpr int kPoolHideFlags = 4;

RenderTexturePool* s_Pool = nullptr;

// A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4. Zero would
// pass that test too, hence the check for a positive value.
bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Answers null when the object is gone or the ID belongs to an object of another class, so callers
// need one null check before using the texture.
RenderTexture* ResolveTexture(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object && object->IsDerivedFrom(RenderTexture::kClassID) ? static_cast<RenderTexture*>(object) : nullptr;
}

// The current camera's screen rectangle in whole pixels; false without a current camera.
bool CameraPixelSize(int& width, int& height)
{
    Rectf rect;
    GraphicsHooks& hooks = GetGraphicsHooks();
    if (!hooks.getCurrentCameraScreenRect || !hooks.getCurrentCameraScreenRect(rect))
        return false;
    // Rounds to the nearest pixel: 1279.6 becomes 1280, and 0.4 becomes 0, which GetTemporary then
    // refuses.
    width = int(std::floor(rect.width + 0.5f));
    height = int(std::floor(rect.height + 0.5f));
    return true;
}
}  // namespace

RenderTexturePool* GetRenderTexturePool()
{
    return s_Pool;
}

void RenderTexturePool::Create()
{
    // A second call keeps the existing pool and its textures.
    if (!s_Pool)
        s_Pool = ORVUN_NEW(kMemTexture, RenderTexturePool);
}

void RenderTexturePool::Destroy()
{
    ORVUN_DELETE(kMemTexture, s_Pool);
    // Cleared so that GetRenderTexturePool answers null from here on and a later Create makes a
    // new pool.
    s_Pool = nullptr;
}

// The containers draw their nodes from the two node pools, so the pools must stay declared before
// them in the class: members are constructed in declaration order and destroyed in reverse.
RenderTexturePool::RenderTexturePool()
    : m_FreeNodePool(sizeof(FreeNodeLayout), kNodeChunkSize, kMemPoolAlloc),
      m_InUseNodePool(sizeof(InUseNodeLayout), kNodeChunkSize, kMemPoolAlloc),
      m_Free(FixedBlockPoolAllocator<FreeEntry>(m_FreeNodePool)),
      m_InUse(std::less<int>(), FixedBlockPoolAllocator<int>(m_InUseNodePool))
{
}

// Frees only the bookkeeping. The textures themselves are destroyed by ReleaseAll, which has to
// run earlier if they should go with the pool.
RenderTexturePool::~RenderTexturePool()
{
    // The containers' nodes go back before the pools that hold them.
    m_Free.clear();
    m_InUse.clear();
}

RenderTexture* RenderTexturePool::GetTemporary(int width, int height, int depthFormat, int colorFormat,
                                               uint32_t flags, int readWrite, int antiAliasing)
{
    GfxDevice* device = CurrentGfxDevice();
    // The default formats are placeholders and must be resolved before the search, because
    // TakeFree compares them with the actual format of each texture.
    if (colorFormat == kRTFormatDefault)
        colorFormat = device ? device->GetDefaultRTFormat() : kRTFormatARGB32;
    else if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = device ? device->GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    const bool wantsSRGB =
        readWrite == kReadWriteSRGB || (readWrite == kReadWriteDefault && GetActiveColorSpace() == 1);
    const int defaultHDR = device ? device->GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    // As a texture stores it: in gamma space none is sRGB, and a request that asked would
    // otherwise match no texture given back and make a new one every time.
    const bool sRGB = wantsSRGB && colorFormat != defaultHDR && GetActiveColorSpace() == 1;
    const bool cube = (flags & kCube) != 0;
    const int dimension = cube ? kTexDimCube : kTexDim2D;
    // One missing dimension replaces both: a request of 0 x 256 gets the camera's full size, not a
    // height of 256. Cube requests never take the camera's size.
    if (width < 1 || height < 1)
    {
        // A camera of no size has nothing to give either: a texture of 0 pixels cannot be made.
        if (cube || !CameraPixelSize(width, height) || width < 1 || height < 1)
            return nullptr;
    }
    if (cube && (!IsPowerOfTwo(width) || width != height))
        return nullptr;
    // Leaves 1, 2, 4 and 8 samples.
    if (antiAliasing < 1 || antiAliasing > 8 || !IsPowerOfTwo(antiAliasing))
        return nullptr;
    RenderTexture* reused = TakeFree(width, height, depthFormat, colorFormat, dimension, sRGB, antiAliasing, flags);
    if (reused)
        return reused;
    return MakeNew(width, height, depthFormat, colorFormat, dimension, sRGB, antiAliasing, flags);
}

RenderTexture* RenderTexturePool::TakeFree(int width, int height, int depthFormat, int colorFormat, int dimension,
                                           bool sRGB, int antiAliasing, uint32_t flags)
{
    const bool depthOption = (flags & kDepthOption) != 0;
    for (auto entry = m_Free.begin(); entry != m_Free.end(); ++entry)
    {
        RenderTexture* texture = ResolveTexture(entry->instanceID);
        // Every property must be equal; a larger texture is not lent for a smaller request.
        // Entries whose texture is gone are passed over here and leave the list in ReleaseUnused
        // or ReleaseAll.
        if (!texture || texture->GetDepthFormat() != depthFormat || texture->GetColorFormat() != colorFormat ||
            texture->GetTextureDimension() != dimension || texture->GetSRGB() != sRGB ||
            texture->GetAntiAliasing() != antiAliasing || texture->GetDepthOption() != depthOption ||
            texture->GetWidth() != width || texture->GetHeight() != height)
            continue;
        // Erasing invalidates the iterator, which is harmless because this pass of the loop ends
        // in a return.
        m_Free.erase(entry);
        m_InUse.insert(texture->GetInstanceID());
        // The previous borrower may have changed the sampler settings, so they go back to defaults
        // with clamped wrapping before the texture is lent again.
        texture->GetSettings() = TextureSettings();
        texture->GetSettings().m_WrapMode = kTexWrapClamp;
        texture->ApplySamplerSettings();
        const bool fromScript = (flags & kFromScript) != 0;
        texture->SetCreatedFromScript(fromScript);
        if (fromScript)
            texture->DiscardContents();
        return texture;
    }
    return nullptr;
}

RenderTexture* RenderTexturePool::MakeNew(int width, int height, int depthFormat, int colorFormat, int dimension,
                                          bool sRGB, int antiAliasing, uint32_t flags)
{
    RenderTexture* texture = static_cast<RenderTexture*>(
        CreateObjectFromClassId(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    if (!texture)
    {
        ErrorString(FormatString("No memory for a temporary render texture of %d x %d", width, height));
        return nullptr;
    }
    // Counted only after creation succeeded, so a failure uses up no number; the first texture is
    // named "TempBuffer 1".
    ++m_CreatedCount;
    texture->ResetDefaults();
    texture->SetHideFlags(kPoolHideFlags);
    texture->SetName(FormatString("TempBuffer %d", m_CreatedCount).c_str());
    // These are the properties TakeFree compares, so the texture can serve an equal request once
    // it is given back. A new property that tells textures apart has to be added in both places.
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGB(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthOption((flags & kDepthOption) != 0);
    texture->OnLoaded(4);
    m_InUse.insert(texture->GetInstanceID());
    return texture;
}

void RenderTexturePool::ReleaseTemporary(RenderTexture* texture)
{
    if (!texture)
        return;
    // Membership in the in-use set guards against a double release: the second call finds nothing,
    // logs an error and adds no second free entry, so one texture is never lent to two borrowers.
    auto inUse = m_InUse.find(texture->GetInstanceID());
    if (inUse == m_InUse.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer",
                          texture->GetInstanceID());
        return;
    }
    m_InUse.erase(inUse);
    // Appending keeps the list ordered by release, which is why a search from the front finds the
    // oldest match.
    m_Free.push_back(FreeEntry{m_FrameCounter, texture->GetInstanceID()});
}

void RenderTexturePool::ReleaseUnused(int maxAge)
{
    ++m_FrameCounter;
    for (auto entry = m_Free.begin(); entry != m_Free.end();)
    {
        // With maxAge 15, a texture stamped at 10 is kept while the counter reads 11 to 25 and
        // destroyed at 26. With maxAge 0 every free texture goes, since the counter has already
        // advanced past its stamp.
        const int age = m_FrameCounter - entry->releaseStamp;
        if (age <= maxAge && age >= 0)
        {
            ++entry;
            continue;
        }
        if (RenderTexture* texture = ResolveTexture(entry->instanceID))
            DestroyAndDeleteObject(texture);
        // The entry is dropped even if its texture was already destroyed elsewhere; erase answers
        // the next entry to visit.
        entry = m_Free.erase(entry);
    }
}

void RenderTexturePool::ReleaseAll()
{
    for (const FreeEntry& entry : m_Free)
        if (RenderTexture* texture = ResolveTexture(entry.instanceID))
            DestroyAndDeleteObject(texture);
    // Borrowers' pointers to lent textures dangle after this, so nobody may still be using one.
    for (int instanceID : m_InUse)
        if (RenderTexture* texture = ResolveTexture(instanceID))
            DestroyAndDeleteObject(texture);
    m_Free.clear();
    m_InUse.clear();
}
