#pragma once
// What script components ask of the immediate-mode GUI, the render loop, the cameras and the audio
// mixer, which live in modules above the script bridge. Each module fills its entries when it is
// created; an empty entry means the service is absent and the script takes no part in it.

#include "Runtime/Core/Utilities/SlotTable.h"
#include "Runtime/Objects/ListNode.h"

class MonoBehaviour;
class Object;
typedef struct _MonoObject MonoObject;

// A camera's image-effect chain entry for a script's OnRenderImage.
struct ScriptImageFilter
{
    MonoBehaviour* behaviour;
    void (*callback)(MonoBehaviour* behaviour, Object* source, Object* destination);
    bool transformsToLDR;
    bool opaque;
    // The filter only draws over the image: its destination is handed over already showing the source.
    bool drawsOverImage = false;
};

#define ORVUN_SCRIPT_COMPONENT_SERVICES_SLOTS(SLOT)                                                 \
    /* The GUI dispatcher's list of scripts with OnGUI and the renderer's OnRenderObject list. */   \
    SLOT(GUI, List<MonoBehaviour>* (*)(), guiScripts)                                               \
    SLOT(Rendering, List<MonoBehaviour>* (*)(), renderObjectScripts)                                \
                                                                                                    \
    /* A script's own GUI state, made on first use and freed with the script. */                    \
    SLOT(GUI, void* (*)(), createObjectGUIState)                                                    \
    SLOT(GUI, void (*)(void* state), destroyObjectGUIState)                                         \
    /* Saves the GUI state of the current event and switches to the script's; the answer is the */  \
    /* saved state, handed back to restore it. */                                                   \
    SLOT(GUI, void* (*)(void* objectState), enterObjectGUIState)                                    \
    /* objectState is null when the script's OnGUI deleted the script, and its state with it; */    \
    /* fromException: OnGUI threw, and the GUI's own end of the pass was not run. */                \
    SLOT(GUI, void (*)(void* saved, void* objectState, bool fromException), leaveObjectGUIState)   \
    /* The type of the GUI's current event (12: used). */                                           \
    SLOT(GUI, int (*)(), currentEventType)                                                          \
    /* A style script field just read from stored data: its managed caches follow the record. */    \
    SLOT(GUI, void (*)(MonoObject* style), applyReadStyle)                                          \
                                                                                                    \
    /* camera is the camera component of the script's game object. */                               \
    SLOT(Rendering, void (*)(Object* camera, const ScriptImageFilter& filter), addImageFilter)      \
    SLOT(Rendering, void (*)(Object* camera, const ScriptImageFilter& filter), removeImageFilter)   \
                                                                                                    \
    /* The audio module's script filters for OnAudioFilterRead. */                                  \
    SLOT(Audio, void* (*)(MonoBehaviour* behaviour), newScriptFilter)                               \
    SLOT(Audio, void (*)(void* filter), deleteScriptFilter)                                         \
    /* The filter's DSP, made on first use; the existing one or null. */                            \
    SLOT(Audio, void* (*)(void* filter), filterDsp)                                                 \
    SLOT(Audio, void* (*)(void* filter), existingFilterDsp)                                         \
    SLOT(Audio, void (*)(void* dsp, bool bypass), setDspBypass)                                     \
                                                                                                    \
    /* The physics modules' managed records of the collision data that collision messages carry. */ \
    SLOT(Physics, MonoObject* (*)(void* collision), collisionToManaged)                             \
    SLOT(Physics2D, MonoObject* (*)(void* collision), collision2DToManaged)

struct ScriptComponentServices
{
    ORVUN_SCRIPT_COMPONENT_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};

ScriptComponentServices& GetScriptComponentServices();
