/*
 * Exposes the wind zone's mode, radius and four wind values to managed code. A call from script
 * reaches a static accessor here, which turns the managed object into its native WindZone and
 * forwards to the matching getter or setter. The accessors are listed by managed name in one
 * table, which GetWindZoneBindings hands out for registration. No state is kept here, and values
 * pass through unchanged in both directions.
 */
#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/WindZone.h"

namespace
{
// Returns a reference, so the accessors below rely on the conversion yielding a native object;
// none of them tests for null.
WindZone& Zone(MonoObject* self) { return *ManagedObjectToNative<WindZone>(self); }

int WindZone_get_mode(MonoObject* self) { return Zone(self).GetMode(); }
// The mode crosses the boundary as a plain int and is not range-checked here, so any limit on it
// has to come from SetMode.
void WindZone_set_mode(MonoObject* self, int value) { Zone(self).SetMode(value); }
float WindZone_get_radius(MonoObject* self) { return Zone(self).GetRadius(); }
void WindZone_set_radius(MonoObject* self, float value) { Zone(self).SetRadius(value); }
float WindZone_get_windMain(MonoObject* self) { return Zone(self).GetWindMain(); }
void WindZone_set_windMain(MonoObject* self, float value) { Zone(self).SetWindMain(value); }
float WindZone_get_windTurbulence(MonoObject* self) { return Zone(self).GetWindTurbulence(); }
void WindZone_set_windTurbulence(MonoObject* self, float value) { Zone(self).SetWindTurbulence(value); }
float WindZone_get_windPulseMagnitude(MonoObject* self) { return Zone(self).GetWindPulseMagnitude(); }
void WindZone_set_windPulseMagnitude(MonoObject* self, float value) { Zone(self).SetWindPulseMagnitude(value); }
float WindZone_get_windPulseFrequency(MonoObject* self) { return Zone(self).GetWindPulseFrequency(); }
void WindZone_set_windPulseFrequency(MonoObject* self, float value) { Zone(self).SetWindPulseFrequency(value); }

// Each name pairs the managed type and method with its function. The name is a string the compiler
// can't check, so renaming a managed accessor means changing its entry as well. The array has
// static storage, which keeps the pointer handed out below valid.
const InternalCallEntry kWindZoneBindings[] = {
    {"OrvunEngine.WindZone::get_mode", BindingFunction(WindZone_get_mode)},
    {"OrvunEngine.WindZone::set_mode", BindingFunction(WindZone_set_mode)},
    {"OrvunEngine.WindZone::get_radius", BindingFunction(WindZone_get_radius)},
    {"OrvunEngine.WindZone::set_radius", BindingFunction(WindZone_set_radius)},
    {"OrvunEngine.WindZone::get_windMain", BindingFunction(WindZone_get_windMain)},
    {"OrvunEngine.WindZone::set_windMain", BindingFunction(WindZone_set_windMain)},
    {"OrvunEngine.WindZone::get_windTurbulence", BindingFunction(WindZone_get_windTurbulence)},
    {"OrvunEngine.WindZone::set_windTurbulence", BindingFunction(WindZone_set_windTurbulence)},
    {"OrvunEngine.WindZone::get_windPulseMagnitude", BindingFunction(WindZone_get_windPulseMagnitude)},
    {"OrvunEngine.WindZone::set_windPulseMagnitude", BindingFunction(WindZone_set_windPulseMagnitude)},
    {"OrvunEngine.WindZone::get_windPulseFrequency", BindingFunction(WindZone_get_windPulseFrequency)},
    {"OrvunEngine.WindZone::set_windPulseFrequency", BindingFunction(WindZone_set_windPulseFrequency)},
};
}  // namespace

// The count is taken from the array itself, so a new entry needs no second edit.
BindingTable GetWindZoneBindings() { return {kWindZoneBindings, std::size(kWindZoneBindings)}; }
