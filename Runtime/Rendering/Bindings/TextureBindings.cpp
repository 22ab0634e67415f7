/*
 * Implements the internal calls behind the managed Texture, Texture2D, Cubemap and Texture3D
 * classes: settings, creation, pixel access, image loading and encoding, atlases and screen reads.
 * A call turns the wrapper into its native texture; most 2D and cubemap pixel calls do so through
 * Readable, which raises when scripts may not read the memory. Calls that return pixels size a
 * managed array with MipSize and let the texture fill it. The Create calls build a native object
 * for the wrapper, initialise it and destroy it again if its parameters are refused.
 * GetTextureBindings returns the table that ties these functions to their managed names.
 */
#include <mono/metadata/object.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "Runtime/Graphics/TextureReadPermission.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/Bindings/NewObjectForWrapper.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"

namespace
{
// Source of the element classes for the arrays made below. The class must match the C++ type
// written into the array: color goes with ColorRGBA, color32 with ColorRGBABytes and rect with
// Rectf.
CommonScriptingClasses& Common() { return GetScriptingManager().GetCommonClasses(); }

// Views a managed array's elements in place as T, without a copy, so T must have the layout of the
// managed element. A null array gives a null pointer.
template <class T>
T* ArrayData(MonoArray* array)
{
    return array ? GetManagedArrayStart<T>(array) : nullptr;
}

// Narrowed to int because the texture calls and the loops here count in int.
int ArrayLength(MonoArray* array) { return static_cast<int>(GetManagedArrayLength(array)); }

// Side of a mip level: each level halves it, rounded down and no smaller than 1. A side of 256 at
// level 3 is 32, and a side of 4 at level 5 is 1. The level is clamped to 0..31 because shifting a
// 32-bit int by a negative amount or by 32 or more is undefined.
int MipSize(int side, int mipLevel) { return std::max(1, side >> std::min(std::max(mipLevel, 0), 31)); }

// A whole face or volume is read from the array: one too short raises before anything is written.
void RequireColours(MonoArray* colors, int64_t needed)
{
    // The needed count is 64-bit, so the product of a level's sides is compared without wrapping.
    // A longer array passes: a 4 x 4 face needs 16 colours, so 15 raise and 20 are accepted.
    if (ArrayLength(colors) < needed)
        RaiseOrvunException("SetPixels: the array holds %d colours, the level needs %lld", ArrayLength(colors),
                            static_cast<long long>(needed));
}

// Raises for an unreadable texture; the raise ends the call.
template <class T>
T& Readable(MonoObject* self)
{
    T& texture = *ManagedObjectToNative<T>(self);
    if (!texture.IsReadable())
        RaiseOrvunException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture.GetName());
    return texture;
}

// A texture whose parameters were refused goes before the script hears of it.
[[noreturn]] void RefuseCreation(Texture& texture)
{
    // The raise does not return, so the destruction has to stand before it; nothing after the
    // raise would run. Callers can rely on this too: the lines below their check are reached with
    // an initialised texture.
    Orvun::DestroyObjectWithChecks(&texture);
    RaiseOrvunException("Failed to create texture because of invalid parameters.");
}

// --- Texture ---

Texture& Any(MonoObject* self) { return *ManagedObjectToNative<Texture>(self); }

// The limit and anisotropic calls take no self: they go to static methods of Texture, so they act
// on settings shared by textures in general and not on one of them.
int Texture_get_masterTextureLimit() { return Texture::GetMasterTextureLimit(); }
void Texture_set_masterTextureLimit(int limit) { Texture::SetMasterTextureLimit(limit, true); }
int Texture_get_anisotropicFiltering() { return Texture::GetAnisoFilteringMode(); }
void Texture_set_anisotropicFiltering(int mode) { Texture::SetAnisoFilteringMode(mode); }
void Texture_SetGlobalAnisotropicFilteringLimits(int minimum, int maximum)
{
    Texture::SetGlobalAnisoLimits(minimum, maximum);
}
int Texture_Internal_GetWidth(MonoObject* self) { return Any(self).ImageWidth(); }
int Texture_Internal_GetHeight(MonoObject* self) { return Any(self).ImageHeight(); }
int Texture_get_filterMode(MonoObject* self) { return Any(self).GetFilterMode(); }
void Texture_set_filterMode(MonoObject* self, int mode) { Any(self).SetFilterMode(mode); }
int Texture_get_anisoLevel(MonoObject* self) { return Any(self).GetAnisoLevel(); }
void Texture_set_anisoLevel(MonoObject* self, int level) { Any(self).SetAnisoLevel(level); }
int Texture_get_wrapMode(MonoObject* self) { return Any(self).GetWrapMode(); }
void Texture_set_wrapMode(MonoObject* self, int mode) { Any(self).SetWrapMode(mode); }
float Texture_get_mipMapBias(MonoObject* self) { return Any(self).GetMipMapBias(); }
void Texture_set_mipMapBias(MonoObject* self, float bias) { Any(self).SetMipMapBias(bias); }

void Texture_Internal_GetTexelSize(MonoObject* self, Vector2f* out)
{
    // Both components are filled in place, straight into the script's vector.
    Any(self).GetTexelSize(out->x, out->y);
}

void* Texture_GetNativeTexturePtr(MonoObject* self) { return reinterpret_cast<void*>(Any(self).GetNativeTexturePtr()); }
// The cast to int keeps a fixed 32-bit result for the script, while GetNativeTexturePtr passes the
// handle at pointer width.
int Texture_GetNativeTextureID(MonoObject* self) { return static_cast<int>(Any(self).GetNativeTextureID()); }

// --- Texture2D ---

Texture2D& Self2D(MonoObject* self) { return *ManagedObjectToNative<Texture2D>(self); }

int Texture2D_get_mipmapCount(MonoObject* self) { return Self2D(self).GetMipLevelCount(); }

void Texture2D_Internal_Create(MonoObject* wrapper, int width, int height, int format, MonoBoolean mipmap,
                               MonoBoolean linear, void* nativeTexture)
{
    // The native object is tied to the script's wrapper before it has any storage, which is why a
    // failed InitTexture below has to destroy it.
    Texture2D* texture = NewObjectForWrapper<Texture2D>(wrapper);
    const int flags = mipmap ? Texture2D::kMipMapFlag : 0;
    // The native handle arrives as a pointer but is used as a number, of which the low 32 bits are
    // kept. That suits graphics APIs that name textures by small integers, not by addresses.
    if (!texture->InitTexture(width, height, static_cast<TextureFormat>(format), flags, 1,
                              static_cast<uint32_t>(reinterpret_cast<uintptr_t>(nativeTexture))))
        RefuseCreation(*texture);
    // The stored colour space is the inverse of the script's flag: linear gives 0, otherwise 1.
    texture->SetStoredColorSpaceNoDirty(linear ? 0 : 1);
    texture->ApplySamplerSettings();
    // Comes last, once the storage, colour space and sampler settings are in place.
    texture->OnLoaded(kLoadModeCreatedByCode);
}

void Texture2D_UpdateExternalTexture(MonoObject* self, void* nativeTexture)
{
    // The handle is cut to 32 bits in the same way as in Internal_Create, so both accept the same
    // kind of value.
    Self2D(self).UpdateExternalTexture(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(nativeTexture)));
}

int Texture2D_get_format(MonoObject* self) { return Self2D(self).GetTextureFormat(); }

void Texture2D_INTERNAL_CALL_SetPixel(MonoObject* self, int x, int y, const ColorRGBA* color)
{
    // The leading 0 stands where the cubemap calls pass their face; a 2D texture has a single
    // image.
    Readable<Texture2D>(self).SetPixel(0, x, y, *color);
}

ColorRGBA Texture2D_GetPixel(MonoObject* self, int x, int y) { return Readable<Texture2D>(self).GetPixel(0, x, y); }

ColorRGBA Texture2D_GetPixelBilinear(MonoObject* self, float u, float v)
{
    return Readable<Texture2D>(self).GetPixelBilinear(0, u, v);
}

void Texture2D_SetPixels(MonoObject* self, int x, int y, int width, int height, MonoArray* colors, int mipLevel)
{
    Texture2D& texture = Readable<Texture2D>(self);
    // The array's length goes along with the data because the block size comes from the script
    // separately, and nothing here ties the two together.
    texture.SetPixels(x, y, width, height, ArrayData<ColorRGBA>(colors), ArrayLength(colors), mipLevel, 0);
}

void Texture2D_SetPixels32(MonoObject* self, MonoArray* colors, int mipLevel)
{
    Texture2D& texture = Readable<Texture2D>(self);
    // The elements are read as ColorRGBABytes, the byte form that matches Color32, where SetPixels
    // reads ColorRGBA.
    texture.SetPixels32(mipLevel, ArrayData<ColorRGBABytes>(colors), ArrayLength(colors));
}

MonoBoolean Texture2D_LoadImage(MonoObject* self, MonoArray* bytes)
{
    // Uses Self2D and not Readable: the old pixels are not needed, so a texture that scripts
    // cannot read can still be loaded into.
    Texture2D& texture = Self2D(self);
    // The format is taken before the load, so the compress flag follows what the texture was until
    // now: format 10, 11 or 12 asks for compression and any other value does not.
    const int format = texture.GetTextureFormat();
    const bool compress = format == 10 || format == 11 || format == 12;
    return LoadMemoryImageIntoTexture(texture, ArrayData<uint8_t>(bytes), GetManagedArrayLength(bytes), compress,
                                      false);
}

void Texture2D_LoadRawTextureData(MonoObject* self, MonoArray* bytes)
{
    Texture2D& texture = Readable<Texture2D>(self);
    // The test and the copy use the same size, so the copy stays within the script's array. With
    // an image size of 1024 bytes, 1000 bytes raise, while 2000 are accepted and the last 976
    // ignored. The bytes are copied as they are, with no conversion, so they must already be in
    // the texture's format and layout. Apply is not called here.
    if (ArrayLength(bytes) < texture.GetCompleteImageSize())
        RaiseOrvunException("LoadRawTextureData: not enough data provided (will result in overread).");
    std::memcpy(texture.GetImageData(), ArrayData<uint8_t>(bytes), static_cast<size_t>(texture.GetCompleteImageSize()));
}

MonoArray* Texture2D_GetPixels(MonoObject* self, int x, int y, int width, int height, int mipLevel)
{
    Texture2D& texture = Readable<Texture2D>(self);
    // The array is made before the texture checks the block: a block larger than the level cannot
    // be read, and must not cost an allocation of its size.
    if (width < 0 || height < 0)
    {
        ErrorStringObject(FormatString("GetPixels: the block size %d x %d can't be negative", width, height),
                          texture.GetInstanceID());
        return NewManagedArray(Common().color, 0);
    }
    // One side is widened before multiplying: 65536 x 65536 would overflow an int.
    const int64_t count = static_cast<int64_t>(width) * height;
    // Compares pixel counts, not sides. Level 1 of a 256 x 128 texture is 128 x 64, or 8192
    // pixels: a 100 x 100 block is refused, but 200 x 40 has 8000 and goes on to the texture's own
    // check of its position. The test bounds the allocation and does not prove that the block
    // fits.
    if (count > static_cast<int64_t>(MipSize(texture.ImageWidth(), mipLevel)) * MipSize(texture.ImageHeight(), mipLevel))
    {
        ErrorStringObject("GetPixels: the block is larger than the mip level", texture.GetInstanceID());
        // Refused blocks give an empty array, not null, so a script can read its Length without a
        // null check.
        return NewManagedArray(Common().color, 0);
    }
    MonoArray* array = NewManagedArray(Common().color, static_cast<size_t>(count));
    // A block with a zero side returns the empty array without asking the texture to read
    // anything.
    if (count > 0)
        texture.GetPixels(x, y, width, height, mipLevel, GetManagedArrayStart<ColorRGBA>(array), 0);
    return array;
}

// A level past the texture's last is refused, not read.
MonoArray* Texture2D_GetPixels32(MonoObject* self, int mipLevel)
{
    Texture2D& texture = Readable<Texture2D>(self);
    if (mipLevel < 0 || mipLevel >= texture.GetMipLevelCount())
    {
        ErrorStringObject(FormatString("GetPixels32: mip level %d is outside the texture's %d levels", mipLevel,
                                       texture.GetMipLevelCount()),
                          texture.GetInstanceID());
        return NewManagedArray(Common().color32, 0);
    }
    // Each side is reduced on its own and then multiplied: a 300 x 20 texture at level 3 is 37 x
    // 2, so 74 elements. GetPixels32 is given no length, so this count has to cover the whole
    // level.
    const size_t count =
        static_cast<size_t>(MipSize(texture.ImageWidth(), mipLevel)) * MipSize(texture.ImageHeight(), mipLevel);
    MonoArray* array = NewManagedArray(Common().color32, count);
    texture.GetPixels32(mipLevel, GetManagedArrayStart<ColorRGBABytes>(array));
    return array;
}

void Texture2D_Apply(MonoObject* self, MonoBoolean updateMipmaps, MonoBoolean makeNoLongerReadable)
{
    // The permission is checked on entry, so once a texture is no longer readable a further Apply
    // raises, as pixel access does.
    Readable<Texture2D>(self).Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

MonoBoolean Texture2D_Resize(MonoObject* self, int width, int height, int format, MonoBoolean hasMipMap)
{
    // The caller gives a new format and mip choice, and no read permission is asked for;
    // Internal_ResizeWH below does ask for it.
    return Self2D(self).Resize(width, height, static_cast<TextureFormat>(format), hasMipMap != 0);
}

MonoBoolean Texture2D_Internal_ResizeWH(MonoObject* self, int width, int height)
{
    Texture2D& texture = Readable<Texture2D>(self);
    // Changes the size alone: the current format and mip setting are read from the texture and
    // passed back in.
    return texture.Resize(width, height, texture.GetTextureFormat(), texture.HasMipMap());
}

void Texture2D_INTERNAL_CALL_Compress(MonoObject* self, MonoBoolean)
{
    Texture2D& texture = Self2D(self);
    if (!texture.IsReadable())
        ErrorStringObject(FormatString("Texture '%s' is not readable, Compress will not work. You can make the texture "
                                       "readable in the Texture Import Settings.",
                                       texture.GetName()),
                          texture.GetInstanceID());
}

MonoArray* Texture2D_PackTextures(MonoObject* self, MonoArray* textures, int padding, int maximumSize,
                                  MonoBoolean makeNoLongerReadable)
{
    // The atlas itself is not tested for readability here, while each input is.
    Texture2D& atlas = Self2D(self);
    const int count = ArrayLength(textures);
    std::vector<Texture2D*> inputs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // A null or destroyed entry becomes a null input and is not treated as an error.
        Texture2D* input = ManagedObjectToNativeOrNull<Texture2D>(GetManagedObjectArrayElement(textures, size_t(i)));
        if (input && !input->IsReadable())
        {
            ErrorStringObject("Texture atlas needs textures to have Readable flag set!", input->GetInstanceID());
            input = nullptr;
        }
        // Unusable inputs keep their slot as null instead of being dropped. With inputs A,
        // unreadable B and C, the list is A, null, C, so rectangle 2 still belongs to C in the
        // array the script gets back.
        inputs[size_t(i)] = input;
    }
    std::vector<Rectf> rects(static_cast<size_t>(count));
    // A failed packing returns null, which a script can tell apart from the empty array that a
    // successful call with no inputs would give.
    if (!PackTextures(atlas, maximumSize, count, inputs.data(), rects.data(), padding, true, makeNoLongerReadable != 0))
        return nullptr;
    MonoArray* array = NewManagedArray(Common().rect, rects.size());
    // An empty vector may hold a null data pointer, which memcpy should not be given even for zero
    // bytes.
    if (!rects.empty())
        std::memcpy(GetManagedArrayStart<Rectf>(array), rects.data(), rects.size() * sizeof(Rectf));
    return array;
}

void Texture2D_INTERNAL_CALL_ReadPixels(MonoObject* self, const Rectf* source, int destX, int destY,
                                        MonoBoolean recalculateMipMaps)
{
    Texture2D& texture = Readable<Texture2D>(self);
    // A second permission, separate from the texture's own: Readable covers the destination's
    // memory, this covers the screen as the source. Both are tested before any pixel is read.
    if (!IsScreenReadAllowed())
        RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded texture "
                               "without proper crossdomain.xml authorization");
    // A script's rectangle may hold any float; the texture's own bounds checks refuse what saturates.
    texture.ReadPixels(0, SaturatingInt(source->x), SaturatingInt(source->y), SaturatingInt(source->width),
                       SaturatingInt(source->height), destX, destY, false, recalculateMipMaps != 0);
}

MonoArray* Texture2D_EncodeToPNG(MonoObject* self)
{
    // Converted with the null-tolerant form first, so that a null or destroyed texture is logged
    // and answers null; going straight to Readable would skip this case.
    Texture2D* texture = ManagedObjectToNativeOrNull<Texture2D>(self);
    if (texture == nullptr)
    {
        ErrorString("EncodeToPNG failed: texture is null");
        return nullptr;
    }
    // Called for its raise alone; the reference it returns is not needed, as the pointer is
    // already at hand.
    Readable<Texture2D>(self);
    // The PNG's size is known only after encoding, so the bytes go to a temporary buffer first and
    // are then copied into a managed array of exactly that length.
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // An encoder failure answers null without a message from this function.
    if (!texture->EncodeToPNG(buffer))
        return nullptr;
    MonoArray* array = NewManagedArray(Common().systemByte, buffer.size());
    if (!buffer.empty())
        std::memcpy(GetManagedArrayStart<uint8_t>(array), buffer.data(), buffer.size());
    return array;
}

// --- Cubemap ---

void Cubemap_INTERNAL_CALL_SetPixel(MonoObject* self, int face, int x, int y, const ColorRGBA* color)
{
    // The face takes the place of the 0 that the 2D calls pass.
    Readable<Cubemap>(self).SetPixel(face, x, y, *color);
}

ColorRGBA Cubemap_GetPixel(MonoObject* self, int face, int x, int y)
{
    return Readable<Cubemap>(self).GetPixel(face, x, y);
}

MonoArray* Cubemap_GetPixels(MonoObject* self, int face, int mipLevel)
{
    Cubemap& cubemap = Readable<Cubemap>(self);
    // Faces are square, so the width gives both sides. A 128-pixel cubemap at level 2 has a side
    // of 32, and the array holds 1024 colours for the one face asked for.
    const int side = MipSize(cubemap.ImageWidth(), mipLevel);
    MonoArray* array = NewManagedArray(Common().color, static_cast<size_t>(side) * side);
    cubemap.GetPixels(0, 0, side, side, mipLevel, GetManagedArrayStart<ColorRGBA>(array), face);
    return array;
}

void Cubemap_SetPixels(MonoObject* self, MonoArray* colors, int face, int mipLevel)
{
    Cubemap& cubemap = Readable<Cubemap>(self);
    const int side = MipSize(cubemap.ImageWidth(), mipLevel);
    // Has to come before SetPixels, which is told to write the whole face: a side of 64 needs 4096
    // colours.
    RequireColours(colors, static_cast<int64_t>(side) * side);
    cubemap.SetPixels(0, 0, side, side, ArrayData<ColorRGBA>(colors), ArrayLength(colors), mipLevel, face);
}

void Cubemap_Apply(MonoObject* self, MonoBoolean updateMipmaps, MonoBoolean makeNoLongerReadable)
{
    Readable<Cubemap>(self).Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

// Reads a property and no pixels, so it converts the wrapper directly and works on unreadable
// cubemaps too.
int Cubemap_get_format(MonoObject* self) { return ManagedObjectToNative<Cubemap>(self)->GetTextureFormat(); }

// A cubemap whose parameters were refused is destroyed before the raise, as a 2D texture is.
void Cubemap_Internal_Create(MonoObject* wrapper, int size, int format, MonoBoolean mipmap)
{
    Cubemap* cubemap = NewObjectForWrapper<Cubemap>(wrapper);
    // The one size is passed as both width and height, which keeps the faces square, as the pixel
    // calls above assume.
    if (!cubemap->InitCubemap(size, size, static_cast<TextureFormat>(format), mipmap ? Texture2D::kMipMapFlag : 0))
        RefuseCreation(*cubemap);
    // Reached after a successful InitCubemap, because RefuseCreation does not return.
    cubemap->OnLoaded(kLoadModeCreatedByCode);
}

void Cubemap_SmoothEdges(MonoObject* self, int width) { ManagedObjectToNative<Cubemap>(self)->SmoothEdges(width); }

// --- Texture3D ---

Texture3D& Self3D(MonoObject* self) { return *ManagedObjectToNative<Texture3D>(self); }

int Texture3D_get_depth(MonoObject* self) { return Self3D(self).GetDepth(); }

MonoArray* Texture3D_GetPixels(MonoObject* self, int mipLevel)
{
    Texture3D& texture = Self3D(self);
    // A level outside the texture gives an empty array with no message, unlike Texture2D's
    // GetPixels32, which logs it.
    if (mipLevel < 0 || mipLevel >= texture.GetMipLevelCount())
        return NewManagedArray(Common().color, 0);
    // Depth shrinks with the level as width and height do: a 16 x 16 x 8 volume at level 2 is 4 x
    // 4 x 2, so 32 colours. The first factor is widened so that the product is computed in size_t.
    const size_t count = static_cast<size_t>(MipSize(texture.ImageWidth(), mipLevel)) *
                         MipSize(texture.ImageHeight(), mipLevel) * MipSize(texture.GetDepth(), mipLevel);
    MonoArray* array = NewManagedArray(Common().color, count);
    texture.GetPixels(GetManagedArrayStart<ColorRGBA>(array), mipLevel);
    return array;
}

void Texture3D_SetPixels(MonoObject* self, MonoArray* colors, int mipLevel)
{
    Texture3D& texture = Self3D(self);
    // The whole level has to be supplied: level 1 of a 32 x 32 x 4 volume is 16 x 16 x 2 and needs
    // 512 colours. A shorter array raises before the texture is touched.
    RequireColours(colors, static_cast<int64_t>(MipSize(texture.ImageWidth(), mipLevel)) *
                               MipSize(texture.ImageHeight(), mipLevel) * MipSize(texture.GetDepth(), mipLevel));
    // The length comes before the data here, the reverse of the 2D and cubemap calls.
    texture.SetPixels(ArrayLength(colors), ArrayData<ColorRGBA>(colors), mipLevel);
}

void Texture3D_Apply(MonoObject* self, MonoBoolean updateMipmaps) { Self3D(self).Apply(updateMipmaps != 0); }
int Texture3D_get_format(MonoObject* self) { return Self3D(self).GetFormat(); }

// Destroyed before the raise, as a 2D texture is.
void Texture3D_Internal_Create(MonoObject* wrapper, int width, int height, int depth, int format, MonoBoolean mipmap)
{
    Texture3D* texture = NewObjectForWrapper<Texture3D>(wrapper);
    // Mipmaps are asked for with a bool here, where the 2D and cubemap versions pass kMipMapFlag.
    if (!texture->InitTexture(width, height, depth, static_cast<TextureFormat>(format), mipmap != 0))
        RefuseCreation(*texture);
    texture->OnLoaded(kLoadModeCreatedByCode);
}

// Each entry pairs a managed method's full name with the function that serves it. The string must
// match the managed declaration letter for letter, and the function's parameters must match its
// signature, since the compiler checks neither against the managed side. A new call needs both a
// function above and a row here.
const InternalCallEntry kTextureBindings[] = {
    {"OrvunEngine.Texture::get_masterTextureLimit", BindingFunction(Texture_get_masterTextureLimit)},
    {"OrvunEngine.Texture::set_masterTextureLimit", BindingFunction(Texture_set_masterTextureLimit)},
    {"OrvunEngine.Texture::get_anisotropicFiltering", BindingFunction(Texture_get_anisotropicFiltering)},
    {"OrvunEngine.Texture::set_anisotropicFiltering", BindingFunction(Texture_set_anisotropicFiltering)},
    {"OrvunEngine.Texture::SetGlobalAnisotropicFilteringLimits",
     BindingFunction(Texture_SetGlobalAnisotropicFilteringLimits)},
    {"OrvunEngine.Texture::Internal_GetWidth", BindingFunction(Texture_Internal_GetWidth)},
    {"OrvunEngine.Texture::Internal_GetHeight", BindingFunction(Texture_Internal_GetHeight)},
    {"OrvunEngine.Texture::get_filterMode", BindingFunction(Texture_get_filterMode)},
    {"OrvunEngine.Texture::set_filterMode", BindingFunction(Texture_set_filterMode)},
    {"OrvunEngine.Texture::get_anisoLevel", BindingFunction(Texture_get_anisoLevel)},
    {"OrvunEngine.Texture::set_anisoLevel", BindingFunction(Texture_set_anisoLevel)},
    {"OrvunEngine.Texture::get_wrapMode", BindingFunction(Texture_get_wrapMode)},
    {"OrvunEngine.Texture::set_wrapMode", BindingFunction(Texture_set_wrapMode)},
    {"OrvunEngine.Texture::get_mipMapBias", BindingFunction(Texture_get_mipMapBias)},
    {"OrvunEngine.Texture::set_mipMapBias", BindingFunction(Texture_set_mipMapBias)},
    {"OrvunEngine.Texture::Internal_GetTexelSize", BindingFunction(Texture_Internal_GetTexelSize)},
    {"OrvunEngine.Texture::GetNativeTexturePtr", BindingFunction(Texture_GetNativeTexturePtr)},
    {"OrvunEngine.Texture::GetNativeTextureID", BindingFunction(Texture_GetNativeTextureID)},
    {"OrvunEngine.Texture2D::get_mipmapCount", BindingFunction(Texture2D_get_mipmapCount)},
    {"OrvunEngine.Texture2D::Internal_Create", BindingFunction(Texture2D_Internal_Create)},
    {"OrvunEngine.Texture2D::UpdateExternalTexture", BindingFunction(Texture2D_UpdateExternalTexture)},
    {"OrvunEngine.Texture2D::get_format", BindingFunction(Texture2D_get_format)},
    {"OrvunEngine.Texture2D::INTERNAL_CALL_SetPixel", BindingFunction(Texture2D_INTERNAL_CALL_SetPixel)},
    {"OrvunEngine.Texture2D::GetPixel", BindingFunction(Texture2D_GetPixel)},
    {"OrvunEngine.Texture2D::GetPixelBilinear", BindingFunction(Texture2D_GetPixelBilinear)},
    {"OrvunEngine.Texture2D::SetPixels", BindingFunction(Texture2D_SetPixels)},
    {"OrvunEngine.Texture2D::SetPixels32", BindingFunction(Texture2D_SetPixels32)},
    {"OrvunEngine.Texture2D::LoadImage", BindingFunction(Texture2D_LoadImage)},
    {"OrvunEngine.Texture2D::LoadRawTextureData", BindingFunction(Texture2D_LoadRawTextureData)},
    {"OrvunEngine.Texture2D::GetPixels", BindingFunction(Texture2D_GetPixels)},
    {"OrvunEngine.Texture2D::GetPixels32", BindingFunction(Texture2D_GetPixels32)},
    {"OrvunEngine.Texture2D::Apply", BindingFunction(Texture2D_Apply)},
    {"OrvunEngine.Texture2D::Resize", BindingFunction(Texture2D_Resize)},
    {"OrvunEngine.Texture2D::Internal_ResizeWH", BindingFunction(Texture2D_Internal_ResizeWH)},
    {"OrvunEngine.Texture2D::INTERNAL_CALL_Compress", BindingFunction(Texture2D_INTERNAL_CALL_Compress)},
    {"OrvunEngine.Texture2D::PackTextures", BindingFunction(Texture2D_PackTextures)},
    {"OrvunEngine.Texture2D::INTERNAL_CALL_ReadPixels", BindingFunction(Texture2D_INTERNAL_CALL_ReadPixels)},
    {"OrvunEngine.Texture2D::EncodeToPNG", BindingFunction(Texture2D_EncodeToPNG)},
    {"OrvunEngine.Cubemap::INTERNAL_CALL_SetPixel", BindingFunction(Cubemap_INTERNAL_CALL_SetPixel)},
    {"OrvunEngine.Cubemap::GetPixel", BindingFunction(Cubemap_GetPixel)},
    {"OrvunEngine.Cubemap::GetPixels", BindingFunction(Cubemap_GetPixels)},
    {"OrvunEngine.Cubemap::SetPixels", BindingFunction(Cubemap_SetPixels)},
    {"OrvunEngine.Cubemap::Apply", BindingFunction(Cubemap_Apply)},
    {"OrvunEngine.Cubemap::get_format", BindingFunction(Cubemap_get_format)},
    {"OrvunEngine.Cubemap::Internal_Create", BindingFunction(Cubemap_Internal_Create)},
    {"OrvunEngine.Cubemap::SmoothEdges", BindingFunction(Cubemap_SmoothEdges)},
    {"OrvunEngine.Texture3D::get_depth", BindingFunction(Texture3D_get_depth)},
    {"OrvunEngine.Texture3D::GetPixels", BindingFunction(Texture3D_GetPixels)},
    {"OrvunEngine.Texture3D::SetPixels", BindingFunction(Texture3D_SetPixels)},
    {"OrvunEngine.Texture3D::Apply", BindingFunction(Texture3D_Apply)},
    {"OrvunEngine.Texture3D::get_format", BindingFunction(Texture3D_get_format)},
    {"OrvunEngine.Texture3D::Internal_Create", BindingFunction(Texture3D_Internal_Create)},
};
}  // namespace

// The table has static storage, so it outlives this call, and std::size keeps the count in step
// with the rows.
BindingTable GetTextureBindings() { return {kTextureBindings, std::size(kTextureBindings)}; }
