/*
 * Takes the first lightmap settings object among the load queue's manager entries and folds its
 * lightmaps into the current settings. The queued mesh renderers and terrain scripts are
 * renumbered first, by the slot count the current settings have at that moment, and only then is
 * the loaded list appended. Reversing the two steps would shift the indices by a count that
 * already includes the new lightmaps. The renumbering touches only objects in this queue, so
 * renderers already in the scene keep their indices.
 */
#include "Runtime/Rendering/LightmapMerge.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/Renderer.h"

namespace
{
// Used only for the warning text; a mode outside 0 to 3 reads as Unknown rather than failing.
const char* LightmapsModeName(int mode)
{
    switch (mode)
    {
    case 0:
        return "Single Lightmaps";
    case 1:
        return "Dual Lightmaps";
    case 2:
        return "Directional Lightmaps";
    case 3:
        return "RNM";
    default:
        return "Unknown";
    }
}

// Index 254 is reserved and 255 means none: neither moves.
void ShiftLightmapIndices(LoadAwakeQueue& queue, int shift)
{
    const int components = LoadAwakeQueue::QueueForClass(ClassID::MeshRenderer);
    for (size_t i = 0; i < queue.Size(components); ++i)
    {
        Renderer* renderer = CheckedObjectCast<Renderer>(Object::IDToPointer(queue.At(components, i).instanceID));
        // With three slots already in use, a loaded renderer at index 2 moves to 5, while one at
        // 255 stays at 255.
        if (renderer && renderer->GetLightmapIndex() < 254)
            renderer->SetLightmapIndex(renderer->GetLightmapIndex() + shift);
    }
    // The terrain keeps its own index and shifts it when told.
    if (queue.Size(LoadAwakeQueue::kScriptQueue) == 0)
        return;
    // A terrain is recognised by its script being the built-in Terrain script, so without that
    // resource no script can be told apart and none is sent the shift.
    Object* terrain = GetBuiltinResourceManager().GetResource(ClassID::MonoScript, "Terrain");
    if (!terrain)
        return;
    for (size_t i = 0; i < queue.Size(LoadAwakeQueue::kScriptQueue); ++i)
    {
        MonoBehaviour* script =
            CheckedObjectCast<MonoBehaviour>(Object::IDToPointer(queue.At(LoadAwakeQueue::kScriptQueue, i).instanceID));
        if (script && script->GetScript().GetInstanceID() == terrain->GetInstanceID())
        {
            MessageData data = MessageData::FromInt(shift);
            script->SendMessage(kShiftLightmapIndexMessage, data);
        }
    }
}
}  // namespace

void MergeLightmaps(LoadAwakeQueue& queue)
{
    LightmapSettings* loaded = nullptr;
    for (size_t i = 0; i < queue.Size(LoadAwakeQueue::kManagerQueue) && !loaded; ++i)
        loaded = CheckedObjectCast<LightmapSettings>(
            Object::IDToPointer(queue.At(LoadAwakeQueue::kManagerQueue, i).instanceID));
    if (!loaded)
        return;
    LightmapSettings* current = GetLightmapSettings();
    // With no loaded lightmaps there is nothing to renumber or append, and the loaded object goes
    // straight to the check at the end.
    if (!loaded->GetLightmaps().empty() && current && current != loaded)
    {
        // A different mode does not stop the merge: the current mode stays in force and the
        // lightmaps are still appended.
        if (loaded->GetLightmapsMode() != current->GetLightmapsMode())
            WarningString(FormatString("The loaded level has a different lightmaps mode than the current one. Current: "
                                       "%s. Loaded: %s. Will use: %s.",
                                       LightmapsModeName(current->GetLightmapsMode()),
                                       LightmapsModeName(loaded->GetLightmapsMode()),
                                       LightmapsModeName(current->GetLightmapsMode())));
        ShiftLightmapIndices(queue, current->GetLightmapSlotCount());
        current->AppendLightmaps(loaded->GetLightmaps());
    }
    // Destruction comes last because the append reads the loaded list. Settings that are
    // themselves the current ones are kept.
    if (current != loaded)
        Orvun::DestroyObjectWithChecks(loaded);
}
