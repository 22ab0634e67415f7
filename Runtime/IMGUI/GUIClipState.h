#pragma once
// The GUI's clip stack and GUI matrix: every GUI call works in the coordinates of the innermost
// clip, the current event's mouse position included, and in repaint events the drawing
// projection maps clip space through the GUI matrix onto the target. Drawing is cut to the
// visible rectangle by the clip texture, whose border is transparent, sampled at a coordinate the
// GUI shaders compute from the vertex position with "_GUIClipTextureMatrix". Main thread only.

#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

struct InputEvent;
class Texture2D;
namespace Orvun
{
class Material;
}

struct GUIClip
{
    Rectf physicalRect;     // absolute, already cut to the parent
    Rectf rect;             // as pushed, in the parent's coordinates
    Vector2f scrollOffset;  // corrected when the clip was cut on its left or top
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
};

class GUIClipState
{
public:
    GUIClipState();

    void BeginOnGUI(InputEvent& event);
    void EndOnGUI(InputEvent& event);
    void EndOnGUIFromException();
    void Push(InputEvent& event, const Rectf& rect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    void Pop(InputEvent& event);
    void Apply(InputEvent& event);
    void Reapply(InputEvent& event);
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }

    Vector2f UnclipPoint(const Vector2f& point) const;
    Vector2f ClipPoint(const Vector2f& point) const;
    Rectf UnclipRect(const Rectf& rect) const;
    Rectf ClipRect(const Rectf& rect) const;
    Rectf GetTopRect() const;
    Rectf GetTopmostPhysicalRect() const;

    const std::vector<GUIClip>& GetEntries() const { return m_Entries; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsMouseInsideClip() const { return m_MouseInsideClip; }
    const Vector2f& GetAbsoluteMouse() const { return m_AbsoluteMouse; }

private:
    void Apply(InputEvent& event, const GUIClip& top);
    void LoadGUIClipProjection(const GUIClip& top);

    std::vector<GUIClip> m_Entries;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMouse;
    Vector2f m_PreviousAbsoluteMouse;
    Rectf m_VisibleRect;
    bool m_MouseInsideClip = false;
};

// The matrix × point of the GUI's 2D transforms (z 0, perspective divide; (0, 0) when |w| is tiny).
Vector2f MultiplyGUIPoint(const Matrix4x4f& matrix, const Vector2f& point);

// Remembers the rectangle and loads "_GUIClipTextureMatrix", which maps it onto the clip texture's
// opaque inside (0.0625 .. 0.9375).
void SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();
// The clip matrix SetGUIClipRect loads for a rectangle.
Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& rect);
// "_GUIClipTexture": 16 × 16 Alpha8, opaque but for a transparent one-pixel border; made once.
Texture2D* InitializeGUIClipTexture();
// Made on first use, kept for the process; null without their built-in shader.
Orvun::Material* GetGUIBlendMaterial();
Orvun::Material* GetGUIBlitMaterial();
Orvun::Material* GetGUIClipTextMaterial();
// Forgets the clip texture and the materials (they go with every object at shut-down).
void CleanupGUIClipResources();
