/*
 * Exposes the centre and size of occlusion areas and the open flag of occlusion portals to
 * scripts. Each call finds the native object behind the wrapper and forwards to one getter or
 * setter, and the table at the end pairs these functions with their managed names.
 */
#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/OcclusionArea.h"
#include "Runtime/Rendering/OcclusionPortal.h"

namespace
{
OcclusionArea& Area(MonoObject* self) { return *ManagedObjectToNative<OcclusionArea>(self); }
OcclusionPortal& Portal(MonoObject* self) { return *ManagedObjectToNative<OcclusionPortal>(self); }

// Vectors travel through pointers in both directions: the getters write the result to out, and the
// setters read from the pointer during the call.
void OcclusionArea_INTERNAL_get_center(MonoObject* self, Vector3f* out) { *out = Area(self).GetCenter(); }
void OcclusionArea_INTERNAL_set_center(MonoObject* self, const Vector3f* center) { Area(self).SetCenter(*center); }
void OcclusionArea_INTERNAL_get_size(MonoObject* self, Vector3f* out) { *out = Area(self).GetSize(); }
void OcclusionArea_INTERNAL_set_size(MonoObject* self, const Vector3f* size) { Area(self).SetSize(*size); }

MonoBoolean OcclusionPortal_get_open(MonoObject* self) { return Portal(self).GetOpen(); }
// Any non-zero byte from the script counts as open.
void OcclusionPortal_set_open(MonoObject* self, MonoBoolean open) { Portal(self).SetOpen(open != 0); }

const InternalCallEntry kOcclusionBindings[] = {
    {"OrvunEngine.OcclusionArea::INTERNAL_get_center", BindingFunction(OcclusionArea_INTERNAL_get_center)},
    {"OrvunEngine.OcclusionArea::INTERNAL_set_center", BindingFunction(OcclusionArea_INTERNAL_set_center)},
    {"OrvunEngine.OcclusionArea::INTERNAL_get_size", BindingFunction(OcclusionArea_INTERNAL_get_size)},
    {"OrvunEngine.OcclusionArea::INTERNAL_set_size", BindingFunction(OcclusionArea_INTERNAL_set_size)},
    {"OrvunEngine.OcclusionPortal::get_open", BindingFunction(OcclusionPortal_get_open)},
    {"OrvunEngine.OcclusionPortal::set_open", BindingFunction(OcclusionPortal_set_open)},
};
}  // namespace

// The table has static storage, so the pointer handed out stays good.
BindingTable GetOcclusionBindings() { return {kOcclusionBindings, std::size(kOcclusionBindings)}; }
