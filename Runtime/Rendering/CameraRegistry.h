#pragma once
// The entry of rendering from the player loop: every enabled camera in one of two lists ordered by
// depth (cameras with a target texture, then those that draw to the screen), the current camera,
// the window rect of on-screen cameras, the custom render objects by render queue and the scripts
// that get OnRenderObject. Lists hold instance IDs, resolved on every visit, so a destroyed camera
// is skipped; while a list is walked, additions and removals wait and are applied after the walk,
// removals first. Main thread only.

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Rendering/Camera.h"

class LightmapSettings;
class MonoBehaviour;
namespace Orvun
{
class Material;
}

// Custom drawing that the render loops call at its render queue (projectors, halos).
class Renderable
{
public:
    virtual void RenderRenderable(const CullResults& cullResults) = 0;

protected:
    ~Renderable() = default;
};

class CameraRegistry
{
public:
    typedef std::multimap<int, Renderable*> RenderObjects;

    CameraRegistry();
    ~CameraRegistry();

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void ApplyPendingCameraChanges();
    void RenderOffscreenCameras();
    void RenderOnscreenCameras();

    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera);
    // The on-screen cameras, then the off-screen ones, each in its order.
    std::vector<Camera*> GetAllCameras() const;
    const std::vector<int>& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const std::vector<int>& GetOffscreenCameras() const { return m_OffscreenCameras; }

    const Rectf& GetWindowRect() const { return m_WindowRect; }
    // On-screen cameras with an implicit aspect recompute it.
    void SetWindowRect(const Rectf& rect);
    // The window becomes the whole screen at its current size, when the screen has one and the
    // window differs.
    void FollowScreenSize();
    const RectInt& GetCurrentPixelViewport() const { return m_CurrentPixelViewport; }
    void SetCurrentPixelViewport(const RectInt& viewport) { m_CurrentPixelViewport = viewport; }

    // Projectors pass their material's queue: 2000 is drawn at 2501, after the opaque queues.
    void AddRenderObject(int queue, Renderable* object);
    void RemoveRenderObject(Renderable* object);
    const RenderObjects& GetRenderObjects() const { return m_RenderObjects; }

    List<MonoBehaviour>& GetRenderObjectScripts() { return m_RenderObjectScripts; }
    // OnRenderObject of every script listed when the call began and still listed when its turn comes.
    void InvokeRenderObjectCallbacks();

    static void Create();
    static void Destroy();

private:
    void InsertByDepth(std::vector<int>& list, Camera& camera);
    void RenderCameras(const std::vector<int>& list, bool onscreen);

    int m_CurrentCamera = 0;
    std::vector<int> m_OnscreenCameras;
    std::vector<int> m_OffscreenCameras;
    std::vector<int> m_PendingAdditions;
    std::vector<int> m_PendingRemovals;
    bool m_Rendering = false;
    Rectf m_WindowRect;
    RectInt m_CurrentPixelViewport;
    RenderObjects m_RenderObjects;
    List<MonoBehaviour> m_RenderObjectScripts;
};

CameraRegistry& GetCameraRegistry();
CameraRegistry* GetCameraRegistryPointer();

// The queue a projector's material queue is drawn at.
int ProjectorRenderQueue(int materialQueue);

// Waits for running particle jobs, then gives every renderer with a pending scene update its
// update.
void UpdateAllRenderers();

// The device's world matrix with the transform type's normal mode and winding.
void SetObjectMatrix(const Matrix4x4f& matrix, int transformType);
// The current quality level's soft vegetation switch; off without quality settings.
bool IsSoftVegetationEnabled();
// False for a pass of the material's shader that asks for soft vegetation while it is off.
bool PassEnabledByQuality(int passIndex, const Orvun::Material& material);

// Switches the lightmap keywords for one object and stores its scale-offset; false with the OFF
// pair when the index names no lightmap with a texture.
bool SetupLightmaps(const LightmapSettings& settings, unsigned lightmapIndex, const Vector4f& scaleOffset, int mode);

// The falloff of the built-in light attenuation texture at x in 0-1.
float LightAttenuationCurve(float x);
float LightQuadraticAttenuation(float range);

// The four lightmap keywords, created once for the process in this order.
void CreateLightmapKeywords();
