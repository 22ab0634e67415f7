// How a script component takes part in the immediate-mode GUI, the render loop's OnRenderObject
// list, a camera's image effects and the audio mixer, through the services of those modules.

#include <mono/metadata/object.h>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingTypeQueries.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
constexpr int kUsedEventType = 12;

// One table shared by all scripts. An entry may be null when its module is not installed, so uses
// here test it first or go through QueryService and CallService.
ScriptComponentServices s_Services;

// Read after the script has run: DoGUI reports an event as used when the current event has turned
// into this type. Without the service the answer is false.
bool EventWasUsed()
{
    return s_Services.currentEventType && s_Services.currentEventType() == kUsedEventType;
}

// AddImageEffect and RemoveImageEffect both pass this function together with the behaviour, so the
// two must keep naming the same pair.
void RenderImageCallback(MonoBehaviour* behaviour, Object* source, Object* destination)
{
    behaviour->CallOnRenderImage(source, destination);
}

Object* CameraOf(MonoBehaviour& behaviour)
{
    Orvun::GameObject* gameObject = behaviour.GetGameObject();
    return gameObject ? gameObject->GetComponentExactType(ClassID::Camera) : nullptr;
}

bool IsActiveInHierarchy(const MonoBehaviour& behaviour)
{
    Orvun::GameObject* gameObject = behaviour.GetGameObject();
    return gameObject && gameObject->IsActive();
}

// count says how many of a, b and c are passed on, because the managed methods differ in length:
// beginGUI takes all three, while endGUI gets only a. A missing method is skipped quietly.
void CallGUIUtility(ScriptingMethod* method, int a, int b, int c, int count, int logInstanceID)
{
    if (!method)
        return;
    ScriptingInvocation invocation(method);
    invocation.logInstanceID = logInstanceID;
    const int values[] = {a, b, c};
    for (int i = 0; i < count; ++i)
        invocation.Arguments().AddInt(values[i]);
    invocation.Invoke();
}
}  // namespace

ScriptComponentServices& GetScriptComponentServices()
{
    return s_Services;
}

// Created on first use and owned by the behaviour until DeleteHookObjects. If the service gives
// nothing the pointer stays null and the next call tries again.
void* MonoBehaviour::GetObjectGUIState()
{
    if (!m_GUIState)
        m_GUIState = QueryService(s_Services.createObjectGUIState, nullptr);
    return m_GUIState;
}

// Runs Start if needed, then brackets OnGUI between entering and leaving this behaviour's GUI
// state and between the managed begin and end calls. Once the state has been entered, each way out
// must leave it, so that the saved state is put back.
bool MonoBehaviour::DoGUI(int layoutMode, int skinMode)
{
    ScriptingMethod* onGUI = GetMethod(kGUISlot);
    if (!m_Methods || !onGUI)
        return false;
    // Start and OnGUI may delete this behaviour, and its GUI state with it.
    const int instanceID = GetInstanceID();
    if (!m_DidStart)
        CallStart();
    if (!IsAliveAfterCall(instanceID))
        return false;
    void* objectState = GetObjectGUIState();
    void* saved = QueryService(s_Services.enterObjectGUIState, nullptr, objectState);
    CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    CallGUIUtility(common.beginGUI, skinMode, GetInstanceID(), layoutMode, 3, GetInstanceID());

    ScriptingInvocationNoArgs invocation(onGUI);
    invocation.object = GetInstance();
    // Logging is held back because an exception from OnGUI may be a normal way of ending it;
    // EndGUIFromException decides that below.
    invocation.logException = false;
    MonoObject* exception = nullptr;
    invocation.Invoke(&exception);
    // The destructor has already deleted the GUI state in this case. Leaving still has to restore
    // the saved state, but must not be given the dead pointer.
    if (!IsAliveAfterCall(instanceID))
        objectState = nullptr;
    if (exception)
    {
        void* arguments[] = {exception};
        MonoObject* handled = CallStaticMethodByClassName("GUIUtility", "EndGUIFromException", arguments);
        CallService(s_Services.leaveObjectGUIState, saved, objectState, true);
        // A true result means the exception was dealt with as part of the GUI flow. Otherwise it
        // is logged as an error and the event counts as unused.
        if (BoxedBoolIsTrue(handled))
            return EventWasUsed();
        LogManagedException(exception, instanceID, "");
        return false;
    }
    // From here on the saved instanceID is used in place of GetInstanceID, since OnGUI may have
    // deleted this object.
    CallGUIUtility(common.endGUI, layoutMode, 0, 0, 1, instanceID);
    CallService(s_Services.leaveObjectGUIState, saved, objectState, false);
    return EventWasUsed();
}

void MonoBehaviour::CallOnRenderObject()
{
    if (!m_Methods)
        return;
    const int instanceID = GetInstanceID();
    if (!m_DidStart)
        CallStart();
    // Start may also have deactivated the game object, in which case the script no longer draws.
    if (!IsAliveAfterCall(instanceID) || !GetMethod(kRenderObjectSlot) || !IsActiveInHierarchy(*this))
        return;
    CallMethodNoArgs(GetMethod(kRenderObjectSlot));
}

void MonoBehaviour::CallOnRenderImage(Object* source, Object* destination)
{
    if (!m_Methods)
        return;
    const int instanceID = GetInstanceID();
    if (!m_DidStart)
        CallStart();
    if (!IsAliveAfterCall(instanceID))
        return;
    ScriptingMethod* method = GetMethod(kRenderImageSlot);
    if (!method)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = GetInstance();
    invocation.logInstanceID = GetInstanceID();
    // The order must match the script method's parameters: source image first, then destination.
    invocation.Arguments().AddObject(NativeObjectToManaged(source));
    invocation.Arguments().AddObject(NativeObjectToManaged(destination));
    invocation.Invoke();
}

// Works only for a script with the render-image method on a game object that also has a camera;
// for others it does nothing.
void MonoBehaviour::AddImageEffect()
{
    ScriptingMethod* method = GetMethod(kRenderImageSlot);
    Object* camera = method ? CameraOf(*this) : nullptr;
    if (!camera || !s_Services.addImageFilter)
        return;
    CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    ScriptImageFilter filter{this, &RenderImageCallback, false, false};
    // The attribute class itself may be null, so it is tested before HasAttribute; the flag then
    // stays false.
    filter.transformsToLDR = common.imageEffectTransformsToLDR && method->HasAttribute(common.imageEffectTransformsToLDR);
    filter.opaque = common.imageEffectOpaque && method->HasAttribute(common.imageEffectOpaque);
    filter.drawsOverImage =
        common.imageEffectDrawsOverImage && method->HasAttribute(common.imageEffectDrawsOverImage);
    s_Services.addImageFilter(camera, filter);
}

void MonoBehaviour::RemoveImageEffect()
{
    Object* camera = GetMethod(kRenderImageSlot) ? CameraOf(*this) : nullptr;
    if (!camera || !s_Services.removeImageFilter)
        return;
    // The filter is named by the behaviour and the callback; the attribute flags are not worked
    // out again for removal.
    s_Services.removeImageFilter(camera, ScriptImageFilter{this, &RenderImageCallback, false, false});
}

// Creates the filter on first demand, which takes the audio method and an active owner. An
// existing filter is returned without those tests, so it can still be bypassed after the owner has
// been deactivated.
void* MonoBehaviour::GetAudioFilterDsp()
{
    if (!s_Services.newScriptFilter || !s_Services.filterDsp)
        return nullptr;
    if (!m_AudioFilter)
    {
        if (!GetMethod(kAudioFilterReadSlot) || !IsActiveInHierarchy(*this))
            return nullptr;
        m_AudioFilter = s_Services.newScriptFilter(this);
    }
    return m_AudioFilter ? s_Services.filterDsp(m_AudioFilter) : nullptr;
}

// Unlike GetAudioFilterDsp this never creates a filter, so it can be const.
void* MonoBehaviour::GetExistingAudioFilterDsp() const
{
    if (!m_AudioFilter || !s_Services.existingFilterDsp)
        return nullptr;
    return s_Services.existingFilterDsp(m_AudioFilter);
}

// Called with false once the behaviour is enabled and with true when it is unregistered, so a
// disabled script keeps its filter but drops out of the sound.
void MonoBehaviour::SetAudioFilterBypass(bool bypass)
{
    if (!s_Services.setDspBypass)
        return;
    if (void* dsp = GetAudioFilterDsp())
        s_Services.setDspBypass(dsp, bypass);
}

// The pointers are cleared after deletion, so calling this twice deletes nothing twice. The
// destructor calls it, as the behaviour owns both objects.
void MonoBehaviour::DeleteHookObjects()
{
    if (m_GUIState)
        CallService(s_Services.destroyObjectGUIState, m_GUIState);
    m_GUIState = nullptr;
    if (m_AudioFilter)
        CallService(s_Services.deleteScriptFilter, m_AudioFilter);
    m_AudioFilter = nullptr;
}

ORVUN_LIST_SLOTS(ScriptComponentServices, &GetScriptComponentServices(), ORVUN_SCRIPT_COMPONENT_SERVICES_SLOTS)
