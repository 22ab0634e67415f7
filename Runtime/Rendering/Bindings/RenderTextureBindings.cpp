#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Rendering/Bindings/NewObjectForWrapper.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"

namespace
{
RenderTexture& Self(MonoObject* self) { return *ManagedObjectToNative<RenderTexture>(self); }

// As scripts count depth: bits.
int DepthFormatForBits(int bits) { return bits <= 0 ? kDepthFormatNone : bits <= 16 ? kDepthFormat16 : kDepthFormat24; }

void RenderTexture_Internal_CreateRenderTexture(MonoObject* wrapper)
{
    RenderTexture* texture = NewObjectForWrapper<RenderTexture>(wrapper);
    texture->SetCreatedFromScript(true);
    texture->OnLoaded(kLoadModeCreatedByCode);
}

MonoObject* RenderTexture_GetTemporary(int width, int height, int depthBits, int format, int readWrite, int antiAliasing)
{
    RenderTexturePool* pool = GetRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    return NativeObjectToManaged(pool->GetTemporary(width, height, DepthFormatForBits(depthBits), format,
                                                    RenderTexturePool::kFromScript, readWrite, antiAliasing));
}

void RenderTexture_ReleaseTemporary(MonoObject* texture)
{
    RenderTexture* native = ManagedObjectToNativeOrNull<RenderTexture>(texture);
    if (native != nullptr && GetRenderTexturePool() != nullptr)
        GetRenderTexturePool()->ReleaseTemporary(native);
}

int RenderTexture_Internal_GetWidth(MonoObject* self) { return Self(self).GetWidth(); }
void RenderTexture_Internal_SetWidth(MonoObject* self, int width) { Self(self).SetWidth(width); }
int RenderTexture_Internal_GetHeight(MonoObject* self) { return Self(self).GetHeight(); }
void RenderTexture_Internal_SetHeight(MonoObject* self, int height) { Self(self).SetHeight(height); }
void RenderTexture_Internal_SetSRGBReadWrite(MonoObject* self, MonoBoolean sRGB) { Self(self).SetSRGB(sRGB != 0); }

int RenderTexture_get_depth(MonoObject* self)
{
    const int format = Self(self).GetDepthFormat();
    return format == kDepthFormat16 ? 16 : format == kDepthFormat24 ? 24 : 0;
}

void RenderTexture_set_depth(MonoObject* self, int bits) { Self(self).SetDepthFormat(DepthFormatForBits(bits)); }
// A side of 0 (not chosen yet) counts as a power of two.
bool IsPowerOfTwoOrZero(int side) { return side >= 0 && (side & (side - 1)) == 0; }

MonoBoolean RenderTexture_get_isPowerOfTwo(MonoObject* self)
{
    RenderTexture& texture = Self(self);
    return IsPowerOfTwoOrZero(texture.GetWidth()) && IsPowerOfTwoOrZero(texture.GetHeight());
}
void RenderTexture_set_isPowerOfTwo(MonoObject* self, MonoBoolean) { Self(self); }
MonoBoolean RenderTexture_get_sRGB(MonoObject* self) { return Self(self).GetSRGB(); }
int RenderTexture_get_format(MonoObject* self) { return Self(self).GetColorFormat(); }
void RenderTexture_set_format(MonoObject* self, int format) { Self(self).SetColorFormat(format); }
MonoBoolean RenderTexture_get_useMipMap(MonoObject* self) { return Self(self).GetMipMap(); }
void RenderTexture_set_useMipMap(MonoObject* self, MonoBoolean mipMap) { Self(self).SetMipMap(mipMap != 0); }
MonoBoolean RenderTexture_get_generateMips(MonoObject* self) { return Self(self).GetGenerateMips(); }
void RenderTexture_set_generateMips(MonoObject* self, MonoBoolean generate) { Self(self).SetGenerateMips(generate != 0); }
MonoBoolean RenderTexture_get_isCubemap(MonoObject* self) { return Self(self).GetTextureDimension() == kTexDimCube; }

void RenderTexture_set_isCubemap(MonoObject* self, MonoBoolean cube)
{
    Self(self).SetDimension(cube ? kTexDimCube : kTexDim2D);
}

MonoBoolean RenderTexture_get_isVolume(MonoObject* self) { return Self(self).GetTextureDimension() == kTexDim3D; }

void RenderTexture_set_isVolume(MonoObject* self, MonoBoolean volume)
{
    Self(self).SetDimension(volume ? kTexDim3D : kTexDim2D);
}

int RenderTexture_get_volumeDepth(MonoObject* self) { return Self(self).GetVolumeDepth(); }
void RenderTexture_set_volumeDepth(MonoObject* self, int depth) { Self(self).SetVolumeDepth(depth); }
int RenderTexture_get_antiAliasing(MonoObject* self) { return Self(self).GetAntiAliasing(); }
void RenderTexture_set_antiAliasing(MonoObject* self, int samples) { Self(self).SetAntiAliasing(samples); }
MonoBoolean RenderTexture_get_enableRandomWrite(MonoObject* self) { return Self(self).GetEnableRandomWrite(); }

void RenderTexture_set_enableRandomWrite(MonoObject* self, MonoBoolean enable)
{
    Self(self).SetEnableRandomWrite(enable != 0);
}

MonoBoolean RenderTexture_INTERNAL_CALL_Create(MonoObject* self) { return Self(self).Create(); }
void RenderTexture_INTERNAL_CALL_Release(MonoObject* self) { Self(self).Release(); }
MonoBoolean RenderTexture_INTERNAL_CALL_IsCreated(MonoObject* self) { return Self(self).IsCreated(); }
void RenderTexture_INTERNAL_CALL_DiscardContents(MonoObject* self) { Self(self).DiscardContents(); }

void RenderTexture_DiscardContents(MonoObject* self, MonoBoolean color, MonoBoolean depth)
{
    Self(self).DiscardContents(color != 0, depth != 0);
}

void RenderTexture_INTERNAL_CALL_MarkRestoreExpected(MonoObject* self) { Self(self).MarkRestoreExpected(); }

// Surfaces are made on first request.
RenderTexture* CreatedOrNull(MonoObject* self)
{
    RenderTexture* texture = ManagedObjectToNativeOrNull<RenderTexture>(self);
    if (texture != nullptr && !texture->IsCreated())
        texture->Create();
    return texture;
}

void RenderTexture_GetColorBuffer(MonoObject* self, ScriptRenderBuffer* out)
{
    RenderTexture* texture = CreatedOrNull(self);
    *out = texture ? ScriptRenderBuffer{texture->GetInstanceID(), texture->GetColorSurfaceHandle()}
                   : ScriptRenderBuffer{0, nullptr};
}

void RenderTexture_GetDepthBuffer(MonoObject* self, ScriptRenderBuffer* out)
{
    RenderTexture* texture = CreatedOrNull(self);
    *out = texture ? ScriptRenderBuffer{texture->GetInstanceID(), texture->GetDepthSurfaceHandle()}
                   : ScriptRenderBuffer{0, nullptr};
}

void RenderTexture_SetGlobalShaderProperty(MonoObject* self, MonoString* name)
{
    Self(self).SetGlobalShaderProperty(ManagedStringToStdString(name).c_str());
}

MonoObject* RenderTexture_get_active() { return NativeObjectToManaged(RenderTexture::GetActive()); }

void RenderTexture_set_active(MonoObject* texture)
{
    RenderTexture::SetActive(ManagedObjectToNativeOrNull<RenderTexture>(texture), 0, -1, 0);
}

MonoBoolean RenderTexture_get_enabled() { return RenderTexture::IsEnabled(); }
void RenderTexture_set_enabled(MonoBoolean enabled) { RenderTexture::SetEnabled(enabled != 0); }

// No device here samples with a half-texel offset.
void RenderTexture_Internal_GetTexelOffset(MonoObject* self, Vector2f* out)
{
    Self(self);
    *out = Vector2f(0.0f, 0.0f);
}

MonoBoolean RenderTexture_SupportsStencil(MonoObject* texture)
{
    return RenderTexture::SupportsStencil(ManagedObjectToNativeOrNull<RenderTexture>(texture));
}

#define ORVUN_BINDING(member) {"OrvunEngine.RenderTexture::" #member, BindingFunction(RenderTexture_##member)}
const InternalCallEntry kRenderTextureBindings[] = {
    ORVUN_BINDING(Internal_CreateRenderTexture),
    ORVUN_BINDING(GetTemporary),
    ORVUN_BINDING(ReleaseTemporary),
    ORVUN_BINDING(Internal_GetWidth),
    ORVUN_BINDING(Internal_SetWidth),
    ORVUN_BINDING(Internal_GetHeight),
    ORVUN_BINDING(Internal_SetHeight),
    ORVUN_BINDING(Internal_SetSRGBReadWrite),
    ORVUN_BINDING(get_depth),
    ORVUN_BINDING(set_depth),
    ORVUN_BINDING(get_isPowerOfTwo),
    ORVUN_BINDING(set_isPowerOfTwo),
    ORVUN_BINDING(get_sRGB),
    ORVUN_BINDING(get_format),
    ORVUN_BINDING(set_format),
    ORVUN_BINDING(get_useMipMap),
    ORVUN_BINDING(set_useMipMap),
    ORVUN_BINDING(get_generateMips),
    ORVUN_BINDING(set_generateMips),
    ORVUN_BINDING(get_isCubemap),
    ORVUN_BINDING(set_isCubemap),
    ORVUN_BINDING(get_isVolume),
    ORVUN_BINDING(set_isVolume),
    ORVUN_BINDING(get_volumeDepth),
    ORVUN_BINDING(set_volumeDepth),
    ORVUN_BINDING(get_antiAliasing),
    ORVUN_BINDING(set_antiAliasing),
    ORVUN_BINDING(get_enableRandomWrite),
    ORVUN_BINDING(set_enableRandomWrite),
    ORVUN_BINDING(INTERNAL_CALL_Create),
    ORVUN_BINDING(INTERNAL_CALL_Release),
    ORVUN_BINDING(INTERNAL_CALL_IsCreated),
    ORVUN_BINDING(INTERNAL_CALL_DiscardContents),
    ORVUN_BINDING(DiscardContents),
    ORVUN_BINDING(INTERNAL_CALL_MarkRestoreExpected),
    ORVUN_BINDING(GetColorBuffer),
    ORVUN_BINDING(GetDepthBuffer),
    ORVUN_BINDING(SetGlobalShaderProperty),
    ORVUN_BINDING(get_active),
    ORVUN_BINDING(set_active),
    ORVUN_BINDING(get_enabled),
    ORVUN_BINDING(set_enabled),
    ORVUN_BINDING(Internal_GetTexelOffset),
    ORVUN_BINDING(SupportsStencil),
};
#undef ORVUN_BINDING
}  // namespace

BindingTable GetRenderTextureBindings() { return {kRenderTextureBindings, std::size(kRenderTextureBindings)}; }
