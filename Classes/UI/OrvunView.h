#pragma once
// The main rendering view. It notices when its size changes (a rotation that swaps its sides)
// and rebuilds the main display's surface when the engine's display settings or its own size no
// longer match the surface, redrawing one frame at once so the new size is shown without a
// stale picture. Sizes are in points. Main thread only.

#include <vector>

#include "Kits/Host/Touch.h"

// Its touches go to the engine's touch table as they come.
class OrvunView : public View, public TouchResponder
{
public:
    // initWithFrame: the surface is first made for the frame's size.
    OrvunView(float width, float height);

    void TouchesBegan(const std::vector<Touch*>& touches, const std::vector<Touch*>& all) override;
    void TouchesMoved(const std::vector<Touch*>& touches, const std::vector<Touch*>& all) override;
    void TouchesEnded(const std::vector<Touch*>& touches, const std::vector<Touch*>& all) override;
    void TouchesCancelled(const std::vector<Touch*>& touches, const std::vector<Touch*>& all) override;

    void LayoutSubviews();
    void WillRotateTo(int orientation);
    void DidRotate();
    int ContentOrientation() const { return m_CurOrientation; }
    // Every frame, from repaint: rebuilds only when something no longer matches.
    void RecreateGLESSurfaceIfNeeded();
    void RecreateGLESSurface();
    bool NeedsRecreation() const { return m_RecreateView; }

private:
    float m_SurfaceWidth;
    float m_SurfaceHeight;
    int m_CurOrientation = 0;
    bool m_RecreateView = false;
};

// Null until the launch made it.
OrvunView* GetMainOrvunView();
void SetMainOrvunView(OrvunView* view);
