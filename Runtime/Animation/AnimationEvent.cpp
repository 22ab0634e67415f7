/*
 * Delivers a clip event by looking up its method name on each script component of a game object
 * and invoking what it finds. The method's single parameter, if it has one, decides which field of
 * the event becomes the argument. A signature that cannot be served is reported and the walk goes
 * on with the next component. Around each call the firing state is set on the event and immediate
 * destruction is disabled, and both are put back afterwards.
 */
#include "Runtime/Animation/AnimationEvent.h"

#include <mono/metadata/class.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include "Runtime/Animation/ManagedAnimationEvent.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// The behaviour's instance ID goes with the message, so the log entry is tied to the component
// whose method was refused.
void ReportUnsupportedSignature(const AnimationEvent& event, const MonoBehaviour& behaviour)
{
    ErrorStringObject(FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or "
                                   "1 parameters and the parameter can only be: string, float, int, enum, Object "
                                   "and AnimationEvent.",
                                   event.functionName.c_str(), behaviour.GetScriptClassName().c_str()),
                      behaviour.GetInstanceID());
}

// The argument the method's one parameter takes from the event; false for a parameter the event
// cannot fill. An event parameter gets a view of the record that lives as long as lent.
bool AddArgument(AnimationEvent& event, MonoClass* parameter, ScriptingArguments& arguments, LentAnimationEvent& lent)
{
    // The basic types are compared by exact class, before the wider subclass and enum tests.
    if (parameter == mono_get_single_class())
        return arguments.AddFloat(event.floatParameter);
    if (parameter == mono_get_int32_class())
        return arguments.AddInt(event.intParameter);
    if (parameter == mono_get_string_class())
        return arguments.AddString(event.data.c_str());
    const CommonScriptingClasses& classes = GetScriptingManager().GetCommonClasses();
    if (parameter == classes.animationEvent)
    {
        // When no view can be made, the false result makes the caller report the method like one
        // with an unsupported parameter.
        MonoObject* view = lent.Lend(event);
        return view && arguments.AddObject(view);
    }
    MonoClass* engineObject = classes.engineObject;
    // Parameters of a class derived from the engine's object class are accepted too. The class of
    // the referenced object is not compared with the parameter's here.
    if (engineObject && mono_class_is_subclass_of(parameter, engineObject, false))
        return arguments.AddObject(NativeObjectToManaged(event.objectReferenceParameter.Get()));
    // Enums share the integer field: an intParameter of 2 arrives as the enum value 2.
    if (mono_class_is_enum(parameter))
        return arguments.AddInt(event.intParameter);
    return false;
}
}  // namespace

bool FireAnimationEvent(AnimationEvent& event, AnimationState* firingState, Orvun::Component& component)
{
    Orvun::GameObject* gameObject = component.GetGameObject();
    if (!gameObject || !gameObject->IsActive())
        return false;
    // Handlers may add or remove components: the count is read again at every step.
    for (int index = 0; index < gameObject->GetComponentCount(); ++index)
    {
        if (gameObject->GetComponentClassIDAtIndex(index) != ClassID::MonoBehaviour)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject->GetComponentAtIndex(index));
        if (!behaviour || !behaviour->GetInstance())
            continue;
        // Components without the method are passed over silently, so a true result does not mean
        // that anything was called.
        ScriptingMethod* method = behaviour->FindMethod(event.functionName.c_str());
        if (!method)
            continue;
        // The invocation and the lent view are created anew for each component, so no argument
        // carries over to the next handler.
        ScriptingInvocation invocation(method);
        LentAnimationEvent lent;
        const int parameterCount = method->GetParameterCount();
        if (parameterCount > 1 ||
            (parameterCount == 1 &&
             !AddArgument(event, method->GetFirstParameterClass(), invocation.Arguments(), lent)))
        {
            ReportUnsupportedSignature(event, *behaviour);
            continue;
        }
        invocation.object = behaviour->GetInstance();
        invocation.logInstanceID = behaviour->GetInstanceID();
        invocation.logException = true;
        // The earlier setting is saved and restored instead of being cleared, so a call nested in
        // another handler keeps the outer one's protection.
        const bool refused = GetDisableImmediateDestroy();
        SetDisableImmediateDestroy(true);
        event.firingState = firingState;
        // Read before the call, because the handler may destroy its own behaviour. Afterwards the
        // ID tells whether the pointer may still be used for the returned coroutine.
        const int instanceID = behaviour->GetInstanceID();
        MonoObject* returned = invocation.Invoke();
        SetDisableImmediateDestroy(refused);
        if (returned && MonoBehaviour::IsAliveAfterCall(instanceID))
            behaviour->HandleCoroutineReturnValue(method, returned);
        event.firingState = nullptr;
        // The lent view is cut off here, when this entry's turn ends.
    }
    return true;
}
