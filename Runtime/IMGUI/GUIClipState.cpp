/*
 * Keeps a stack of nested clips for one GUI event and rewrites the event's mouse position and
 * delta into the innermost clip's coordinates. BeginOnGUI stores the absolute mouse and pushes a
 * base clip, Push and Pop change the top, and EndOnGUI puts the absolute values back, so the calls
 * must come in that order. Push, Pop and SetMatrix end in the private Apply, which in repaint
 * events also loads the projection and the clip texture matrix. The remaining functions make the
 * clip texture and the GUI materials on demand and remember them by instance ID.
 */
#include "Runtime/IMGUI/GUIClipState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Player/InputEvent.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

namespace
{
constexpr int kGUIHideFlags = 13;
constexpr int kClipTextureSize = 16;
// One texel of the 16, 1/16 = 0.0625, is the transparent border, and the 14 texels inside it span
// 14/16 = 0.875. Both values depend on kClipTextureSize and must change with it.
constexpr float kClipInset = 0.0625f;
constexpr float kClipSpan = 0.875f;

// The scroll offset cancels the rectangle's origin, -10000 + 10000 = 0, so under the base clip GUI
// coordinates equal absolute ones, while clips pushed at negative positions still fit inside it.
// The global scroll offset starts at 0 and so sums only the offsets of pushed clips.
const GUIClip kBaseClip = {Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f),
                           Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f), Vector2f(10000.0f, 10000.0f),
                           Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)};

Rectf s_GUIClipRect(0.0f, 0.0f, 1.0f, 1.0f);
// Instance IDs, 0 while nothing has been made. Each use looks the object up again, so one
// destroyed in the meantime is made anew instead of leaving a dangling pointer.
int s_ClipTexture = 0;
int s_BlendMaterial = 0;
int s_BlitMaterial = 0;
int s_ClipTextMaterial = 0;

Matrix4x4f Identity()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    return identity;
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
float RoundHalfUp(float value)
{
    return std::floor(value + 0.5f);
}

// Kept by instance ID: every object goes at shut-down, these with them.
Orvun::Material* GetOrCreateMaterial(int& instanceID, const char* shaderName)
{
    if (Orvun::Material* material = dynamic_cast<Orvun::Material*>(Object::IDToPointer(instanceID)))
        return material;
    InitializeGUIClipTexture();
    Shader* shader = static_cast<Shader*>(GetBuiltinResourceManager().GetResource(ClassID::Shader, shaderName));
    // The built-in resources' manager says once that it is missing; GUI drawing is skipped.
    if (!shader)
        return nullptr;
    Orvun::Material* material = Orvun::Material::CreateWithShader(shader, kGUIHideFlags);
    // A failed creation leaves 0 behind, so the next call tries again.
    instanceID = material ? material->GetInstanceID() : 0;
    return material;
}
}  // namespace

Vector2f MultiplyGUIPoint(const Matrix4x4f& m, const Vector2f& p)
{
    // The third column is left out because z is 0. With an affine matrix w is 1 and the divide
    // changes nothing.
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(x / w, y / w);
}

GUIClipState::GUIClipState() : m_Matrix(Identity()), m_InverseMatrix(Identity())
{
}

void GUIClipState::BeginOnGUI(InputEvent& event)
{
    // Both absolute positions must be saved before Apply overwrites the event. Later conversions
    // start from them, so nested pushes and pops do not accumulate rounding.
    m_AbsoluteMouse = event.mousePosition;
    m_PreviousAbsoluteMouse = event.mousePosition - event.delta;
    m_Matrix = m_InverseMatrix = Identity();
    m_Entries.clear();
    m_Entries.push_back(kBaseClip);
    Apply(event);
}

void GUIClipState::EndOnGUI(InputEvent& event)
{
    // Pop never removes the base clip, so a balanced event ends with exactly one entry. An ignored
    // or used event may end unbalanced without a message; clips left over are cleared by the next
    // BeginOnGUI.
    if (m_Entries.size() != 1 && event.type != InputEvent::kIgnore && event.type != InputEvent::kUsed)
    {
        if (m_Entries.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    if (!m_Entries.empty())
        m_Entries.pop_back();
    event.mousePosition = m_AbsoluteMouse;
    event.delta = m_AbsoluteMouse - m_PreviousAbsoluteMouse;
}

void GUIClipState::EndOnGUIFromException()
{
    // Drops the whole stack without a message and leaves the event as it is. Until the next
    // BeginOnGUI, Push is refused and point conversions return (0, 0).
    m_Entries.clear();
}

void GUIClipState::Push(InputEvent& event, const Rectf& rect, const Vector2f& scrollOffset,
                        const Vector2f& renderOffset, bool resetOffset)
{
    if (m_Entries.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    // This refers into the vector, so the new clip must be complete before push_back, which may
    // move the entries.
    const GUIClip& parent = m_Entries.back();
    Vector2f scroll = scrollOffset;
    float x = rect.x + parent.physicalRect.x + parent.scrollOffset.x;
    // The part cut off on the left moves into the scroll offset, so the clip's own origin stays
    // put. With a parent at 100 without scroll, a rectangle at -30 and 80 wide starts at 70: x
    // becomes 100, scroll.x drops by 30, and the right edge stays at 150, leaving a width of 50.
    if (x < parent.physicalRect.x)
    {
        scroll.x += x - parent.physicalRect.x;
        x = parent.physicalRect.x;
    }
    float y = rect.y + parent.physicalRect.y + parent.scrollOffset.y;
    if (y < parent.physicalRect.y)
    {
        scroll.y += y - parent.physicalRect.y;
        y = parent.physicalRect.y;
    }
    const float right = std::min(parent.scrollOffset.x + parent.physicalRect.x + rect.x + rect.width,
                                 parent.physicalRect.x + parent.physicalRect.width);
    const float bottom = std::min(parent.scrollOffset.y + parent.physicalRect.y + rect.y + rect.height,
                                  parent.physicalRect.y + parent.physicalRect.height);
    GUIClip clip;
    // A clip wholly outside its parent gets size 0, never a negative one.
    clip.physicalRect = Rectf(x, y, std::max(x, right) - x, std::max(y, bottom) - y);
    clip.rect = rect;
    clip.scrollOffset = scroll;
    clip.globalScrollOffset = parent.globalScrollOffset + scroll;
    // A reset starts from this clip's own absolute origin, x + scroll.x, and drops what the
    // parents have accumulated; otherwise the offsets add up.
    clip.renderOffset = resetOffset ? Vector2f(x + scroll.x + renderOffset.x, y + scroll.y + renderOffset.y)
                                    : parent.renderOffset + renderOffset;
    m_Entries.push_back(clip);
    Apply(event, m_Entries.back());
}

void GUIClipState::Pop(InputEvent& event)
{
    if (m_Entries.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Entries.pop_back();
    Apply(event, m_Entries.back());
}

void GUIClipState::Apply(InputEvent& event)
{
    if (!m_Entries.empty())
        Apply(event, m_Entries.back());
}

void GUIClipState::Reapply(InputEvent& event)
{
    Apply(event);
}

void GUIClipState::Apply(InputEvent& event, const GUIClip& top)
{
    event.mousePosition = ClipPoint(m_AbsoluteMouse);
    const Vector2f inverse = MultiplyGUIPoint(m_InverseMatrix, m_AbsoluteMouse);
    const Rectf& r = top.physicalRect;
    // Physical rectangles lie in the space before the GUI matrix, so the mouse is taken back
    // through the inverse first. The right and bottom edges are outside.
    m_MouseInsideClip = r.x <= inverse.x && inverse.x < r.x + r.width && r.y <= inverse.y && inverse.y < r.y + r.height;
    // A scroll event's delta is the wheel movement, not a difference of mouse positions, so it is
    // left alone.
    if (event.type != InputEvent::kScrollWheel)
        event.delta = event.mousePosition - ClipPoint(m_PreviousAbsoluteMouse);
    // The clip's visible part in its own coordinates: with a scroll offset of -30 it begins at x =
    // 30.
    m_VisibleRect = Rectf(-top.scrollOffset.x, -top.scrollOffset.y, r.width, r.height);
    if (event.type == InputEvent::kRepaint)
        LoadGUIClipProjection(top);
}

void GUIClipState::LoadGUIClipProjection(const GUIClip& top)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    int targetWidth = 0, targetHeight = 0;
    if (RenderTexture* target = device->GetActiveRenderTexture())
    {
        targetWidth = target->GetWidth();
        targetHeight = target->GetHeight();
    }
    else if (ScreenManager* screen = GetScreenManagerPtr())
    {
        targetWidth = screen->GetWidth();
        targetHeight = screen->GetHeight();
    }
    // A minimised window or an empty target has no pixels: a projection over it would be infinite.
    if (targetWidth <= 0 || targetHeight <= 0)
        return;

    const Rectf& r = top.physicalRect;
    const float px = RoundHalfUp(r.x - top.renderOffset.x);
    const float py = RoundHalfUp(r.y - top.renderOffset.y);
    // Adding 0.5 and truncating matches RoundHalfUp here, since the value is never negative. The
    // ortho size below rounds the same way, so the two cancel out.
    const float pixelWidth = float(int(std::max(0.0f, r.width) + 0.5f));
    const float pixelHeight = float(int(std::max(0.0f, r.height) + 0.5f));
    const float sx = pixelWidth / float(targetWidth);
    const float sy = pixelHeight / float(targetHeight);
    const Vector2f o = MultiplyGUIPoint(m_Matrix, Vector2f(px, py));
    Matrix4x4f c = Identity();
    // The viewport covers the whole target, so this scale and offset place the clip in it. With an
    // identity matrix, no scroll or render offset, a clip at x 100, 200 wide, on an 800-pixel
    // target gives sx = 0.25: vertex x 0 becomes 25, which is 25/200 = 0.125 of the ortho range,
    // or pixel 100.
    c.Get(0, 0) = sx;
    c.Get(1, 1) = sy;
    c.Get(0, 3) = o.x * sx;
    c.Get(1, 3) = o.y * sy;
    device->SetViewport(0, 0, targetWidth, targetHeight);

    const Vector2f q = MultiplyGUIPoint(m_Matrix, Vector2f(-top.scrollOffset.x, -top.scrollOffset.y));
    const float left = q.x * sx, right = q.x * sx + RoundHalfUp(r.width);
    const float topEdge = q.y * sy, bottomEdge = q.y * sy + RoundHalfUp(r.height);
    Matrix4x4f projection;
    // y grows downward: the top edge maps to the top of the target.
    projection.SetOrtho(left, right, bottomEdge, topEdge, -1.0f, 100.0f);
    if (device->UsesHalfTexelOffset() && pixelWidth > 0.0f && pixelHeight > 0.0f)
    {
        // Integer GUI coordinates hit pixel centres.
        Matrix4x4f shifted = Identity();
        // Normalised device coordinates span 2 across the target, so 1 / width is half a pixel.
        // The shift is multiplied on the left to act after the projection.
        shifted.Get(0, 3) = -1.0f / float(targetWidth);
        shifted.Get(1, 3) = 1.0f / float(targetHeight);
        shifted *= projection;
        projection = shifted;
    }
    // The order matters: a vertex goes through the GUI matrix first, then the clip's placement,
    // then the ortho projection. View and world stay identity because everything is in here.
    projection *= c;
    projection *= m_Matrix;
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(Identity());
    device->SetWorldMatrix(Identity());
    SetGUIClipRect(m_VisibleRect);
}

void GUIClipState::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    // A refused matrix leaves the old pair in place, so m_InverseMatrix always belongs to
    // m_Matrix.
    if (!Matrix4x4f::InvertFull(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                    "scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    Apply(event);
}

Vector2f GUIClipState::UnclipPoint(const Vector2f& point) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClip& top = m_Entries.back();
    return MultiplyGUIPoint(m_Matrix, point) + top.scrollOffset + Vector2f(top.physicalRect.x, top.physicalRect.y);
}

Vector2f GUIClipState::ClipPoint(const Vector2f& point) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClip& top = m_Entries.back();
    // With an identity matrix, a clip at physical x 100 and scroll -30 turns absolute x 120 into
    // 120 + 30 - 100 = 50.
    return MultiplyGUIPoint(m_InverseMatrix, point) - top.scrollOffset -
           Vector2f(top.physicalRect.x, top.physicalRect.y);
}

Rectf GUIClipState::UnclipRect(const Rectf& rect) const
{
    if (m_Entries.empty())
        return Rectf();
    const GUIClip& top = m_Entries.back();
    // Rectangles are only moved; the GUI matrix is not applied to them.
    return Rectf(rect.x + top.scrollOffset.x + top.physicalRect.x, rect.y + top.scrollOffset.y + top.physicalRect.y,
                 rect.width, rect.height);
}

Rectf GUIClipState::ClipRect(const Rectf& rect) const
{
    if (m_Entries.empty())
        return Rectf();
    const GUIClip& top = m_Entries.back();
    return Rectf(rect.x - top.globalScrollOffset.x - top.physicalRect.x,
                 rect.y - top.globalScrollOffset.y - top.physicalRect.y, rect.width, rect.height);
}

Rectf GUIClipState::GetTopRect() const
{
    return m_Entries.empty() ? Rectf() : m_Entries.back().rect;
}

Rectf GUIClipState::GetTopmostPhysicalRect() const
{
    return m_Entries.empty() ? Rectf() : m_Entries.back().physicalRect;
}

Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& rect)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // A zero, negative or NaN size takes infinity, so the scale never turns negative.
    const float scaleX = rect.width > 0.0f ? kClipSpan / rect.width : infinity;
    const float scaleY = rect.height > 0.0f ? kClipSpan / rect.height : infinity;
    Matrix4x4f matrix = Identity();
    matrix.Get(0, 0) = scaleX;
    matrix.Get(1, 1) = scaleY;
    // For a rectangle at x 100, 200 wide, the scale is 0.004375 and the offset 0.0625 - 0.4375 =
    // -0.375, so x 100 maps to 0.0625 and x 300 to 0.9375.
    matrix.Get(0, 3) = kClipInset - rect.x * scaleX;
    matrix.Get(1, 3) = kClipInset - rect.y * scaleY;
    return matrix;
}

void SetGUIClipRect(const Rectf& rect)
{
    s_GUIClipRect = rect;
    // Without a device only the rectangle is remembered.
    if (GfxDevice* device = CurrentGfxDevice())
        device->GetBuiltinParamValues().SetMatrixParam(kShaderStoredMatGUIClip, CalculateGUIClipTextureMatrix(rect));
}

const Rectf& GetGUIClipRect()
{
    return s_GUIClipRect;
}

Texture2D* InitializeGUIClipTexture()
{
    if (Texture2D* texture = dynamic_cast<Texture2D*>(Object::IDToPointer(s_ClipTexture)))
        return texture;
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    if (!texture)
        return nullptr;
    texture->ResetDefaults();
    texture->SetHideFlags(kGUIHideFlags);
    if (!texture->InitTexture(kClipTextureSize, kClipTextureSize, kTexFormatAlpha8, 0, 1, 0))
    {
        DestroyObjectLocked(texture);
        return nullptr;
    }
    uint8_t* pixels = texture->GetImageData();
    for (int y = 0; y < kClipTextureSize; ++y)
        for (int x = 0; x < kClipTextureSize; ++x)
        {
            const bool border = x == 0 || y == 0 || x == kClipTextureSize - 1 || y == kClipTextureSize - 1;
            pixels[y * kClipTextureSize + x] = border ? 0 : 255;
        }
    // Nearest filtering keeps the cut hard instead of fading across the border texel. Clamping
    // makes coordinates beyond 0..1 read the transparent border; with repeat, drawing would
    // reappear outside the clip.
    texture->SetFilterMode(kTexFilterNearest);
    texture->SetWrapMode(kTexWrapClamp);
    texture->OnLoaded(kLoadModeCreatedByCode);
    texture->UpdateImageData();
    // Recorded only after everything has succeeded; a failure above leaves the old ID and the next
    // call tries again.
    s_ClipTexture = texture->GetInstanceID();
    ShaderLab::SetGlobalTexture("_GUIClipTexture", texture);
    return texture;
}

Orvun::Material* GetGUIBlendMaterial()
{
    return GetOrCreateMaterial(s_BlendMaterial, "Internal-GUITextureClip.shader");
}

Orvun::Material* GetGUIBlitMaterial()
{
    return GetOrCreateMaterial(s_BlitMaterial, "Internal-GUITextureBlit.shader");
}

Orvun::Material* GetGUIClipTextMaterial()
{
    return GetOrCreateMaterial(s_ClipTextMaterial, "Internal-GUITextureClipText.shader");
}

void CleanupGUIClipResources()
{
    s_ClipTexture = s_BlendMaterial = s_BlitMaterial = s_ClipTextMaterial = 0;
    s_GUIClipRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
}
