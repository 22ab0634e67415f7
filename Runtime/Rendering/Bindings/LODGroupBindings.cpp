/*
 * Exposes a LOD group to scripts, with plain forwarding for its properties and one real conversion
 * for its list of levels. SetLODS asks the Mono runtime where the fields of a managed LOD record
 * lie, reads the records straight out of the array and builds a native list from them. The group
 * is touched only once that whole list has been accepted, and its bounds are recalculated
 * afterwards.
 */
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <iterator>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/LODGroup.h"
#include "Runtime/Rendering/Renderer.h"

namespace
{
// Also the cap applied by SetLODS: of ten records the first eight are kept and the last two
// ignored, with a warning.
constexpr int kMaxLODLevels = 8;

// The converted pointer is dereferenced at once, so every entry here counts on a live group behind
// the wrapper.
LODGroup& Self(MonoObject* self) { return *ManagedObjectToNative<LODGroup>(self); }

// Where the managed LOD record keeps its two fields; the runtime is asked, as the record holds a
// reference and its layout is the runtime's.
struct ScriptLODLayout
{
    size_t size = 0;
    size_t height = 0;
    size_t renderers = 0;
};

// Fills the layout from the array's element class and returns false, leaving it at its defaults,
// when either field cannot be found by name. Renaming a field in the managed record therefore
// makes SetLODS refuse every non-empty list.
bool LayoutOf(MonoArray* array, ScriptLODLayout& out)
{
    MonoClass* element = mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
    MonoClassField* height = mono_class_get_field_from_name(element, "screenRelativeTransitionHeight");
    MonoClassField* renderers = mono_class_get_field_from_name(element, "renderers");
    if (!height || !renderers)
        return false;
    // Field offsets of a value type count the object header its boxed form has.
    out.size = size_t(mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array))));
    // With a 16-byte object header, reported offsets of 16 and 24 become 0 and 8, counted from the
    // start of the record inside the array.
    out.height = mono_field_get_offset(height) - sizeof(MonoObject);
    out.renderers = mono_field_get_offset(renderers) - sizeof(MonoObject);
    return true;
}

// Clamped to [0, 1]; NaN counts as 0.
float ClampHeight(float height) { return height > 0.0f ? (height < 1.0f ? height : 1.0f) : 0.0f; }

void INTERNAL_get_localReferencePoint(MonoObject* self, Vector3f* out) { *out = Self(self).GetLocalReferencePoint(); }
void INTERNAL_set_localReferencePoint(MonoObject* self, const Vector3f* point)
{
    Self(self).SetLocalReferencePoint(*point);
}
float get_size(MonoObject* self) { return Self(self).GetSize(); }
void set_size(MonoObject* self, float size) { Self(self).SetSize(size); }
int get_lodCount(MonoObject* self) { return Self(self).GetLODCount(); }
MonoBoolean get_enabled(MonoObject* self) { return Self(self).GetEnabled(); }
void set_enabled(MonoObject* self, MonoBoolean enabled) { Self(self).SetEnabled(enabled != 0); }
void RecalculateBounds(MonoObject* self) { Self(self).RecalculateBounds(); }
void ForceLOD(MonoObject* self, int index) { Self(self).ForceLOD(index); }

// Every level is checked before the group changes; a renderer that is gone, or not a renderer, is
// kept as an empty reference and never looked into.
void SetLODS(MonoObject* self, MonoArray* scriptLODs)
{
    LODGroup& group = Self(self);
    size_t count = GetManagedArrayLength(scriptLODs);
    ScriptLODLayout layout;
    // The layout is asked for only when there is a record to read. An empty list skips this and
    // goes on to give the group no levels.
    if (count > 0 && !LayoutOf(scriptLODs, layout))
    {
        ErrorString("SetLODs: the LOD records lack their height or renderers; the group is left as it was.");
        return;
    }
    if (count > size_t(kMaxLODLevels))
    {
        WarningString(FormatString("SetLODs: Attempting to set more then the maximum number of LODS (%i) clamping",
                                   kMaxLODLevels));
        count = kMaxLODLevels;
    }
    // Everything is gathered in this local list, so the early return in the loop leaves the group
    // as it was.
    std::vector<LOD> lods(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Records are stored inline in the array, so element i starts at i times the size the
        // runtime reported, and the two offsets are added to that.
        const char* record = static_cast<const char*>(GetManagedArrayElementPtr(scriptLODs, i, layout.size));
        const float height = ClampHeight(*reinterpret_cast<const float*>(record + layout.height));
        // Heights must fall strictly from one level to the next, and they are compared after
        // clamping. 0.6, 0.3, 0.1 passes; 0.5, 0.5 fails, and so does 1.5, 1.2, as both clamp to
        // 1. Nothing can follow a level whose height is 0.
        if (i > 0 && height >= lods[i - 1].screenRelativeHeight)
        {
            ErrorString("SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a "
                        "higher detail LOD level.");
            return;
        }
        lods[i].screenRelativeHeight = height;
        MonoArray* renderers = *reinterpret_cast<MonoArray* const*>(record + layout.renderers);
        const size_t rendererCount = GetManagedArrayLength(renderers);
        // One slot per managed element, so a renderer that is gone still holds its place as ID 0.
        lods[i].renderers.resize(rendererCount);
        for (size_t r = 0; r < rendererCount; ++r)
        {
            const Renderer* renderer = ManagedObjectToNativeOrNull<Renderer>(GetManagedObjectArrayElement(renderers, r));
            lods[i].renderers[r].renderer = RendererReference(renderer ? renderer->GetInstanceID() : 0);
        }
    }
    group.SetLODs(lods);
    // Runs after SetLODs so that the bounds are worked out from the new renderers.
    group.RecalculateBounds();
}

#define ORVUN_CALL(name) {"OrvunEngine.LODGroup::" #name, BindingFunction(name)}

const InternalCallEntry kLODGroupBindings[] = {
    ORVUN_CALL(INTERNAL_get_localReferencePoint),
    ORVUN_CALL(INTERNAL_set_localReferencePoint),
    ORVUN_CALL(get_size),
    ORVUN_CALL(set_size),
    ORVUN_CALL(get_lodCount),
    ORVUN_CALL(get_enabled),
    ORVUN_CALL(set_enabled),
    ORVUN_CALL(RecalculateBounds),
    ORVUN_CALL(SetLODS),
    ORVUN_CALL(ForceLOD),
};
#undef ORVUN_CALL
}  // namespace

BindingTable GetLODGroupBindings() { return {kLODGroupBindings, std::size(kLODGroupBindings)}; }
