#pragma once
// Making components and game objects, and destroying objects at once.

#include <string>

class Object;

namespace Orvun
{
class Component;
class GameObject;

// Creates a component of the class and adds it without any requirement or conflict check:
// ResetDefaults, added with full notification, a script component's script set, then
// ResetDefaults, Reset and OnLoaded as made by code. Null, with the reason in errorText (when
// given), when the class makes no component, and null when the script destroyed the component.
Component* ProduceAndAddComponent(GameObject& gameObject, int classID, Object* scriptAsset, std::string* errorText);
inline Component* ProduceAndAddComponent(GameObject& gameObject, int classID, std::string* errorText)
{
    return ProduceAndAddComponent(gameObject, classID, nullptr, errorText);
}

// An active game object with the named components added in order (null ends the list); each
// failure is logged.
GameObject* CreateGameObject(const char* name, const char* firstComponentName, ...);
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                          const char* firstComponentName, ...);
// With "New Game Object" for a null name.
GameObject* CreateGameObjectWithTransform(const char* name);
// For objects made by code: ResetDefaults, Reset, then OnLoaded.
void ResetAndCallOnLoaded(Object& object);

// Immediate destruction. Refused, with an error and nothing changed, inside callbacks that forbid
// it, on objects already being destroyed or activated, and for a component another depends on
// (unless skipDependencyCheck).
void DestroyObjectWithChecks(Object* object, bool skipDependencyCheck = false);
// The game object, its components and all its descendants: children first, components before
// their game object, in one batch under the instance-ID map lock.
void DestroyGameObjectHierarchy(GameObject& gameObject);
// The objects found in the map (nothing is loaded), deleted as one batch.
void DestroyObjectsByInstanceId(const int* instanceIDs, int count);
}  // namespace Orvun
