#pragma once
// What the component rules, destruction and cloning need to know about script components
// (ClassID::MonoBehaviour), whose scripts live in the script runtime above the object model. The
// script runtime fills the entries when it starts; without them script components are treated as
// plain components.

#include <string>
#include <vector>

#include "Runtime/Core/Utilities/SlotTable.h"

class Object;

namespace Orvun
{
class Component;
class GameObject;

// The script classes already visited while one component's requirements are added, so that
// scripts requiring each other end.
typedef std::vector<const void*> ScriptClassSet;

#define ORVUN_SCRIPT_COMPONENT_RULES_SLOTS(SLOT)                                                                      \
    /* The script component's destruction messages are under way. */                                                  \
    SLOT(Mono, bool (*)(Component& script), isDestroying)                                                             \
    /* Gives a new script component its script (null for none); may destroy the component. */                         \
    SLOT(Mono, void (*)(Component& script, Object* scriptAsset), setScript)                                           \
    /* Gives a copy of a script component its source's script before any data is copied. */                           \
    SLOT(Mono, void (*)(Object& copy, Object& source), copyScript)                                                    \
    /* Whether the script asset can run as a component (errorText says why not). */                                   \
    SLOT(Mono, bool (*)(Object* scriptAsset, std::string* errorText), checkScript)                                    \
    /* Adds the components the script class declares it requires and the game object lacks. */                        \
    SLOT(Mono, void (*)(GameObject& gameObject, Object& scriptAsset, ScriptClassSet& visited), addRequiredComponents) \
    /* True when the script component requires a component of the removed component's kind that */                    \
    /* nothing else on the game object would still provide. */                                                        \
    SLOT(Mono, bool (*)(Component& script, Component& removed, int replacementClassID), dependsOn)                    \
    /* The script's class name, empty without a script. */                                                            \
    SLOT(Mono, std::string (*)(Component& script), scriptClassName)                                                   \
    /* The script component has a managed instance of the script asset's class or a subclass. */                      \
    SLOT(Mono, bool (*)(Component& script, Object& scriptAsset), runsScriptClass)                                      \
    /* The script component's managed instance as it lies now (null without one), with its class */                   \
    /* handle and the instance's size in bytes (the size left out when its pointer is null). */                        \
    SLOT(Mono, void* (*)(Component& script, const void** scriptClass, int* instanceSize), scriptInstance)

struct ScriptComponentRules
{
    ORVUN_SCRIPT_COMPONENT_RULES_SLOTS(ORVUN_DECLARE_SLOT)
};

ScriptComponentRules& GetScriptComponentRules();

// The recursive addition behind AddComponentWithChecks, for the script runtime's requirement walk.
Component* AddComponentWithRequirements(GameObject& gameObject, int classID, Object* scriptAsset,
                                        ScriptClassSet& visited, std::string* errorText);
}  // namespace Orvun
