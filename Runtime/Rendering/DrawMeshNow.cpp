/*
 * Draws a mesh immediately through the current device, using the vertex channels of a pass the
 * caller has already set. The translation and rotation form builds a matrix and hands it to the
 * matrix form, which borrows the current camera's view, draws the chosen sub-meshes one by one and
 * then puts back the device's matrices.
 */
#include "Runtime/Rendering/DrawMeshNow.h"

#include <algorithm>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"

void DrawMeshSubset(const VertexChannelBindings& channels, Mesh& mesh, int subMeshIndex)
{
    const int count = static_cast<int>(mesh.GetSubMeshCount());
    // Leaves before the clamp below, whose upper bound would be -1 without sub-meshes; std::clamp
    // needs low <= high.
    if (count == 0)
        return;
    VBO* buffer = mesh.GetVertexBuffer(channels.GetSourceMask());
    if (!buffer)
        return;
    // A negative index draws sub-mesh 0 here; -1 stands for the whole mesh in DrawMeshNow alone.
    const SubMesh& subMesh = mesh.GetSubMesh(static_cast<uint32_t>(std::clamp(subMeshIndex, 0, count - 1)));
    buffer->DrawVBO(channels, subMesh.firstByte, subMesh.indexCount, static_cast<GfxPrimitiveType>(subMesh.topology),
                    subMesh.firstVertex, subMesh.vertexCount);
}

void DrawMeshNow(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex,
                 int transformFlags)
{
    GfxDevice& device = *CurrentGfxDevice();
    // Both matrices are copied before the calls below overwrite them on the device.
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    const CameraRegistry* registry = GetCameraRegistryPointer();
    if (const Camera* camera = registry ? registry->GetCurrentCamera() : nullptr)
        device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    SetObjectMatrix(matrix, transformFlags);
    if (subMeshIndex == -1)
    {
        for (int i = 0; i < static_cast<int>(mesh.GetSubMeshCount()); ++i)
            DrawMeshSubset(channels, mesh, i);
    }
    else
    {
        DrawMeshSubset(channels, mesh, subMeshIndex);
    }
    // Setting the view resets the world matrix: view first.
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

void DrawMeshNowTR(const VertexChannelBindings& channels, Mesh& mesh, const Vector3f& position,
                   const Quaternionf& rotation, int subMeshIndex)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    DrawMeshNow(channels, mesh, matrix, subMeshIndex, 0);
}
