#pragma once
// The internal calls behind the managed GameObject class and LayerMask, and the binding helpers
// that the other binding groups share: tag names, the text form of an object, and adding a
// component by class name or by managed type.

#include <string>

#include "Runtime/Mono/ScriptingTypes.h"

class Object;
namespace Orvun
{
class GameObject;
}

// The tag number of the name; an unregistered name raises OrvunException "Tag: %s is not defined!".
int StringToTagOrRaise(MonoString* name);
// The tag calls of game objects and components: an undefined tag number raises OrvunException
// "GameObject has undefined tag!", an unknown name as StringToTagOrRaise does.
MonoString* TagNameOrRaise(Orvun::GameObject& gameObject);
void SetTagByName(Orvun::GameObject& gameObject, MonoString* name);
bool CompareTagByName(Orvun::GameObject& gameObject, MonoString* name);
// SendMessage and its two relatives by method name; the options have no effect.
typedef bool (*ScriptMessageSender)(Orvun::GameObject& gameObject, const char* name, MonoObject* value);
void SendMessageFromScript(ScriptMessageSender send, Orvun::GameObject& gameObject, MonoString* methodName,
                           MonoObject* value);
// "name (type)", the type being a script component's class or "OrvunEngine." and the native class;
// "null" for none.
std::string FormatObjectNameAndType(Object* object);
// The new component's wrapper, or null with the reason logged with the game object as context.
MonoObject* AddComponentFromScriptByName(Orvun::GameObject& gameObject, MonoString* className);
MonoObject* AddComponentFromScriptType(Orvun::GameObject& gameObject, MonoReflectionType* type);

// Registered with the script bridge's own calls at every start-up of the runtime.
void RegisterGameObjectBindings();
