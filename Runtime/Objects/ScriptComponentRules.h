#pragma once
// What the component rules, destruction and cloning need to know about script components
// (ClassID::MonoBehaviour), whose scripts live in the script runtime above the object model. The
// script runtime fills the entries when it starts; without them script components are treated as
// plain components.

#include <string>
#include <vector>

class Object;

namespace Orvun
{
class Component;
class GameObject;

// The script classes already visited while one component's requirements are added, so that
// scripts requiring each other end.
typedef std::vector<const void*> ScriptClassSet;

struct ScriptComponentRules
{
    // The script component's destruction messages are under way.
    bool (*isDestroying)(Component& script) = nullptr;
    // Gives a new script component its script (null for none); may destroy the component.
    void (*setScript)(Component& script, Object* scriptAsset) = nullptr;
    // Gives a copy of a script component its source's script before any data is copied.
    void (*copyScript)(Object& copy, Object& source) = nullptr;
    // Whether the script asset can run as a component (errorText says why not).
    bool (*checkScript)(Object* scriptAsset, std::string* errorText) = nullptr;
    // Adds the components the script class declares it requires and the game object lacks.
    void (*addRequiredComponents)(GameObject& gameObject, Object& scriptAsset, ScriptClassSet& visited) = nullptr;
    // True when the script component requires a component of the removed component's kind that
    // nothing else on the game object would still provide.
    bool (*dependsOn)(Component& script, Component& removed, int replacementClassID) = nullptr;
    // The script's class name, empty without a script.
    std::string (*scriptClassName)(Component& script) = nullptr;
    // The script component has a managed instance of the script asset's class or a subclass.
    bool (*runsScriptClass)(Component& script, Object& scriptAsset) = nullptr;
};

ScriptComponentRules& GetScriptComponentRules();

// The recursive addition behind AddComponentWithChecks, for the script runtime's requirement walk.
Component* AddComponentWithRequirements(GameObject& gameObject, int classID, Object* scriptAsset,
                                        ScriptClassSet& visited, std::string* errorText);
}  // namespace Orvun
