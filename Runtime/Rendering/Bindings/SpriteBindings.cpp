/*
 * Implements the internal calls behind the managed Sprite and SpriteRenderer classes: making a
 * sprite from a texture region, reading its geometry and packing data, and getting or setting a
 * renderer's sprite and colour. Creation checks the script's values first and makes the object
 * afterwards. The packing getters decode bit fields of the render data's settingsRaw, and those
 * that make no sense for the sprite's packing raise instead of returning. Both classes share one
 * table, returned by GetSpriteBindings.
 */
#include <mono/metadata/object.h>

#include <cmath>
#include <iterator>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/SpriteRenderer.h"

namespace
{
Sprite& Self(MonoObject* self) { return *ManagedObjectToNative<Sprite>(self); }
SpriteRenderer& Renderer(MonoObject* self) { return *ManagedObjectToNative<SpriteRenderer>(self); }

// Bits of settingsRaw: bit 0 marks a packed sprite and bit 1 a rectangle-packed one. Bits 2 to 5
// hold the rotation read by get_packingRotation.
constexpr uint32_t kSettingsPacked = 1u << 0;
constexpr uint32_t kSettingsRectanglePacked = 1u << 1;

// True for a packed sprite without the rectangle bit: settingsRaw 1 gives true, 3 gives false, and
// 0 gives false because the sprite is not packed at all. The texture rect getters refuse the true
// case.
bool IsTightlyPacked(const Sprite& sprite)
{
    const uint32_t settings = sprite.GetRenderData().settingsRaw;
    return (settings & kSettingsPacked) != 0 && (settings & kSettingsRectanglePacked) == 0;
}

// The rect, pivot and scale come from scripts: a sprite is only made from a region inside the
// texture with finite, positive measures, so its bounds and mesh stay finite.
bool IsUsable(const Texture2D& texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits)
{
    const char* problem = nullptr;
    // The tests run in order and the first one that fails names the problem. The sizes are tested
    // as !(width > 0) so that NaN fails too, and an infinite width fails the sum against the
    // texture's edge. On a 64 x 64 texture, a rect at 0, 0 of 64 x 64 passes, while one at 1, 0 of
    // the same size is refused because 1 + 64 is past 64.
    if (!std::isfinite(pixelsToUnits) || pixelsToUnits <= 0.0f)
        problem = "the pixels per unit must be a positive number";
    else if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y))
        problem = "the pivot must be finite";
    else if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !(rect.width > 0.0f) || !(rect.height > 0.0f) ||
             rect.x < 0.0f || rect.y < 0.0f || rect.x + rect.width > float(texture.ImageWidth()) ||
             rect.y + rect.height > float(texture.ImageHeight()))
        problem = "the rect must have a size and lie inside the texture";
    if (!problem)
        return true;
    // The refusal is logged against the texture and is not raised, so the script carries on with a
    // null sprite.
    ErrorStringObject(FormatString("Sprite.Create: %s (rect %g, %g, %g x %g on a %d x %d texture, pixels per unit "
                                   "%g); no sprite is made.",
                                   problem, rect.x, rect.y, rect.width, rect.height, texture.ImageWidth(),
                                   texture.ImageHeight(), pixelsToUnits)
                          .c_str(),
                      texture.GetInstanceID());
    return false;
}

MonoObject* Sprite_INTERNAL_CALL_Create(MonoObject* managedTexture, const Rectf* rect, const Vector2f* pivot,
                                        float pixelsToUnits, uint32_t extrude, int meshType)
{
    // A destroyed texture is no texture: it answers null like a null reference.
    Texture2D* texture = ManagedObjectToNativeOrNull<Texture2D>(managedTexture);
    // The null test comes first, so IsUsable is given a real texture. Both tests come before the
    // object is made, so a refused call leaves no sprite behind.
    if (!texture || !IsUsable(*texture, *rect, *pivot, pixelsToUnits))
        return nullptr;
    // The class ID passed in fixes the type of the new object, which is what makes the static_cast
    // valid.
    Sprite* sprite =
        static_cast<Sprite*>(CreateObjectFromClassId(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The new object is reset and marked as loaded before Create fills in its region and mesh
    // settings; the wrapper is asked for last, when the sprite is complete.
    sprite->Reset();
    sprite->OnLoaded(kLoadModeDefault);
    sprite->Create(texture, *rect, *pivot, pixelsToUnits, extrude, meshType);
    return NativeObjectToManaged(sprite);
}

AABB Sprite_get_bounds(MonoObject* self) { return Self(self).GetBounds(); }
Rectf Sprite_get_rect(MonoObject* self) { return Self(self).GetRect(); }

MonoObject* Sprite_get_texture(MonoObject* self)
{
    return NativeObjectToManaged(Self(self).GetRenderData().texture.Resolve());
}

Rectf Sprite_get_textureRect(MonoObject* self)
{
    const Sprite& sprite = Self(self);
    // An unpacked sprite passes this test and returns its rect; the raise is for tightly packed
    // ones, and it ends the call before the return.
    if (IsTightlyPacked(sprite))
        RaiseOrvunException("Sprite is not rectangle-packed. TextureRect is invalid.");
    return sprite.GetRenderData().textureRect;
}

MonoBoolean Sprite_get_packed(MonoObject* self) { return Self(self).IsPacked(); }

int Sprite_get_packingMode(MonoObject* self)
{
    const Sprite& sprite = Self(self);
    if (!sprite.IsPacked())
        RaiseOrvunException("Sprite is not packed.");
    // Bit 1 alone decides the answer once the sprite is known to be packed: settingsRaw 3 gives 1
    // and settingsRaw 1 gives 0.
    return (sprite.GetRenderData().settingsRaw & kSettingsRectanglePacked) != 0 ? 1 : 0;
}

int Sprite_get_packingRotation(MonoObject* self)
{
    const Sprite& sprite = Self(self);
    if (!sprite.IsPacked())
        RaiseOrvunException("Sprite is not packed.");
    // Drops the two flag bits and keeps the next four, so the result is 0 to 15. A settingsRaw of
    // 9 (binary 1001) is packed with rotation 2.
    return int((sprite.GetRenderData().settingsRaw >> 2) & 0xF);
}

void Sprite_Internal_GetTextureRectOffset(MonoObject* managedSprite, Vector2f* out)
{
    const Sprite& sprite = Self(managedSprite);
    if (IsTightlyPacked(sprite))
        RaiseOrvunException("Sprite is not rectangle-packed. TextureRectOffset is invalid.");
    *out = sprite.GetRenderData().textureRectOffset;
}

MonoObject* SpriteRenderer_GetSprite_INTERNAL(MonoObject* self)
{
    return NativeObjectToManaged(Renderer(self).GetSprite().Resolve());
}

void SpriteRenderer_SetSprite_INTERNAL(MonoObject* self, MonoObject* sprite)
{
    SpriteRenderer& renderer = Renderer(self);
    // The renderer is given an ID, not a resolved sprite, and a null reference becomes ID 0, which
    // clears the sprite.
    renderer.SetSprite(PPtr<Sprite>(sprite ? GetManagedInstanceID(sprite) : 0));
}

void SpriteRenderer_INTERNAL_get_color(MonoObject* self, ColorRGBA* out) { *out = Renderer(self).GetColor(); }
void SpriteRenderer_INTERNAL_set_color(MonoObject* self, const ColorRGBA* color) { Renderer(self).SetColor(*color); }

// The class is a parameter because the table serves two managed classes. The C++ functions must
// keep the Class_member form for the pasted name to exist.
#define ORVUN_BINDING(klass, member) {"OrvunEngine." #klass "::" #member, BindingFunction(klass##_##member)}
const InternalCallEntry kSpriteBindings[] = {
    ORVUN_BINDING(Sprite, INTERNAL_CALL_Create),
    ORVUN_BINDING(Sprite, get_bounds),
    ORVUN_BINDING(Sprite, get_rect),
    ORVUN_BINDING(Sprite, get_texture),
    ORVUN_BINDING(Sprite, get_textureRect),
    ORVUN_BINDING(Sprite, get_packed),
    ORVUN_BINDING(Sprite, get_packingMode),
    ORVUN_BINDING(Sprite, get_packingRotation),
    ORVUN_BINDING(Sprite, Internal_GetTextureRectOffset),
    ORVUN_BINDING(SpriteRenderer, GetSprite_INTERNAL),
    ORVUN_BINDING(SpriteRenderer, SetSprite_INTERNAL),
    ORVUN_BINDING(SpriteRenderer, INTERNAL_get_color),
    ORVUN_BINDING(SpriteRenderer, INTERNAL_set_color),
};
#undef ORVUN_BINDING
}  // namespace

BindingTable GetSpriteBindings() { return {kSpriteBindings, std::size(kSpriteBindings)}; }
