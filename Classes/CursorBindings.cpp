#include "Classes/CursorBindings.h"

#include <iterator>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/CursorState.h"

namespace
{
// A null texture (or one already destroyed) returns to the default cursor; the mode is not used.
void Cursor_INTERNAL_CALL_SetCursor(MonoObject* texture, const Vector2f* hotspot, int /*mode*/)
{
    CursorState& state = GetCursorState();
    Texture2D* native = ManagedObjectToNativeOrNull<Texture2D>(texture);
    if (!native)
    {
        state.SetCursorToDefault();
        return;
    }
    state.SetCursor(native->GetInstanceID(), native->GetTextureID(), hotspot->x, hotspot->y);
}

const InternalCallEntry kCursorBindings[] = {
    {"OrvunEngine.Cursor::INTERNAL_CALL_SetCursor", BindingFunction(Cursor_INTERNAL_CALL_SetCursor)},
};
}  // namespace

void RegisterCursorBindings()
{
    AddInternalCalls(kCursorBindings, std::size(kCursorBindings));
}
