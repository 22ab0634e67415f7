/*
 * Decides which components may join or leave a game object. Rules written as class names are
 * turned into class-ID tables on the first query and shared by the add and remove checks. Adding
 * ends up in AddComponentWithRequirements, which calls itself through AddRequiredComponents until
 * the whole chain of requirements is present, and then produces the component itself. Script
 * components share one class ID, so their rules come from the callbacks in s_ScriptRules. Classes
 * must be registered before the first query, because a name that is unknown at that moment stays
 * out of the tables until they are freed and rebuilt.
 */
#include "Runtime/Objects/ComponentRequirements.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ScriptComponentRules.h"
#include "Runtime/Objects/Transform.h"

namespace Orvun
{
namespace
{
// One directed rule between two classes; it says nothing about the reverse direction. Names are
// used so that a row may mention a class that is not registered.
struct ClassPair
{
    const char* component;
    const char* other;
};

// Direct requirements; those of the required class are found when it is added in turn. Row order
// is kept, so a Joint2D gets its Transform before its Rigidbody2D.
const ClassPair kRequirements[] = {
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"Camera", "Transform"},
    {"Light", "Transform"},
    {"SpriteRenderer", "Transform"},
    {"Rigidbody", "Transform"},
    {"Rigidbody2D", "Transform"},
    {"Collider2D", "Transform"},
    {"Joint2D", "Transform"},
    {"Joint2D", "Rigidbody2D"},
    {"GUIElement", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioListener", "Transform"},
    {"AudioReverbZone", "Transform"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"TextMesh", "Transform"},
    {"TextMesh", "MeshRenderer"},
    {"Collider", "Transform"},
    {"Joint", "Rigidbody"},
    {"ConstantForce", "Rigidbody"},
    {"FlareLayer", "Camera"},
    {"GUILayer", "Camera"},
    {"Halo", "Transform"},
    {"Cloth", "Transform"},
    {"ClothRenderer", "InteractiveCloth"},
    {"SkinnedCloth", "SkinnedMeshRenderer"},
};

// GetTables crosses these two lists, so a name added to either one conflicts with the whole other
// list.
const char* const k3DPhysics[] = {"Rigidbody", "Collider", "Joint", "ConstantForce"};
const char* const k2DPhysics[] = {"Rigidbody2D", "Collider2D", "Joint2D"};

// Matched by exact class ID: unlike the pairs above, an entry does not extend to derived classes,
// which need entries of their own.
const char* const kMultipleInstanceClasses[] = {
    "SpringJoint2D",  "DistanceJoint2D",   "HingeJoint2D",    "HingeJoint",       "FixedJoint",
    "CharacterJoint", "ConfigurableJoint", "SpringJoint",     "AudioSource",      "OffMeshLink",
    "Skybox",         "MonoBehaviour",     "NetworkView",     "BoxCollider",      "SphereCollider",
    "CapsuleCollider", "MeshCollider",     "CircleCollider2D", "BoxCollider2D",   "EdgeCollider2D",
    "PolygonCollider2D",
};

// The keys of both maps are already expanded to derived classes, while the values hold the IDs
// just as the rows name them.
struct Tables
{
    std::map<int, std::vector<int>> required;
    std::map<int, std::vector<int>> conflicting;
    std::set<int> multiple;
};

// Null until the first query and again after CleanupComponentRequirementTables.
Tables* s_Tables = nullptr;
// Separate from the tables, so freeing those leaves the callbacks in place. A callback may be
// unset.
ScriptComponentRules s_ScriptRules;

// For the class and every registered class derived from it; unregistered names are skipped.
void AddRow(std::map<int, std::vector<int>>& table, const char* component, const char* other)
{
    const int componentID = ClassRegistry::ClassNameToId(component);
    const int otherID = ClassRegistry::ClassNameToId(other);
    if (componentID == -1 || otherID == -1)
        return;
    std::vector<int> derived;
    // Abstract classes are kept, so a lookup by an abstract ID finds its rules too. A class
    // reached by two rows can list the same ID twice; AddRequiredComponents then skips the second,
    // since the first is already satisfied.
    ClassRegistry::FindAllDerivedClasses(componentID, derived, false);
    for (int classID : derived)
        table[classID].push_back(otherID);
}

Tables& GetTables()
{
    if (s_Tables)
        return *s_Tables;
    s_Tables = new Tables;
    for (const ClassPair& row : kRequirements)
        AddRow(s_Tables->required, row.component, row.other);
    // AddRow expands just the left-hand class, so every conflict is entered in both directions.
    // With the first row alone, a SpriteRenderer could still be added to an object that has a
    // MeshFilter.
    AddRow(s_Tables->conflicting, "MeshFilter", "SpriteRenderer");
    AddRow(s_Tables->conflicting, "MeshRenderer", "SpriteRenderer");
    AddRow(s_Tables->conflicting, "SpriteRenderer", "MeshFilter");
    AddRow(s_Tables->conflicting, "SpriteRenderer", "MeshRenderer");
    // Four 3D names times three 2D names give 12 pairs here, and the next loop enters the same 12
    // reversed.
    for (const char* a : k3DPhysics)
        for (const char* b : k2DPhysics)
            AddRow(s_Tables->conflicting, a, b);
    for (const char* a : k2DPhysics)
        for (const char* b : k3DPhysics)
            AddRow(s_Tables->conflicting, a, b);
    for (const char* name : kMultipleInstanceClasses)
    {
        const int classID = ClassRegistry::ClassNameToId(name);
        if (classID != -1)
            s_Tables->multiple.insert(classID);
    }
    return *s_Tables;
}

const std::vector<int>& Lookup(const std::map<int, std::vector<int>>& table, int classID)
{
    // A shared empty list lets the function return a reference for a class without rules, and the
    // table gains no entry from being asked.
    static const std::vector<int> kNone;
    const auto found = table.find(classID);
    return found == table.end() ? kNone : found->second;
}

void SetError(std::string* errorText, const std::string& text)
{
    if (errorText)
        *errorText = text;
}

// An unknown ID counts as abstract, since there is no record to create an object from.
bool IsAbstractClass(int classID)
{
    const ClassRecord* record = ClassRegistry::FindClass(classID);
    return !record || record->isAbstract;
}

// Stops at the first requirement that cannot be met; components added before it stay on the game
// object.
bool AddRequiredComponents(GameObject& gameObject, int classID, ScriptClassSet& visited)
{
    for (int required : FindRequiredComponents(classID))
    {
        // Any derived component satisfies the requirement: an AudioLowPassFilter accepts whichever
        // AudioBehaviour subclass is present.
        if (gameObject.CountDerivedComponents(required) > 0)
            continue;
        std::string error;
        // The class check comes first so that an abstract requirement is reported with a list of
        // usable classes. The script argument can be null because no row requires MonoBehaviour.
        if (!CheckRequiredComponentClass(gameObject, required, &error) ||
            !AddComponentWithRequirements(gameObject, required, nullptr, visited, &error))
        {
            // The reason goes to the log from a local string; the outer caller's errorText is not
            // written.
            ErrorString(error.c_str());
            return false;
        }
    }
    return true;
}

// The script checks and the script's own requirements; false with the reason.
bool PrepareScriptComponent(GameObject& gameObject, Object* scriptAsset, ScriptClassSet& visited,
                            std::string* errorText)
{
    if (!scriptAsset)
    {
        SetError(errorText, "Can't add script behaviour because the script couldn't be found.");
        return false;
    }
    if (!QueryService(s_ScriptRules.checkScript, true, scriptAsset, errorText))
        return false;
    if (s_ScriptRules.addRequiredComponents)
    {
        // The callback may destroy the game object, which would leave the reference dangling. The
        // ID is therefore taken beforehand, and afterwards the object is looked up by ID without
        // touching the reference.
        const int gameObjectID = gameObject.GetInstanceID();
        s_ScriptRules.addRequiredComponents(gameObject, *scriptAsset, visited);
        if (!Object::IDToPointer(gameObjectID))
        {
            SetError(errorText, "Can't add script behaviour because its game object was destroyed while its required "
                                "components were added.");
            return false;
        }
    }
    return true;
}
}  // namespace

// The refusals down to the prefab test leave the game object unchanged; from AddRequiredComponents
// on, a failure can leave added requirements behind. The visited set is handed through the
// recursion and to the script callback, so one top-level request shares one set.
Component* AddComponentWithRequirements(GameObject& gameObject, int classID, Object* scriptAsset,
                                        ScriptClassSet& visited, std::string* errorText)
{
    const char* className = ClassRegistry::ClassIdToName(classID);
    if (!ClassRegistry::IsDerivedFrom(classID, Component::kClassID))
    {
        SetError(errorText, FormatString("Can't add component because '%s' is not derived from Component.", className));
        return nullptr;
    }
    // CanAddComponent repeats this test, but asking here first lets the message name the
    // conflicting component. Past this point its refusal means a duplicate.
    if (Component* conflict = gameObject.FindConflictingComponent(classID))
    {
        SetError(errorText,
                 FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' derived "
                              "component!",
                              className, gameObject.GetName(), conflict->GetClassName()));
        return nullptr;
    }
    if (!CanAddComponent(gameObject, classID))
    {
        SetError(errorText, FormatString("Can't add component '%s' to %s because such a component is already added "
                                         "to the game object!",
                                         className, gameObject.GetName()));
        return nullptr;
    }
    // Both conditions are needed: the flag does not block an object that is not persistent.
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & 8))
    {
        SetError(errorText,
                 FormatString("Can't add component '%s' to %s because the game object is a generated prefab and can "
                              "only be modified through an AssetPostprocessor.",
                              className, gameObject.GetName()));
        return nullptr;
    }
    // No text is set here, because the failed requirement has already been logged.
    if (!AddRequiredComponents(gameObject, classID, visited))
        return nullptr;
    if (classID == ClassID::MonoBehaviour && !PrepareScriptComponent(gameObject, scriptAsset, visited, errorText))
        return nullptr;
    if (IsAbstractClass(classID))
    {
        SetError(errorText, FormatString("Cannot add component of type '%s' because it is abstract. Add component of "
                                         "type that is derived from '%s' instead.",
                                         className, className));
        return nullptr;
    }
    return ProduceAndAddComponent(gameObject, classID, scriptAsset, errorText);
}

// The returned reference points into the tables and stays valid until they are freed.
const std::vector<int>& FindRequiredComponents(int classID)
{
    return Lookup(GetTables().required, classID);
}

const std::vector<int>& FindConflictingClasses(int classID)
{
    return Lookup(GetTables().conflicting, classID);
}

bool AllowsMultipleInstances(int classID)
{
    return GetTables().multiple.count(classID) != 0;
}

// References obtained from the two Find functions dangle after this call. Calling it twice, or
// before any query, does no harm.
void CleanupComponentRequirementTables()
{
    delete s_Tables;
    s_Tables = nullptr;
}

// Returns the first hit in table order: for a Rigidbody it asks for Rigidbody2D, then Collider2D,
// then Joint2D.
Component* GameObject::FindConflictingComponent(int classID)
{
    for (int conflicting : FindConflictingClasses(classID))
    {
        if (Component* component = GetComponent(conflicting))
            return component;
    }
    return nullptr;
}

bool CanAddComponent(GameObject& gameObject, int classID)
{
    // Components of derived classes count as duplicates too. A second Light is refused, while a
    // second AudioSource passes because its class is in the multiple-instance list.
    if (gameObject.CountDerivedComponents(classID) > 0 && !AllowsMultipleInstances(classID))
        return false;
    return gameObject.FindConflictingComponent(classID) == nullptr;
}

// Hands out the static object itself, so callbacks set through the reference take effect on the
// next check.
ScriptComponentRules& GetScriptComponentRules()
{
    return s_ScriptRules;
}

Component* AddComponentWithChecks(GameObject& gameObject, int classID, Object* scriptAsset, std::string* errorText)
{
    // Each top-level request starts with an empty set, so classes visited by an earlier request do
    // not affect this one.
    ScriptClassSet visited;
    return AddComponentWithRequirements(gameObject, classID, scriptAsset, visited, errorText);
}

// The name must not be null, as it goes straight into strncmp.
Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* errorText)
{
    constexpr const char kEnginePrefix[] = "OrvunEngine.";
    // The array size includes the terminator, hence the minus one: 12 characters are compared and
    // skipped, turning "OrvunEngine.Light" into "Light". Comparing all 13 would match nothing but
    // the bare prefix.
    if (strncmp(name, kEnginePrefix, sizeof(kEnginePrefix) - 1) == 0)
        name += sizeof(kEnginePrefix) - 1;
    const int classID = ClassRegistry::ClassNameToId(name);
    if (classID == -1)
    {
        SetError(errorText, FormatString("Can't add component because class '%s' doesn't exist!", name));
        return nullptr;
    }
    if (!ClassRegistry::IsDerivedFrom(classID, Component::kClassID))
    {
        SetError(errorText, FormatString("Can't add component because '%s' is not derived from Component.", name));
        return nullptr;
    }
    // No script can be passed by name, so a request for "MonoBehaviour" is turned down in
    // PrepareScriptComponent at the latest.
    return AddComponentWithChecks(gameObject, classID, nullptr, errorText);
}

bool CheckRequiredComponentClass(GameObject& gameObject, int classID, std::string* errorText)
{
    if (!IsAbstractClass(classID))
        return true;
    std::vector<int> derived;
    // Abstract subclasses are skipped, since suggesting them would lead to the same refusal. Two
    // candidates read as 'A' or 'B'.
    ClassRegistry::FindAllDerivedClasses(classID, derived, true);
    std::string candidates;
    for (int candidate : derived)
    {
        if (!candidates.empty())
            candidates += " or ";
        candidates += std::string("'") + ClassRegistry::ClassIdToName(candidate) + "'";
    }
    SetError(errorText, FormatString("Adding component failed. Add required component of type %s to the game object "
                                     "'%s' first.",
                                     candidates.c_str(), gameObject.GetName()));
    return false;
}

namespace
{
bool IsScriptComponent(int classID)
{
    return classID == ClassID::MonoBehaviour;
}

std::string ScriptName(Component& component)
{
    // Empty without the callback, in which case all script components compare as the same kind in
    // CanRemoveComponent.
    return s_ScriptRules.scriptClassName ? s_ScriptRules.scriptClassName(component) : std::string();
}

// "Name (Script)" for a script component with a script, else the class name.
std::string RefusalName(Component& component)
{
    const std::string script = IsScriptComponent(component.GetClassID()) ? ScriptName(component) : std::string();
    return script.empty() ? std::string(component.GetClassName()) : script + " (Script)";
}

void AppendName(std::string& names, const std::string& name)
{
    if (!names.empty())
        names += ", ";
    names += name;
}
}  // namespace

// Collects the names of dependents over the whole component list and decides at the end, so the
// message names them all. A component that has no owner, or that its owner does not list, is
// refused without any text.
bool CanRemoveComponent(Component& component, int replacementClassID, std::string* errorText)
{
    GameObject* gameObject = component.GetGameObject();
    if (!gameObject || gameObject->GetComponentIndex(&component) == -1)
        return false;
    const int classID = component.GetClassID();
    if (classID == Transform::kClassID)
    {
        SetError(errorText, FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game "
                                         "object, please call 'Destroy' on the game object instead. Destroying the "
                                         "transform component is not allowed.",
                                         gameObject->GetName()));
        return false;
    }
    const std::string removedScript = IsScriptComponent(classID) ? ScriptName(component) : std::string();
    std::string dependents;
    // Counts the component itself, so 1 means it is the last of its kind.
    int sameKind = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const int entryClassID = gameObject->GetComponentClassIDAtIndex(i);
        // The object is fetched just when a script is involved on either side; for two engine
        // classes the class ID is enough. The later tests allow for a null entry.
        Component* entry = IsScriptComponent(entryClassID) || IsScriptComponent(classID)
                               ? gameObject->GetComponentAtIndex(i)
                               : nullptr;
        // Script components all have the class ID MonoBehaviour, so they are told apart by script
        // name, while other classes compare by ID.
        if (IsScriptComponent(classID) ? entry && IsScriptComponent(entryClassID) && ScriptName(*entry) == removedScript
                                       : entryClassID == classID)
            ++sameKind;
        const std::vector<int>& required = FindRequiredComponents(entryClassID);
        if (std::find(required.begin(), required.end(), classID) != required.end())
            AppendName(dependents, ClassRegistry::ClassIdToName(entryClassID));
        // A script component is not asked about itself, or it could block its own removal.
        if (entry && entry != &component && IsScriptComponent(entryClassID) &&
            QueryService(s_ScriptRules.dependsOn, false, *entry, component, replacementClassID))
            AppendName(dependents, ScriptName(*entry) + " (Script)");
    }
    // Another instance of the same kind can still serve the dependents, so removal is refused just
    // for the last one. With a single Camera and a FlareLayer, sameKind is 1 and dependents is
    // "FlareLayer", so the Camera stays.
    if (sameKind < 2 && !dependents.empty())
    {
        SetError(errorText, FormatString("Can't remove %s because %s depends on it", RefusalName(component).c_str(),
                                         dependents.c_str()));
        return false;
    }
    // Clears whatever text the caller's string held before, so an empty string goes with success.
    SetError(errorText, "");
    return true;
}
}  // namespace Orvun

using Orvun::ScriptComponentRules;
// Placed outside the namespace, which is why the type is brought in by the using declaration and
// the getter is fully qualified.
ORVUN_LIST_SLOTS(ScriptComponentRules, &Orvun::GetScriptComponentRules(), ORVUN_SCRIPT_COMPONENT_RULES_SLOTS)
