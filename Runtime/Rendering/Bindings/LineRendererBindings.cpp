/*
 * Lets scripts drive line and trail renderers through Mono internal calls. A call turns its
 * managed wrapper into the native renderer with Line or Trail, converts the arguments where the
 * two sides differ and forwards to one method. No state is kept here, so the renderer holds the
 * values. The table at the end pairs the managed names with these functions and is handed out by
 * GetLineRendererBindings.
 */
#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/LineRenderer.h"
#include "Runtime/Rendering/TrailRenderer.h"

namespace
{
LineRenderer& Line(MonoObject* self) { return *ManagedObjectToNative<LineRenderer>(self); }
TrailRenderer& Trail(MonoObject* self) { return *ManagedObjectToNative<TrailRenderer>(self); }

// Scripts pass colours as floats while SetColors takes byte colours, so both ends of the line are
// converted here before the call.
ColorRGBABytes ToBytes(const ColorRGBA& c) { return ColorRGBABytes::FromFloats(c.r, c.g, c.b, c.a); }

void LineRenderer_INTERNAL_CALL_SetWidth(MonoObject* self, float start, float end) { Line(self).SetWidth(start, end); }

void LineRenderer_INTERNAL_CALL_SetColors(MonoObject* self, const ColorRGBA* start, const ColorRGBA* end)
{
    Line(self).SetColors(ToBytes(*start), ToBytes(*end));
}

void LineRenderer_INTERNAL_CALL_SetVertexCount(MonoObject* self, int count) { Line(self).SetVertexCount(count); }

// The vector comes by pointer and is read during the call, as the colours are in SetColors.
void LineRenderer_INTERNAL_CALL_SetPosition(MonoObject* self, int index, const Vector3f* position)
{
    Line(self).SetPosition(index, *position);
}

MonoBoolean LineRenderer_get_useWorldSpace(MonoObject* self) { return Line(self).GetUseWorldSpace(); }
// MonoBoolean is a byte, so the comparison turns whatever non-zero value arrives into a plain
// true.
void LineRenderer_set_useWorldSpace(MonoObject* self, MonoBoolean use) { Line(self).SetUseWorldSpace(use != 0); }

float TrailRenderer_get_time(MonoObject* self) { return Trail(self).GetTime(); }
void TrailRenderer_set_time(MonoObject* self, float value) { Trail(self).SetTime(value); }
float TrailRenderer_get_startWidth(MonoObject* self) { return Trail(self).GetStartWidth(); }
void TrailRenderer_set_startWidth(MonoObject* self, float value) { Trail(self).SetStartWidth(value); }
float TrailRenderer_get_endWidth(MonoObject* self) { return Trail(self).GetEndWidth(); }
void TrailRenderer_set_endWidth(MonoObject* self, float value) { Trail(self).SetEndWidth(value); }
MonoBoolean TrailRenderer_get_autodestruct(MonoObject* self) { return Trail(self).GetAutodestruct(); }
void TrailRenderer_set_autodestruct(MonoObject* self, MonoBoolean value) { Trail(self).SetAutodestruct(value != 0); }

// Builds both the managed name and the function name from the same two words: (TrailRenderer,
// get_time) gives "OrvunEngine.TrailRenderer::get_time" and TrailRenderer_get_time. A function
// must therefore be named class, underscore, member to be listed.
#define ORVUN_BINDING(klass, member) {"OrvunEngine." #klass "::" #member, BindingFunction(klass##_##member)}
const InternalCallEntry kLineRendererBindings[] = {
    ORVUN_BINDING(LineRenderer, INTERNAL_CALL_SetWidth),
    ORVUN_BINDING(LineRenderer, INTERNAL_CALL_SetColors),
    ORVUN_BINDING(LineRenderer, INTERNAL_CALL_SetVertexCount),
    ORVUN_BINDING(LineRenderer, INTERNAL_CALL_SetPosition),
    ORVUN_BINDING(LineRenderer, get_useWorldSpace),
    ORVUN_BINDING(LineRenderer, set_useWorldSpace),
    ORVUN_BINDING(TrailRenderer, get_time),
    ORVUN_BINDING(TrailRenderer, set_time),
    ORVUN_BINDING(TrailRenderer, get_startWidth),
    ORVUN_BINDING(TrailRenderer, set_startWidth),
    ORVUN_BINDING(TrailRenderer, get_endWidth),
    ORVUN_BINDING(TrailRenderer, set_endWidth),
    ORVUN_BINDING(TrailRenderer, get_autodestruct),
    ORVUN_BINDING(TrailRenderer, set_autodestruct),
};
#undef ORVUN_BINDING
}  // namespace

// The count comes from the array itself, so a new entry needs no other change. The array has
// static storage, which keeps the returned pointer good after the call.
BindingTable GetLineRendererBindings() { return {kLineRendererBindings, std::size(kLineRendererBindings)}; }
