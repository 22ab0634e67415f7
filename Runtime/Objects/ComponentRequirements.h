#pragma once
// The rules that keep a game object's set of components meaningful: classes a component requires,
// classes it conflicts with, and the classes that may appear more than once. Adding a component
// adds what it requires first; removing one is refused while another depends on it.

#include <string>
#include <vector>

class Object;

namespace Orvun
{
class Component;
class GameObject;

// The tables are built from class names on the first query, after every class is registered.
const std::vector<int>& FindRequiredComponents(int classID);
const std::vector<int>& FindConflictingClasses(int classID);
bool AllowsMultipleInstances(int classID);
// Frees the tables; the next query builds them again.
void CleanupComponentRequirementTables();

bool CanAddComponent(GameObject& gameObject, int classID);
// The required components first, then the component. Null with the reason in errorText (when
// given); failures of required additions are logged on the spot. scriptAsset is the script of a
// script component (ClassID::MonoBehaviour), null otherwise.
Component* AddComponentWithChecks(GameObject& gameObject, int classID, Object* scriptAsset, std::string* errorText);
// "OrvunEngine." in front of the name is ignored.
Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* errorText);
// False for an abstract class, naming the classes that could be added instead.
bool CheckRequiredComponentClass(GameObject& gameObject, int classID, std::string* errorText);
// replacementClassID is -1 or the class about to take the component's place.
bool CanRemoveComponent(Component& component, int replacementClassID, std::string* errorText);
}  // namespace Orvun
