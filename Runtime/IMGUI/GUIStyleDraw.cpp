/*
 * Draws and measures GUI styles: a background texture, then text and image placed inside the
 * padded rectangle. Drawing snaps the rectangle to whole pixels, picks one of eight state blocks,
 * draws its background and lets CalcContentRects place the content. Text goes through cached
 * layouts, and the measuring and cursor methods ask for them with the same settings as drawing, so
 * that sizes and cursor positions agree with what appears. Colours are tinted by the shared GUI
 * state and lose half their alpha when it is disabled. Code that narrows the clip sets it back to
 * the visible rectangle afterwards.
 */
#include "Runtime/IMGUI/GUIStyleDraw.h"

#include <algorithm>
#include <cmath>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Rendering/ViewOperations.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextFormatting.h"
#include "Runtime/Text/TextLayoutGenerator.h"

namespace
{
// Indexes m_States. The four "on" blocks follow the four plain ones in the same order, so
// kOnNormal + kHover = 4 + 1 = kOnHover; GetStyleState counts on this.
enum StateIndex
{
    kNormal = 0,
    kHover,
    kActive,
    kFocused,
    kOnNormal,
    kOnHover,
    kOnActive,
    kOnFocused,
};

// The switches on the image position treat a value other than the first three as text only.
enum ImagePosition
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};

// Fonts are held by instance ID and looked up again at each use, so no font pointer is kept here;
// 0 stands for none.
int s_DefaultFont = 0;
int s_BuiltinGUIFont = 0;
bool s_BuiltinGUIFontLookedUp = false;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. Rounding away from zero would make
// a shape change size as it moves across the origin.
float Snap(float value)
{
    return std::floor(value + 0.5f);
}

// A null block counts as having no background, which GetStyleState relies on while nothing has
// been chosen. A texture that is not a Texture2D doesn't count either.
bool HasBackground(const GUIStyleState* block)
{
    return block && dynamic_cast<Texture2D*>(Object::IDToPointer(block->background.GetInstanceID())) != nullptr;
}

ColorRGBABytes ToBytes(const ColorRGBA& c)
{
    return ColorRGBABytes::FromFloats(c.r, c.g, c.b, c.a);
}

ColorRGBA Multiply(const ColorRGBA& a, const ColorRGBA& b)
{
    return ColorRGBA(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// Rectangles that don't meet give a size of zero, not a negative one: spans 0 to 10 and 20 to 30
// give x = 20 and width max(0, 10 - 20) = 0. DrawContent tests for exactly that zero.
Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return Rectf(x, y, std::max(0.0f, std::min(a.GetXMax(), b.GetXMax()) - x),
                 std::max(0.0f, std::min(a.GetYMax(), b.GetYMax()) - y));
}

// The size is not clamped: a width of 10 with 8 of padding on both sides gives -6. Code that
// divides or scales by the result has to cope with that.
Rectf MinusPadding(const GUIStyle& style, const Rectf& rect)
{
    const RectOffset& p = style.m_Padding;
    return Rectf(rect.x + p.left, rect.y + p.top, rect.width - p.left - p.right, rect.height - p.top - p.bottom);
}

float ClampScale(float scale)
{
    return scale < 0.0f ? 0.0f : (scale > 1.0f ? 1.0f : scale);
}

// Without a positive width the size is handed back as it came and the scale is not used. Callers
// work out the scale by dividing by the image's size, so for an empty image it may be infinite or
// not a number.
void ScaleImage(float imageWidth, float imageHeight, float scale, float& width, float& height)
{
    if (imageWidth > 0.0f)
    {
        width = Snap(imageWidth * scale);
        height = Snap(imageHeight * scale);
    }
    else
    {
        width = imageWidth;
        height = imageHeight;
    }
}

// A field the class lacks and a null string both read as empty text.
WideText ManagedStringField(MonoObject* object, MonoClassField* field)
{
    if (!field)
        return WideText();
    MonoString* string = nullptr;
    mono_field_get_value(object, field, &string);
    if (!string)
        return WideText();
    const mono_unichar2* chars = mono_string_chars(string);
    return WideText(reinterpret_cast<const char16_t*>(chars), size_t(mono_string_length(string)));
}
}  // namespace

// One shared buffer, overwritten by the next conversion into it. Code that needs two contents at
// the same time takes the second from GetGUIPrefixContentBuffer.
GUIContent& GetGUIContentBuffer()
{
    static GUIContent buffer;
    return buffer;
}

GUIContent& GetGUIPrefixContentBuffer()
{
    static GUIContent buffer;
    return buffer;
}

void ManagedGUIContentToNative(MonoObject* content, GUIContent& buffer)
{
    // Cleared first, so that null content or a missing field leaves empty values and not those of
    // the previous call.
    buffer = GUIContent();
    if (!content)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        return;
    }
    // Offsets are asked of the runtime: its collector lays objects out as it likes.
    MonoClass* klass = mono_object_get_class(content);
    buffer.text = ManagedStringField(content, mono_class_get_field_from_name(klass, "m_Text"));
    buffer.tooltip = ManagedStringField(content, mono_class_get_field_from_name(klass, "m_Tooltip"));
    if (MonoClassField* field = mono_class_get_field_from_name(klass, "m_Image"))
    {
        MonoObject* image = nullptr;
        mono_field_get_value(content, field, &image);
        buffer.image = ManagedObjectToNativeOrNull<Texture>(image);
    }
}

// Later tests override earlier ones: hover, then keyboard focus, then active, then disabled.
// Except for the final fallback to kNormal, a block counts only if it has a background, so a hover
// block with just a text colour is passed over. The result refers into this style's own m_States
// and lives no longer than the style.
const GUIStyleState& GUIStyle::GetStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                             bool hasKeyboardFocus) const
{
    const GUIStyle& style = *this;
    const GUIStyleState* states = style.m_States;
    const int offset = on ? kOnNormal : kNormal;
    const GUIStyleState& hover = states[offset + kHover];
    const GUIStyleState& active = states[offset + kActive];
    const GUIStyleState& focused = states[offset + kFocused];
    const GUIStyleState* chosen = isHover && HasBackground(&hover) ? &hover : nullptr;
    // A focused control without a focused background borrows the hover one, even when the mouse is
    // elsewhere.
    if (hasKeyboardFocus)
    {
        if (HasBackground(&focused))
            chosen = &focused;
        else if (HasBackground(&hover))
            chosen = &hover;
    }
    // Active needs the hover flag too, so a pressed control goes back to its other look while the
    // mouse is dragged off it.
    if (isActive && isHover && HasBackground(&active))
        chosen = &active;
    if (!state.enabled)
        chosen = on ? &states[kOnNormal] : &states[kNormal];
    // An "on" control falls back to kOnNormal first. If that has no background either, the next
    // test moves on to kNormal.
    if (on && (!HasBackground(chosen) || !state.enabled))
        chosen = &states[kOnNormal];
    if (!HasBackground(chosen))
        chosen = &states[kNormal];
    return *chosen;
}

// Snaps the edges, not the size, so that neighbours still meet. With x = 0.4 and width 10.2 the
// edges 0.4 and 10.6 become 0 and 11; a rectangle starting at 10.6 starts at 11 too. A fixed size
// other than zero replaces the given one before snapping.
Rectf GUIStyle::SnapRect(const Rectf& rect) const
{
    const GUIStyle& style = *this;
    const float w = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : rect.width;
    const float h = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : rect.height;
    const float x0 = Snap(rect.x), y0 = Snap(rect.y), x1 = Snap(rect.x + w), y1 = Snap(rect.y + h);
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive,
                    bool on, bool hasKeyboardFocus) const
{
    const GUIStyle& style = *this;
    const Rectf drawn = style.SnapRect(rect);
    const Rectf& visible = state.clipState.GetVisibleRect();
    // Skips rows scrolled out of view, before a text layout is asked for. Just the vertical range
    // is tested, and touching edges count as visible.
    if (!(visible.y <= drawn.GetYMax() && drawn.y <= visible.GetYMax()))
        return;
    const GUIStyleState& block =
        style.GetStyleState(state, isHover && state.eternal->allowHover, isActive, on, hasKeyboardFocus);
    style.DrawBackground(state, drawn, block);
    style.DrawContent(state, drawn, content, block);
}

void GUIStyle::DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& block) const
{
    const GUIStyle& style = *this;
    // Set before the texture test, so the clip is the visible rectangle even for a style without a
    // background. DrawContent may return early and leave it like that.
    SetGUIClipRect(state.clipState.GetVisibleRect());
    Texture2D* background = dynamic_cast<Texture2D*>(Object::IDToPointer(block.background.GetInstanceID()));
    if (!background)
        return;
    ColorRGBA color = Multiply(state.color, state.backgroundColor);
    if (!state.enabled)
        color.a *= 0.5f;
    // Overflow enlarges what is drawn and nothing else; the content is still placed in the
    // rectangle without it. With x = 10, width 100 and overflow 2 left and 3 right, the background
    // covers x = 8 and width 105.
    const RectOffset& o = style.m_Overflow;
    const Rectf grown(rect.x - o.left, rect.y - o.top, rect.width + o.left + o.right, rect.height + o.top + o.bottom);
    const RectOffset& b = style.m_Border;
    DrawGUITexture(grown, background, b.left, b.right, b.top, b.bottom, ToBytes(color),
                   GetGUIBlendMaterial());
}

// Works in three steps: shrink the image to the room left, align the block made of image and text,
// then place both inside it. It reads no style or GUI state, so the outcome depends on the
// arguments alone. A piece's rectangle is written only if the piece has a positive width, and
// DrawContent takes a width of zero to mean there is nothing to draw.
GUIContentRects GUIStyle::CalcContentRects(const Rectf& contentRect, float imageWidth, float imageHeight, float textWidth,
                                 float textHeight, int imagePosition, int alignment, const Vector2f& contentOffset)
{
    GUIContentRects out;
    float w = imageWidth, h = imageHeight;
    switch (imagePosition)
    {
    // The text keeps its size and the image gets the rest. With content 100 by 20, image 40 by 40
    // and text 50 by 16, the scale is min(20 / 40, 50 / 40) = 0.5, the image becomes 20 by 20 and
    // the total 70 by 20.
    case kImageLeft:
        ScaleImage(imageWidth, imageHeight,
                   ClampScale(std::min(contentRect.height / imageHeight, (contentRect.width - textWidth) / imageWidth)),
                   w, h);
        out.total = Vector2f(w + textWidth, std::max(h, textHeight));
        break;
    // Text taller than the content makes the second ratio negative; the clamp turns it into 0, so
    // the image vanishes and the text remains.
    case kImageAbove:
        ScaleImage(imageWidth, imageHeight,
                   ClampScale(std::min(contentRect.width / imageWidth, (contentRect.height - textHeight) / imageHeight)),
                   w, h);
        out.total = Vector2f(std::max(w, textWidth), h + textHeight);
        break;
    // There is no lower clamp here. A negative content size gives a negative image width, which
    // the test for w > 0 further down filters out.
    case kImageOnly:
        ScaleImage(imageWidth, imageHeight,
                   std::min(1.0f, std::min(contentRect.height / imageHeight, contentRect.width / imageWidth)), w, h);
        out.total = Vector2f(w, h);
        break;
    default:
        out.total = Vector2f(textWidth, textHeight);
        break;
    }
    // Three rows of three: the column of the alignment is horizontal, the row vertical. Alignment
    // 5 gives 1 and 0.5, the right edge at middle height. Values outside 0 to 8 mean the top left
    // corner.
    static const float kFactors[9][2] = {{0, 0}, {0.5f, 0}, {1, 0},    {0, 0.5f}, {0.5f, 0.5f},
                                         {1, 0.5f}, {0, 1}, {0.5f, 1}, {1, 1}};
    const float horizontal = alignment >= 0 && alignment < 9 ? kFactors[alignment][0] : 0.0f;
    const float vertical = alignment >= 0 && alignment < 9 ? kFactors[alignment][1] : 0.0f;
    // Content larger than its rectangle makes the difference negative, so centred content sticks
    // out equally on both sides: width 100 and total 120 give -10.
    const float x0 = Snap(contentRect.x + (contentRect.width - out.total.x) * horizontal + contentOffset.x);
    const float y0 = Snap(contentRect.y + (contentRect.height - out.total.y) * vertical + contentOffset.y);
    const float totalW = out.total.x, totalH = out.total.y;
    switch (imagePosition)
    {
    case kImageLeft:
        if (w > 0.0f)
            out.imageRect = Rectf(x0, y0 + (totalH - h) * 0.5f, w, h);
        // The gap of 1 pixel after the image is not part of the total. For the 70 wide block
        // centred in 100, the image starts at 15 and the text at 15 + 20 + 1 = 36.
        if (textWidth > 0.0f)
            out.textRect = w > 0.0f ? Rectf(x0 + w + 1.0f, y0 + (totalH - textHeight) * 0.5f, textWidth, textHeight)
                                    : Rectf(x0, y0 + (totalH - textHeight) * 0.5f, textWidth, textHeight);
        break;
    case kImageAbove:
        if (w > 0.0f)
            out.imageRect = Rectf(Snap(x0 + (totalW - w) * 0.5f), y0, w, h);
        if (textWidth > 0.0f)
            out.textRect = Rectf(Snap(x0 + (totalW - textWidth) * 0.5f), y0 + h, textWidth, textHeight);
        break;
    case kImageOnly:
        if (w > 0.0f)
            out.imageRect = Rectf(Snap(x0 + (totalW - w) * 0.5f), y0, w, h);
        break;
    default:
        if (textWidth > 0.0f)
            out.textRect = Rectf(x0, y0, textWidth, textHeight);
        break;
    }
    return out;
}

// The layout comes first because its size is needed to place the image as well. Text and image are
// then drawn under one clip, the text before the image.
void GUIStyle::DrawContent(GUIState& state, const Rectf& rect, const GUIContent& content,
                           const GUIStyleState& block) const
{
    const GUIStyle& style = *this;
    ColorRGBA imageColor = Multiply(state.color, state.contentColor);
    // Built from the image colour before that is dimmed; both are halved once below. Taken after
    // the halving, the text would end up at a quarter of its alpha.
    ColorRGBA textColor = Multiply(block.textColor, imageColor);
    if (!state.enabled)
    {
        imageColor.a *= 0.5f;
        textColor.a *= 0.5f;
    }
    TextLayoutGenerator* generator = nullptr;
    float textW = 0.0f, textH = 0.0f;
    if (style.m_ImagePosition != kImageOnly && !content.text.empty())
    {
        generator = style.GetTextLayout(rect, content, ToBytes(textColor));
        if (generator)
        {
            textW = generator->GetRect().width;
            textH = generator->GetRect().height;
        }
    }
    float imageW = 0.0f, imageH = 0.0f;
    if (content.image && style.m_ImagePosition != kTextOnly)
    {
        imageW = float(content.image->ImageWidth());
        imageH = float(content.image->ImageHeight());
    }
    const Rectf contentRect = MinusPadding(style, rect);
    const GUIContentRects rects = CalcContentRects(contentRect, imageW, imageH, textW, textH, style.m_ImagePosition,
                                                   style.m_Alignment, style.m_ContentOffset);
    const Rectf& visible = state.clipState.GetVisibleRect();
    bool clipped = false;
    // The clip is narrowed only if the content is too big for the padded rectangle; content that
    // fits is drawn under the visible rectangle.
    if (style.m_Clipping == 1 && (rects.total.x > contentRect.width || rects.total.y > contentRect.height))
    {
        const Rectf clip(contentRect.x + style.m_ContentOffset.x + style.m_ClipOffset.x,
                         contentRect.y + style.m_ContentOffset.y + style.m_ClipOffset.y, contentRect.width,
                         contentRect.height);
        const Rectf cut = Intersect(clip, visible);
        // Returning here is fine for later drawing, as the clip has not been changed yet.
        if (cut.width == 0.0f || cut.height == 0.0f)
            return;
        SetGUIClipRect(cut);
        clipped = true;
    }
    else
        SetGUIClipRect(visible);
    if (rects.textRect.width != 0.0f && generator)
        style.DrawText(rects.textRect, *generator);
    if (rects.imageRect.width != 0.0f)
        DrawGUITexture(rects.imageRect, content.image, ToBytes(imageColor), GetGUIBlendMaterial());
    if (clipped)
        SetGUIClipRect(visible);
}

// Drawing and most of the measuring come through here, so both use the same settings. The result
// is null if there is no font, or for a wrapping style that shows just its image; callers have to
// test for it. The layout belongs to TextLayoutGenerator, not to the caller.
TextLayoutGenerator* GUIStyle::GetTextLayout(const Rectf& rect, const GUIContent& content, ColorRGBABytes color) const
{
    const GUIStyle& style = *this;
    const Rectf contentRect = MinusPadding(style, rect);
    Font* font = style.GetCurrentFont();
    if (!font)
        return nullptr;
    // Zero means no wrapping.
    float wrapWidth = 0.0f;
    if (style.m_WordWrap)
    {
        if (style.m_ImagePosition == kImageOnly)
            return nullptr;
        wrapWidth = contentRect.width;
        // The width of the text isn't known yet, so the image is scaled against the whole content.
        // With content 100 by 20 and an image of 40 by 40 the scale is min(0.5, 2.5) = 0.5, which
        // leaves 100 - 20 = 80 for the text.
        if (style.m_ImagePosition == kImageLeft && content.image)
        {
            const float imageW = float(content.image->ImageWidth()), imageH = float(content.image->ImageHeight());
            float w = imageW, h = imageH;
            ScaleImage(imageW, imageH,
                       ClampScale(std::min(contentRect.height / imageH, contentRect.width / imageW)), w, h);
            wrapWidth -= w;
        }
    }
    TextLayoutGenerator::Settings settings;
    settings.fontInstanceID = font->GetInstanceID();
    settings.anchor = style.m_Alignment;
    settings.alignment = 3;
    settings.wrapWidth = wrapWidth;
    settings.tabSize = 16.0f;
    settings.lineSpacing = 1.0f;
    settings.richText = style.m_RichText;
    settings.pixelCorrect = true;
    settings.color = color;
    settings.fontSize = style.m_FontSize;
    settings.fontStyle = style.m_FontStyle;
    return &TextLayoutGenerator::Get(content.text, settings);
}

// Expects a layout made for this same style, since the font is looked up again here to find the
// glyph texture.
void GUIStyle::DrawText(const Rectf& textRect, TextLayoutGenerator& generator) const
{
    const GUIStyle& style = *this;
    GfxDevice* device = CurrentGfxDevice();
    Font* font = style.GetCurrentFont();
    Orvun::Material* material = GetGUIClipTextMaterial();
    if (!device || !font || !material)
        return;
    // Interned here: the name registry starts again with the shader runtime, with new IDs.
    const FastPropertyName kColor("_Color");
    const FastPropertyName kMainTex("_MainTex");
    // White leaves the text colour alone; that colour was given to the layout in its settings.
    material->SetColor(kColor, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    Texture* texture = font->GetTexture();
    // A font without a texture of its own uses the one in its default material.
    if (!texture)
        if (Orvun::Material* fontMaterial = PPtr<Orvun::Material>(font->GetDefaultMaterialInstanceID()).Get())
            texture = fontMaterial->GetTexture(kMainTex);
    material->SetTexture(kMainTex, texture);
    Shader* shader = material->GetShader();
    if (!shader)
        return;

    // The device's matrices are shared with whatever draws next, so both are saved here and put
    // back after the passes. The world matrix is replaced by a pure translation that moves the
    // layout to its place in the rectangle.
    const Matrix4x4f world = device->GetWorldMatrix();
    const Matrix4x4f view = device->GetViewMatrix();
    const Vector2f offset = generator.GetAnchorOffset(textRect);
    Matrix4x4f translation;
    translation.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    device->SetWorldMatrix(translation);
    const int subShader = shader->GetActiveSubShaderIndex();
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const VertexChannelBindings* channels = material->SetPass(pass, subShader))
            generator.Draw(*channels);
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world);
}

// Works out the flags Draw needs from the mouse, the hot control and the keyboard focus, then
// picks the tooltip. The mouse is tested against the rectangle as passed in, before snapping.
void GUIStyle::DrawWithControlID(GUIState& state, const Rectf& rect, const GUIContent& content, int controlID,
                                 bool on) const
{
    const GUIStyle& style = *this;
    const Vector2f& p = state.currentEvent->mousePosition;
    const int hot = state.eternal->hotControl;
    // The right and bottom edges are left out, so two controls sharing an edge are not both under
    // the mouse.
    const bool inside = rect.x <= p.x && p.x < rect.x + rect.width && rect.y <= p.y && p.y < rect.y + rect.height;
    bool isHover = false, hoverSeen = false;
    if (inside && state.clipState.IsMouseInsideClip())
    {
        state.mouseUsed = 1;
        // While another control is hot this one shows no hover look. hoverSeen is still set, so
        // its tooltip appears.
        isHover = controlID == hot || hot == 0;
        hoverSeen = true;
    }
    const bool hasKeyboardFocus = controlID == state.keyboardControl && state.enabled && state.showKeyboardControl;
    const bool isActive = controlID == hot && inside && state.enabled;
    style.Draw(state, rect, content, isHover, isActive, on, hasKeyboardFocus);
    if (!content.tooltip.empty())
    {
        // The hot control keeps its tooltip even after the mouse has been dragged off it.
        if (hoverSeen || isActive || controlID == hot)
            state.SetMouseTooltip(content.tooltip);
        if (hasKeyboardFocus)
            state.SetKeyboardTooltip(content.tooltip);
    }
}

Font* GetBuiltinGUIFont()
{
    if (!s_BuiltinGUIFontLookedUp)
    {
        // Set before the lookup, so a failure is remembered as well and the message is logged
        // once, not on each draw.
        s_BuiltinGUIFontLookedUp = true;
        Object* font = GetBuiltinResourceManager().GetResource(ClassID::Font, "Arial.ttf");
        s_BuiltinGUIFont = font ? font->GetInstanceID() : 0;
        if (!font)
            LogString("Couldn't load default font or font material!");
    }
    return dynamic_cast<Font*>(Object::IDToPointer(s_BuiltinGUIFont));
}

void GUIStyle::SetDefaultFont(Font* font)
{
    if (!font)
        font = dynamic_cast<Font*>(GetBuiltinResourceManager().GetResource(ClassID::Font, "Arial.ttf"));
    s_DefaultFont = font ? font->GetInstanceID() : 0;
}

// Tries the style's own font, then the default one, then the built-in one. Null is possible if
// that last lookup fails too, so callers test the result.
Font* GUIStyle::GetCurrentFont() const
{
    const GUIStyle& style = *this;
    if (Font* font = dynamic_cast<Font*>(Object::IDToPointer(style.m_Font.GetInstanceID())))
        return font;
    if (Font* font = dynamic_cast<Font*>(Object::IDToPointer(s_DefaultFont)))
        return font;
    return GetBuiltinGUIFont();
}

namespace
{
// The colour of the layout measuring asks for: the layouts are cached by colour too, so it must be
// the one drawing will ask for.
ColorRGBABytes MeasuringColor(const GUIStyle& style)
{
    ColorRGBA color = style.m_States[kNormal].textColor;
    // Measuring may happen while there is no GUI state; the style's colour is then used without a
    // tint. Otherwise the steps follow DrawContent, including the halved alpha.
    if (const GUIState* state = GetGUIStatePtr())
    {
        color = Multiply(Multiply(color, state->color), state->contentColor);
        if (!state->enabled)
            color.a *= 0.5f;
    }
    return ToBytes(color);
}

TextLayoutGenerator* MeasuringLayout(const GUIStyle& style, const Rectf& rect, const GUIContent& content)
{
    return style.GetTextLayout(rect, content, MeasuringColor(style));
}

// The text's length is itself a valid index, the place after the last character. For "abc", 7
// becomes 3 and -2 becomes 0.
int ClampIndex(int index, const GUIContent& content)
{
    return std::max(0, std::min(index, int(content.text.size())));
}

// Summed as floats: stored offsets may be any 32-bit values, whose int sum could overflow.
float PaddingWidth(const GUIStyle& style)
{
    return float(style.m_Padding.left) + float(style.m_Padding.right);
}

float PaddingHeight(const GUIStyle& style)
{
    return float(style.m_Padding.top) + float(style.m_Padding.bottom);
}

// Cursor pieces are drawn in the GUI clip's space; the cursor points are not.
Vector2f CursorPoint(const GUIStyle& style, const Rectf& rect, const GUIContent& content, int index)
{
    const Vector2f p = style.GetCursorPixelPosition(rect, content, index);
    return Vector2f(p.x - style.m_ClipOffset.x, p.y - style.m_ClipOffset.y);
}

void DrawWhite(const Rectf& rect, const ColorRGBA& color)
{
    DrawGUITexture(rect, GetBuiltinWhiteTexture(), ToBytes(color), GetGUIBlendMaterial());
}

// The area the selection and the composition underline are drawn in, made the GUI clip when the
// style clips; the visible rectangle is the clip again once the pieces are drawn.
Rectf BeginSelectionArea(const GUIStyle& style, GUIState& state, const Rectf& rect)
{
    const Rectf& visible = state.clipState.GetVisibleRect();
    // A style that doesn't clip keeps this rectangle; otherwise the narrower area replaces it
    // below.
    SetGUIClipRect(visible);
    Rectf area = MinusPadding(style, rect);
    if (style.m_Clipping != 0)
    {
        area = Intersect(area, visible);
        area.x += style.m_ContentOffset.x + style.m_ClipOffset.x;
        area.y += style.m_ContentOffset.y + style.m_ClipOffset.y;
        SetGUIClipRect(area);
    }
    return area;
}

void DrawCompositionUnderline(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content,
                              const GUIStyleState& block, int first, int last)
{
    if (!state.enabled)
        return;
    const float lineHeight = style.GetLineHeight();
    const Rectf area = BeginSelectionArea(style, state, rect);
    const ColorRGBA color = Multiply(Multiply(block.textColor, state.color), state.contentColor);
    last = std::max(first, last);
    const Vector2f p1 = CursorPoint(style, rect, content, first);
    const Vector2f p2 = CursorPoint(style, rect, content, last);
    // For a line height of 20 the thickness is max(1, 0.6) = 1 and the offset 19 - 1 = 18, so the
    // line sits just above the bottom of the row.
    const float thickness = std::max(1.0f, 0.03f * lineHeight);
    const float offset = 0.95f * lineHeight - thickness;
    float x = p1.x, y = p1.y;
    // Each pass underlines one row up to the right edge and goes on at the left edge of the next.
    // The last row, ending at p2, is drawn after the loop. The small tolerance keeps rounding in y
    // from adding a row.
    while (y < p2.y - 0.01f)
    {
        DrawWhite(Rectf(x, y + offset, area.x + area.width - x + 1.0f, thickness), color);
        y += std::ceil(lineHeight);
        x = area.x;
    }
    DrawWhite(Rectf(x, y + offset, p2.x - x + 1.0f, thickness), color);
    SetGUIClipRect(state.clipState.GetVisibleRect());
}

// Equal indices mean a cursor 1 pixel wide, different ones a selection. The selection may run
// backwards, with first after last, so the ends are put in order before the rectangles are worked
// out.
void DrawSelectionOrCursor(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int first, int last, const ColorRGBA& cursorColor,
                           const ColorRGBA& selectionColor)
{
    if (!state.enabled)
        return;
    const float lineHeight = style.GetLineHeight();
    const Rectf area = BeginSelectionArea(style, state, rect);
    if (first == last)
    {
        Vector2f p = CursorPoint(style, rect, content, first);
        // A cursor after a text that fills the field would be cut off at its right edge.
        if (first == int(content.text.size()) && p.x >= rect.GetXMax())
            p.x -= 1.0f;
        DrawWhite(Rectf(p.x, p.y, 1.0f, lineHeight), Multiply(cursorColor, state.color));
    }
    else
    {
        const Vector2f p1 = CursorPoint(style, rect, content, std::min(first, last));
        const Vector2f p2 = CursorPoint(style, rect, content, std::max(first, last));
        Rectf pieces[3];
        const int count = GUIStyle::CalcSelectionRects(p1, p2, area, lineHeight, pieces);
        const ColorRGBA color = Multiply(selectionColor, state.color);
        for (int i = 0; i < count; ++i)
            DrawWhite(pieces[i], color);
    }
    SetGUIClipRect(state.clipState.GetVisibleRect());
}
}  // namespace

// Adds up the unscaled image and the text, then the padding. A text of 30 by 16 beside an image of
// 20 by 20 gives 50 by 20, and 58 by 28 with 4 of padding on each side. A fixed size is applied
// last and so includes the padding: a fixed width of 80 gives 80 by 28.
Vector2f GUIStyle::CalcSize(const GUIContent& content) const
{
    const GUIStyle& style = *this;
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return Vector2f(style.m_FixedWidth, style.m_FixedHeight);
    float tw = 0.0f, th = 0.0f;
    if (!content.text.empty() && style.m_ImagePosition != kImageOnly)
        if (TextLayoutGenerator* layout = MeasuringLayout(style, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content))
        {
            tw = layout->GetRect().width;
            th = layout->GetRect().height;
        }
    float iw = 0.0f, ih = 0.0f;
    if (content.image && style.m_ImagePosition != kTextOnly)
    {
        iw = float(content.image->ImageWidth());
        ih = float(content.image->ImageHeight());
    }
    Vector2f size;
    switch (style.m_ImagePosition)
    {
    case kImageLeft: size = Vector2f(tw + iw, std::max(th, ih)); break;
    case kImageAbove: size = Vector2f(std::max(tw, iw), th + ih); break;
    case kImageOnly: size = Vector2f(iw, ih); break;
    default: size = Vector2f(tw, th); break;
    }
    // Empty content still gets the height of one line, so an empty text field doesn't collapse to
    // its padding.
    if (style.m_ImagePosition != kImageOnly && content.text.empty() && !content.image)
        size.y = style.GetLineHeight();
    size.x += PaddingWidth(style);
    size.y += PaddingHeight(style);
    if (style.m_FixedWidth != 0.0f)
        size.x = style.m_FixedWidth;
    if (style.m_FixedHeight != 0.0f)
        size.y = style.m_FixedHeight;
    return size;
}

// The width includes the padding, which the layout takes off before wrapping. A fixed height is
// returned as it is, with no padding added.
float GUIStyle::CalcHeight(const GUIContent& content, float width) const
{
    const GUIStyle& style = *this;
    if (style.m_FixedHeight != 0.0f)
        return style.m_FixedHeight;
    const float ih = content.image ? float(content.image->ImageHeight()) : 0.0f;
    float th = 0.0f;
    // The height matters only for scaling an image left of wrapped text; at 1000 the width is
    // normally what limits that image.
    if (TextLayoutGenerator* layout = MeasuringLayout(style, Rectf(0.0f, 0.0f, width, 1000.0f), content))
        th = layout->GetRect().height;
    float height;
    switch (style.m_ImagePosition)
    {
    case kImageLeft: height = std::max(th, ih); break;
    case kImageAbove: height = th + ih; break;
    case kImageOnly: height = ih; break;
    default: height = th; break;
    }
    return height + PaddingHeight(style);
}

// The minimum is how far the content may be squeezed. Without word wrap both widths are the same.
// With it, a text 200 wide gives 32 and 200, while one 20 wide gives 20 and 20. Image and padding
// are added to both, but a fixed width is returned unchanged.
void GUIStyle::CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const
{
    const GUIStyle& style = *this;
    if (style.m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = style.m_FixedWidth;
        return;
    }
    minWidth = maxWidth = 0.0f;
    if (Font* font = style.GetCurrentFont())
    {
        TextLayoutGenerator::Settings settings;
        settings.fontInstanceID = font->GetInstanceID();
        settings.anchor = style.m_Alignment;
        settings.alignment = 3;
        settings.wrapWidth = 0.0f;
        settings.tabSize = 16.0f;
        settings.lineSpacing = 1.0f;
        settings.richText = style.m_RichText;
        settings.pixelCorrect = true;
        // Only a font of the style's own takes its size and style here.
        const bool ownFont = dynamic_cast<Font*>(Object::IDToPointer(style.m_Font.GetInstanceID())) != nullptr;
        settings.fontSize = ownFont ? style.m_FontSize : 0;
        settings.fontStyle = ownFont ? style.m_FontStyle : 0;
        const float width = TextLayoutGenerator::Get(content.text, settings).GetRect().width;
        maxWidth = width;
        minWidth = style.m_WordWrap ? std::min(32.0f, width) : width;
    }
    if (content.image)
    {
        const float iw = float(content.image->ImageWidth());
        switch (style.m_ImagePosition)
        {
        case kImageOnly: minWidth = maxWidth = iw; break;
        case kImageAbove:
            minWidth = std::max(iw, minWidth);
            maxWidth = std::max(iw, maxWidth);
            break;
        case kImageLeft:
            minWidth += iw;
            maxWidth += iw;
            break;
        default: break;
        }
    }
    minWidth += PaddingWidth(style);
    maxWidth += PaddingWidth(style);
}

float GUIStyle::GetLineHeight() const
{
    Font* font = GetCurrentFont();
    return font ? font->GetLineHeight(m_FontSize) : 0.0f;
}

// Adds up advances until the next character would go over the width left inside the padding. With
// advances of 10, width 38 and padding 8, three characters fill the 30 exactly and the result is
// 3. A character with no advance gives -1, which callers must tell apart from a count.
int GUIStyle::GetNumCharactersThatFitWithinWidth(const UInt16* text, int length, float width) const
{
    const GUIStyle& style = *this;
    Font* font = style.GetCurrentFont();
    if (!font || length <= 0)
        return 0;
    font->RequestGlyphsForText(text, length, 0, 0, std::vector<FormatChange>());
    const float available = width - PaddingWidth(style);
    float sum = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        const float advance = font->GetGlyphAdvance(text[i], style.m_FontSize, style.m_FontStyle);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > available)
            return i;
    }
    return length;
}

// The result includes the content and clip offsets, and GetCursorStringIndex takes the same
// offsets off again. The two must change together, or a click would land on the wrong character.
// An index outside the text is clamped; without a layout the point is the origin.
Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int index) const
{
    const GUIStyle& style = *this;
    TextLayoutGenerator* layout = MeasuringLayout(style, rect, content);
    if (!layout)
        return Vector2f(0.0f, 0.0f);
    const Vector2f p = layout->GetCursorPosition(MinusPadding(style, rect), ClampIndex(index, content));
    return Vector2f(p.x + style.m_ContentOffset.x + style.m_ClipOffset.x,
                    p.y + style.m_ContentOffset.y + style.m_ClipOffset.y);
}

int GUIStyle::GetCursorStringIndex(const Rectf& rect, const GUIContent& content, const Vector2f& point) const
{
    const GUIStyle& style = *this;
    TextLayoutGenerator* layout = MeasuringLayout(style, rect, content);
    if (!layout)
        return 0;
    const Vector2f local(point.x - (style.m_ContentOffset.x + style.m_ClipOffset.x),
                         point.y - (style.m_ContentOffset.y + style.m_ClipOffset.y));
    return layout->GetCursorIndexAtPosition(MinusPadding(style, rect), local);
}

// Sets no clip of its own, unlike DrawSelectionOrCursor, and uses the rectangle without snapping
// it.
void GUIStyle::DrawCursor(GUIState& state, const Rectf& rect, const GUIContent& content, int index,
                          const ColorRGBA& cursorColor) const
{
    if (!state.enabled)
        return;
    const Vector2f p = CursorPoint(*this, rect, content, index);
    DrawWhite(Rectf(p.x, p.y, 1.0f, GetLineHeight()), Multiply(cursorColor, state.color));
}

// Needs p1 to come before p2 in the text. With an area at x = 10 and 100 wide, line height 16, p1
// = (50, 0) and p2 = (30, 48), the pieces are 60 wide at (50, 0), then 100 by 32 at (10, 16), then
// 20 wide at (10, 48). For two neighbouring lines the middle piece has no height but is still
// counted.
int GUIStyle::CalcSelectionRects(const Vector2f& p1, const Vector2f& p2, const Rectf& area, float lineHeight,
                                 Rectf out[3])
{
    if (p1.y == p2.y)
    {
        out[0] = Rectf(p1.x, p1.y, p2.x - p1.x, lineHeight);
        return 1;
    }
    out[0] = Rectf(p1.x, p1.y, area.x + area.width - p1.x, lineHeight);
    out[1] = Rectf(area.x, p1.y + lineHeight, area.width, p2.y - p1.y - lineHeight);
    // A selection ending at the start of a line has nothing to mark on that line.
    if (p2.x == area.x)
        return 2;
    out[2] = Rectf(area.x, p2.y, p2.x - area.x, lineHeight);
    return 3;
}

// Draws the background, then the selection or cursor, then the content, so that the text stays
// readable on top of the selection. Without keyboard focus neither selection nor cursor appears.
void GUIStyle::DrawWithTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                                     bool isActive, bool on, bool hasKeyboardFocus,
                                     bool drawSelectionAsComposition, int firstSelected, int lastSelected,
                                     const ColorRGBA& cursorColor, const ColorRGBA& selectionColor) const
{
    const GUIStyle& style = *this;
    const Rectf drawn = style.SnapRect(rect);
    const GUIStyleState& block = style.GetStyleState(state, isHover, isActive, on, hasKeyboardFocus);
    style.DrawBackground(state, drawn, block);
    if (hasKeyboardFocus)
    {
        // The indices come from the caller and may lie outside the current text.
        int first = ClampIndex(firstSelected, content), last = ClampIndex(lastSelected, content);
        if (drawSelectionAsComposition)
        {
            DrawCompositionUnderline(style, state, drawn, content, block, first, last);
            // Collapsing the range makes the next call draw a cursor at the end of the composition
            // and not a selection over it.
            first = last;
        }
        DrawSelectionOrCursor(style, state, drawn, content, first, last, cursorColor, selectionColor);
    }
    style.DrawContent(state, drawn, content, block);
}
