#pragma once
// Screen-space GUI elements: components whose transform position, in normalized camera
// coordinates (y up), says where they appear. A camera draws the enabled ones after its scene
// when its game object has a GUILayer, back to front by the z of their local position; the same
// layer answers which element lies under a screen point. Elements join and leave the set of
// enabled elements only when a layer next renders. Main thread only.

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Objects/Behaviour.h"

class Camera;

class GUIElement : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::GUIElement;

    explicit GUIElement(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }

    // camera: the camera's pixel rectangle with the window origin.
    virtual void RenderGUIElement(const Rectf& camera) = 0;
    virtual Rectf GetScreenRect(const Rectf& camera) = 0;
    bool HitTest(float x, float y, const Rectf& camera);

protected:
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
};

class GUILayer : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::GUILayer;

    explicit GUILayer(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }
    // Make and free the set of enabled elements.
    static void InitializeClass();
    static void CleanupClass();

    void Render();
    // The topmost element under the screen point, or null.
    GUIElement* HitTest(float x, float y);
};

// The camera render step: the camera's enabled GUI layer draws its elements.
void RenderGUILayerOfCamera(Camera& camera);
// How many pending changes wait for the next layer render (at most one per element).
size_t CountPendingGUIElementChanges();
