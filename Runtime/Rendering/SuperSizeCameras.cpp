/*
 * Renders all cameras once per tile with slightly shifted projections, and puts the cameras back
 * afterwards. The calls belong in the order save, one render per tile, restore; the saved list is
 * file-wide, so only one such capture can be under way at a time. The viewports are saved for the
 * caller's sake, as the tile rendering here changes projections alone.
 */
#include "Runtime/Rendering/SuperSizeCameras.h"

#include <vector>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
struct SavedCamera
{
    // An ID instead of a pointer, so that a camera destroyed between saving and restoring is never
    // dereferenced.
    int instanceID;
    Rectf viewport;
};

std::vector<SavedCamera> s_SavedCameras;

std::vector<Camera*> AllCameras()
{
    const CameraRegistry* registry = GetCameraRegistryPointer();
    return registry ? registry->GetAllCameras() : std::vector<Camera*>();
}
}  // namespace

Matrix4x4f OffsetProjectionForTile(const Matrix4x4f& projection, bool orthographic, float width, float height,
                                   int column, int row, int superSize)
{
    // A pixel is 2 / width wide in clip space. For superSize 2 and width 100, columns 0 and 1 give
    // -0.01 and 0, half a pixel apart.
    const float dx = (float(column) / float(superSize) - 0.5f) / (width * 0.5f);
    const float dy = (float(row) / float(superSize) - 0.5f) / (height * 0.5f);
    Matrix4x4f moved = projection;
    if (orthographic)
    {
        moved[12] -= dx;
        moved[13] -= dy;
    }
    else
    {
        // A perspective divide by -z turns this addition into a shift of -dx, the same direction
        // as the orthographic case.
        moved[8] += dx;
        moved[9] += dy;
    }
    return moved;
}

void SaveCamerasForSuperSize()
{
    s_SavedCameras.clear();
    for (Camera* camera : AllCameras())
        s_SavedCameras.push_back({camera->GetInstanceID(), camera->GetNormalizedViewportRect()});
}

void RenderCamerasForTile(int column, int row, int superSize)
{
    CameraRegistry* registry = GetCameraRegistryPointer();
    if (!registry)
        return;
    for (Camera* camera : registry->GetAllCameras())
    {
        // Without the reset, the offset would be added to the previous tile's projection and grow
        // from tile to tile.
        camera->ResetProjectionMatrix();
        const Rectf viewport = camera->GetScreenViewportRect();
        camera->SetProjectionMatrix(OffsetProjectionForTile(camera->GetProjectionMatrix(), camera->GetOrthographic(),
                                                            viewport.width, viewport.height, column, row, superSize));
    }
    // The capture runs after the frame ended; each tile is a frame of its own to the device.
    GfxDevice* device = CurrentGfxDevice();
    // A frame that is already open is left for its owner to end.
    const bool beginFrame = device && !device->IsInsideFrame();
    if (beginFrame)
        device->BeginFrame();
    registry->RenderOffscreenCameras();
    registry->RenderOnscreenCameras();
    if (beginFrame)
        device->EndFrame();
}

void RestoreCamerasAfterSuperSize()
{
    // A camera a render message destroyed is gone from the ID map and skipped.
    for (const SavedCamera& saved : s_SavedCameras)
    {
        if (Camera* camera = dynamic_cast<Camera*>(Object::IDToPointer(saved.instanceID)))
        {
            camera->SetNormalizedViewportRect(saved.viewport);
            camera->ResetProjectionMatrix();
        }
    }
    s_SavedCameras.clear();
}
