/*
 * Answers gizmo and light probe group calls with fixed values or with nothing at all. No state is
 * kept between calls: setters drop what they are given, so a getter returns its constant whatever
 * was set before.
 */
#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"

// This device has no scene view: gizmo drawing and light probe groups are accepted so that editor
// scripts run, and do nothing.
namespace
{
// Parameters are unnamed because none is read; the types remain so that each signature still fits
// the arguments the script call passes.
void Gizmos_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*) {}
void Gizmos_INTERNAL_CALL_DrawWireSphere(const Vector3f*, float) {}
void Gizmos_INTERNAL_CALL_DrawSphere(const Vector3f*, float) {}
void Gizmos_INTERNAL_CALL_DrawWireCube(const Vector3f*, const Vector3f*) {}
void Gizmos_INTERNAL_CALL_DrawCube(const Vector3f*, const Vector3f*) {}
void Gizmos_INTERNAL_CALL_DrawIcon(const Vector3f*, MonoString*, MonoBoolean) {}
void Gizmos_INTERNAL_CALL_DrawGUITexture(const Rectf*, MonoObject*, int, int, int, int, MonoObject*) {}
// The out value is written even here, as the caller would otherwise read whatever its storage
// held. Opaque white is the fixed answer.
void Gizmos_INTERNAL_get_color(ColorRGBA* out) { *out = ColorRGBA(1, 1, 1, 1); }
void Gizmos_INTERNAL_set_color(const ColorRGBA*) {}
// Identity, for the same reason.
void Gizmos_INTERNAL_get_matrix(Matrix4x4f* out) { *out = Matrix4x4f::identity; }
void Gizmos_INTERNAL_set_matrix(const Matrix4x4f*) {}
void Gizmos_INTERNAL_CALL_DrawFrustum(const Vector3f*, float, float, float, float) {}

MonoArray* LightProbeGroup_get_probePositions(MonoObject*)
{
    // A new array of length 0 and not null, so scripts can read its length or loop over it without
    // a check.
    return NewManagedArray(GetScriptingManager().GetCommonClasses().vector3, 0);
}
void LightProbeGroup_set_probePositions(MonoObject*, MonoArray*) {}

// Class and name are joined twice: Gizmos and INTERNAL_get_color give
// "OrvunEngine.Gizmos::INTERNAL_get_color" and Gizmos_INTERNAL_get_color.
#define ORVUN_CALL(Class, name) {"OrvunEngine." #Class "::" #name, BindingFunction(Class##_##name)}

const InternalCallEntry kGizmoBindings[] = {
    ORVUN_CALL(Gizmos, INTERNAL_CALL_DrawLine),
    ORVUN_CALL(Gizmos, INTERNAL_CALL_DrawWireSphere),
    ORVUN_CALL(Gizmos, INTERNAL_CALL_DrawSphere),
    ORVUN_CALL(Gizmos, INTERNAL_CALL_DrawWireCube),
    ORVUN_CALL(Gizmos, INTERNAL_CALL_DrawCube),
    ORVUN_CALL(Gizmos, INTERNAL_CALL_DrawIcon),
    ORVUN_CALL(Gizmos, INTERNAL_CALL_DrawGUITexture),
    ORVUN_CALL(Gizmos, INTERNAL_get_color),
    ORVUN_CALL(Gizmos, INTERNAL_set_color),
    ORVUN_CALL(Gizmos, INTERNAL_get_matrix),
    ORVUN_CALL(Gizmos, INTERNAL_set_matrix),
    ORVUN_CALL(Gizmos, INTERNAL_CALL_DrawFrustum),
    ORVUN_CALL(LightProbeGroup, get_probePositions),
    ORVUN_CALL(LightProbeGroup, set_probePositions),
};
#undef ORVUN_CALL
}  // namespace

BindingTable GetGizmoBindings() { return {kGizmoBindings, std::size(kGizmoBindings)}; }
