#pragma once
// What script components ask of the immediate-mode GUI, the render loop, the cameras and the audio
// mixer, which live in modules above the script bridge. Each module fills its entries when it is
// created; an empty entry means the service is absent and the script takes no part in it.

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
};

struct ScriptComponentServices
{
    // The GUI dispatcher's list of scripts with OnGUI and the renderer's OnRenderObject list.
    List<MonoBehaviour>* (*guiScripts)() = nullptr;
    List<MonoBehaviour>* (*renderObjectScripts)() = nullptr;

    // A script's own GUI state, made on first use and freed with the script.
    void* (*createObjectGUIState)() = nullptr;
    void (*destroyObjectGUIState)(void* state) = nullptr;
    // Saves the GUI state of the current event and switches to the script's; the answer is the
    // saved state, handed back to restore it.
    void* (*enterObjectGUIState)(void* objectState) = nullptr;
    // objectState is null when the script's OnGUI deleted the script, and its state with it.
    void (*leaveObjectGUIState)(void* saved, void* objectState) = nullptr;
    // The type of the GUI's current event (12: used).
    int (*currentEventType)() = nullptr;

    // camera is the camera component of the script's game object.
    void (*addImageFilter)(Object* camera, const ScriptImageFilter& filter) = nullptr;
    void (*removeImageFilter)(Object* camera, const ScriptImageFilter& filter) = nullptr;

    // The audio module's script filters for OnAudioFilterRead.
    void* (*newScriptFilter)(MonoBehaviour* behaviour) = nullptr;
    void (*deleteScriptFilter)(void* filter) = nullptr;
    // The filter's DSP, made on first use; the existing one or null.
    void* (*filterDsp)(void* filter) = nullptr;
    void* (*existingFilterDsp)(void* filter) = nullptr;
    void (*setDspBypass)(void* dsp, bool bypass) = nullptr;

    // The physics modules' managed records of the collision data that collision messages carry.
    MonoObject* (*collisionToManaged)(void* collision) = nullptr;
    MonoObject* (*collision2DToManaged)(void* collision) = nullptr;
};

ScriptComponentServices& GetScriptComponentServices();
