#pragma once
// Making components on game objects.

#include <string>

namespace Orvun
{
class Component;
class GameObject;

// Creates a component of the class and adds it without any requirement or conflict check:
// ResetDefaults, added with full notification, then ResetDefaults, Reset and OnLoaded as made by
// code. Null, with the reason in errorText (when given), when the class makes no component.
Component* ProduceAndAddComponent(GameObject& gameObject, int classID, std::string* errorText);
}  // namespace Orvun
