/*
 * Forwards the scripts' immediate drawing, matrix, clear and state calls to the current graphics
 * device, and answers two geometry queries that need no device. Vertices, colours and texture
 * coordinates go straight through, between a Begin that picks the primitive and an End. Matrix
 * calls act on the device's view, world and projection matrices; PushMatrix and PopMatrix save and
 * restore the three together on shared stacks, and InvalidateState relies on that pair. Vectors,
 * colours, rectangles and matrices arrive as pointers, and the INTERNAL_get_modelview result
 * leaves through one.
 */
#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Skybox.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Rendering/ViewOperations.h"

namespace
{
// Looked up anew on each call, so no binding holds on to a device that has since been replaced.
GfxDevice& Device() { return *CurrentGfxDevice(); }

// --- GL ---

void GL_Vertex3(float x, float y, float z) { Device().ImmediateVertex(x, y, z); }
void GL_INTERNAL_CALL_Vertex(const Vector3f* v) { Device().ImmediateVertex(v->x, v->y, v->z); }
void GL_INTERNAL_CALL_Color(const ColorRGBA* c) { Device().ImmediateColor(c->r, c->g, c->b, c->a); }
// The plain TexCoord calls set the coordinate on every unit, the MultiTexCoord calls on the one
// named; the two-component forms fill the third component with 0.
void GL_INTERNAL_CALL_TexCoord(const Vector3f* v) { Device().ImmediateTexCoordEveryUnit(v->x, v->y, v->z); }
void GL_TexCoord2(float x, float y) { Device().ImmediateTexCoordEveryUnit(x, y, 0.0f); }
void GL_TexCoord3(float x, float y, float z) { Device().ImmediateTexCoordEveryUnit(x, y, z); }
void GL_MultiTexCoord3(int unit, float x, float y, float z) { Device().ImmediateTexCoord(unit, x, y, z); }
void GL_MultiTexCoord2(int unit, float x, float y) { Device().ImmediateTexCoord(unit, x, y, 0.0f); }
void GL_INTERNAL_CALL_MultiTexCoord(int unit, const Vector3f* v) { Device().ImmediateTexCoord(unit, v->x, v->y, v->z); }

// Maps the script's mode number to the device's primitive kind; the four accepted values are
// OpenGL's own numbers for these primitives. Others, such as 2 or 6, raise. The raise must not
// return, or kind would be read without a value.
void GL_Begin(int mode)
{
    GfxImmediateMode kind;
    switch (mode)
    {
    case 1: kind = kImmediateLines; break;
    case 4: kind = kImmediateTriangles; break;
    case 5: kind = kImmediateTriangleStrip; break;
    case 7: kind = kImmediateQuads; break;
    default: RaiseOrvunException("Invalid mode for GL.Begin");
    }
    Device().ImmediateBegin(kind);
}

void GL_End() { Device().ImmediateEnd(); }
void GL_LoadOrtho() { LoadOrthoMatrix(Device(), -1.0f, 100.0f); }
void GL_LoadPixelMatrix() { LoadPixelMatrixOfCurrentCamera(Device()); }

void GL_LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    // Edges become origin and size: left 100, right 900, bottom 50, top 650 give x 100, y 50,
    // width 800, height 600. A top below the bottom gives a negative height, which is passed on as
    // it is.
    LoadPixelMatrix(Device(), Rectf(left, bottom, right - left, top - bottom), true);
}

void GL_INTERNAL_CALL_Viewport(const Rectf* rect) { SetGLViewport(Device(), *rect); }
void GL_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* m) { Device().SetProjectionMatrix(*m); }
// Loads the identity as the view matrix; the projection is not what this call resets.
void GL_LoadIdentity() { Device().SetViewMatrix(Matrix4x4f::identity); }
// Reads the combined world and view matrix, whereas the setter below writes the view matrix. The
// two are not a plain get and set of one value.
void GL_INTERNAL_get_modelview(Matrix4x4f* out) { Device().GetWorldViewMatrix(*out); }
void GL_INTERNAL_set_modelview(const Matrix4x4f* m) { Device().SetViewMatrix(*m); }
// Hands the matrix over as the world matrix; no product with the earlier one is formed here.
void GL_INTERNAL_CALL_MultMatrix(const Matrix4x4f* m) { Device().SetWorldMatrix(*m); }

// The device keeps its current matrices: a push only records them. Each push adds one entry to all
// three stacks, so the stacks stay level as long as they are moved together.
void GL_PushMatrix()
{
    GfxDevice& device = Device();
    GetMatrixStack(kViewMatrixStack).Push(device.GetViewMatrix());
    GetMatrixStack(kWorldMatrixStack).Push(device.GetWorldMatrix());
    GetMatrixStack(kProjectionMatrixStack).Push(device.GetProjectionMatrix());
}

// Needs an earlier PushMatrix. The pops come before the tops are read, as reading first would load
// the wrong entry.
void GL_PopMatrix()
{
    GfxDevice& device = Device();
    MatrixStack& view = GetMatrixStack(kViewMatrixStack);
    MatrixStack& world = GetMatrixStack(kWorldMatrixStack);
    MatrixStack& projection = GetMatrixStack(kProjectionMatrixStack);
    // A stack's top after the pop is what the matching push saved.
    view.Pop();
    world.Pop();
    projection.Pop();
    device.SetViewMatrix(view.GetTop());
    device.SetWorldMatrix(world.GetTop());
    device.SetProjectionMatrix(projection.GetTop());
}

// Turns an OpenGL-style projection into the one the device expects. With a device that follows
// OpenGL's conventions the matrix comes back unchanged, even when renderIntoTexture is set.
Matrix4x4f GL_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f* projection, MonoBoolean renderIntoTexture)
{
    Matrix4x4f m = *projection;
    if (!Device().UsesOpenGLConventions())
    {
        // Negating row 1 negates the clip-space y of every transformed point, turning the picture
        // upside down for a texture target.
        if (renderIntoTexture)
            for (int column = 0; column < 4; ++column)
                m.Get(1, column) = -m.Get(1, column);
        // New z is half of old z plus half of w, which moves depth from the range -w..w to 0..w.
        // With w = 1, a z of -1 becomes 0, 0 becomes 0.5 and 1 stays 1. Row 3 is only read, so w
        // is unchanged.
        for (int column = 0; column < 4; ++column)
            m.Get(2, column) = m.Get(2, column) * 0.5f + m.Get(3, column) * 0.5f;
    }
    return m;
}

MonoBoolean GL_get_wireframe() { return Device().GetWireframe(); }
void GL_set_wireframe(MonoBoolean on) { Device().SetWireframe(on != 0); }
MonoBoolean GL_get_sRGBWrite() { return Device().GetSRGBWrite(); }
void GL_set_sRGBWrite(MonoBoolean on) { Device().SetSRGBWrite(on != 0); }
void GL_SetRevertBackfacing(MonoBoolean revert) { Device().SetUserFrontFaceFlip(revert != 0); }

void GL_INTERNAL_CALL_Internal_Clear(MonoBoolean clearDepth, MonoBoolean clearColor, const ColorRGBA* color,
                                     float depth)
{
    uint32_t flags = 0;
    if (clearColor)
        flags |= kGfxClearColor;
    // Scripts have no separate stencil switch: asking for depth clears the stencil too.
    if (clearDepth)
        flags |= kGfxClearDepth | kGfxClearStencil;
    // The colour is dereferenced even when only depth is cleared, so the pointer must be valid in
    // each case.
    ClearRenderTarget(Device(), flags, *color, depth, 0);
}

// Nothing without a camera or a skybox for it; else the camera's matrices, a depth clear when asked,
// and the skybox drawn whatever the camera's clear flags say.
void GL_ClearWithSkybox(MonoBoolean clearDepth, MonoObject* camera)
{
    // A null camera ends as a null skybox, so both cases leave by the one return below, before the
    // device is touched.
    Camera* native = ManagedObjectToNativeOrNull<Camera>(camera);
    Orvun::Material* skybox = native ? native->GetSkyboxMaterial() : nullptr;
    if (!skybox)
        return;
    GfxDevice& device = Device();
    // Both matrices are set before UpdateCameraClipPlanes, which is given the device and not the
    // camera. They are not put back here; a script that needs its own matrices afterwards wraps
    // the call in PushMatrix and PopMatrix.
    device.SetProjectionMatrix(native->GetProjectionMatrix());
    device.SetViewMatrix(native->GetWorldToCameraMatrix());
    UpdateCameraClipPlanes(device);
    if (clearDepth)
        ClearRenderTarget(device, kGfxClearDepth | kGfxClearStencil, ColorRGBA(0, 0, 0, 0), 1.0f, 0);
    DrawSkybox(skybox, *native);
}

// The matrices are saved first and set again afterwards, so they outlast whatever the invalidation
// does to the device's state.
void GL_InvalidateState()
{
    GL_PushMatrix();
    Device().InvalidateState();
    GL_PopMatrix();
}

void GL_IssuePluginEvent(int eventID) { Device().InsertPluginEvent(eventID); }

// --- GeometryUtility ---

void GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes(MonoArray* planes, const Matrix4x4f* worldToProjection)
{
    // Six is the least, not the exact length: a longer array passes. The check comes first because
    // the planes are written directly into the array's storage.
    if (GetManagedArrayLength(planes) < 6)
        RaiseArgumentException("Planes array must be of length 6.");
    ExtractProjectionPlanes(*worldToProjection, GetManagedArrayStart<Plane>(planes));
}

MonoBoolean GeometryUtility_INTERNAL_CALL_TestPlanesAABB(MonoArray* planes, const AABB* bounds)
{
    const int count = static_cast<int>(GetManagedArrayLength(planes));
    // An empty array is passed as null with a count of 0, so no element address is taken from an
    // array that has none.
    return TestPlanesAABB(count > 0 ? GetManagedArrayStart<Plane>(planes) : nullptr, count, *bounds);
}

// Names follow Mono's "Namespace.Class::Method" form and must match the managed declarations
// letter for letter, INTERNAL_ prefixes included.
const InternalCallEntry kGLBindings[] = {
    {"OrvunEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes",
     BindingFunction(GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes)},
    {"OrvunEngine.GeometryUtility::INTERNAL_CALL_TestPlanesAABB",
     BindingFunction(GeometryUtility_INTERNAL_CALL_TestPlanesAABB)},
    {"OrvunEngine.GL::Vertex3", BindingFunction(GL_Vertex3)},
    {"OrvunEngine.GL::INTERNAL_CALL_Vertex", BindingFunction(GL_INTERNAL_CALL_Vertex)},
    {"OrvunEngine.GL::INTERNAL_CALL_Color", BindingFunction(GL_INTERNAL_CALL_Color)},
    {"OrvunEngine.GL::INTERNAL_CALL_TexCoord", BindingFunction(GL_INTERNAL_CALL_TexCoord)},
    {"OrvunEngine.GL::TexCoord2", BindingFunction(GL_TexCoord2)},
    {"OrvunEngine.GL::TexCoord3", BindingFunction(GL_TexCoord3)},
    {"OrvunEngine.GL::MultiTexCoord2", BindingFunction(GL_MultiTexCoord2)},
    {"OrvunEngine.GL::MultiTexCoord3", BindingFunction(GL_MultiTexCoord3)},
    {"OrvunEngine.GL::INTERNAL_CALL_MultiTexCoord", BindingFunction(GL_INTERNAL_CALL_MultiTexCoord)},
    {"OrvunEngine.GL::Begin", BindingFunction(GL_Begin)},
    {"OrvunEngine.GL::End", BindingFunction(GL_End)},
    {"OrvunEngine.GL::LoadOrtho", BindingFunction(GL_LoadOrtho)},
    {"OrvunEngine.GL::LoadPixelMatrix", BindingFunction(GL_LoadPixelMatrix)},
    {"OrvunEngine.GL::LoadPixelMatrixArgs", BindingFunction(GL_LoadPixelMatrixArgs)},
    {"OrvunEngine.GL::INTERNAL_CALL_Viewport", BindingFunction(GL_INTERNAL_CALL_Viewport)},
    {"OrvunEngine.GL::INTERNAL_CALL_LoadProjectionMatrix", BindingFunction(GL_INTERNAL_CALL_LoadProjectionMatrix)},
    {"OrvunEngine.GL::LoadIdentity", BindingFunction(GL_LoadIdentity)},
    {"OrvunEngine.GL::INTERNAL_get_modelview", BindingFunction(GL_INTERNAL_get_modelview)},
    {"OrvunEngine.GL::INTERNAL_set_modelview", BindingFunction(GL_INTERNAL_set_modelview)},
    {"OrvunEngine.GL::INTERNAL_CALL_MultMatrix", BindingFunction(GL_INTERNAL_CALL_MultMatrix)},
    {"OrvunEngine.GL::PushMatrix", BindingFunction(GL_PushMatrix)},
    {"OrvunEngine.GL::PopMatrix", BindingFunction(GL_PopMatrix)},
    {"OrvunEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix", BindingFunction(GL_INTERNAL_CALL_GetGPUProjectionMatrix)},
    {"OrvunEngine.GL::get_wireframe", BindingFunction(GL_get_wireframe)},
    {"OrvunEngine.GL::set_wireframe", BindingFunction(GL_set_wireframe)},
    {"OrvunEngine.GL::get_sRGBWrite", BindingFunction(GL_get_sRGBWrite)},
    {"OrvunEngine.GL::set_sRGBWrite", BindingFunction(GL_set_sRGBWrite)},
    {"OrvunEngine.GL::SetRevertBackfacing", BindingFunction(GL_SetRevertBackfacing)},
    {"OrvunEngine.GL::INTERNAL_CALL_Internal_Clear", BindingFunction(GL_INTERNAL_CALL_Internal_Clear)},
    {"OrvunEngine.GL::ClearWithSkybox", BindingFunction(GL_ClearWithSkybox)},
    {"OrvunEngine.GL::InvalidateState", BindingFunction(GL_InvalidateState)},
    {"OrvunEngine.GL::IssuePluginEvent", BindingFunction(GL_IssuePluginEvent)},
};
}  // namespace

BindingTable GetGLBindings() { return {kGLBindings, std::size(kGLBindings)}; }
