/*
 * Ties the managed type and method registries to one global manager and keeps the table between
 * native class IDs and managed classes. The constructor builds the registries and enters the
 * manager into its slot, where the free accessors find it. Lookups by ID or by class read only
 * what RebuildClassIDToScriptingClass last stored: before the first rebuild they answer null and
 * -1.
 */
#include "Runtime/Mono/ScriptingManager.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>

#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"

// Members initialise in the order the header declares them (factory, type registry, method
// registry), so the last can be given references to the first two.
ScriptingManager::ScriptingManager(MemoryLabel label, IScriptingTypeProvider& provider,
                                   IScriptingMethodFactory* factory)
    : GlobalGameManager(label),
      m_MethodFactory(factory),
      m_TypeRegistry(new ScriptingTypeRegistry(provider)),
      m_MethodRegistry(new ScriptingMethodRegistry(*m_MethodFactory, *m_TypeRegistry))
{
    SetGameManager(kMonoManagerSlot, this);
}

ScriptingManager::~ScriptingManager()
{
    // The method registry hands its records back to the factory, so it goes first.
    m_MethodRegistry.reset();
    m_TypeRegistry.reset();
    // Layouts name this manager's class table.
    ForgetScriptFieldLayouts();
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    // Which fields are object references follows from these classes.
    ForgetScriptFieldLayouts();
    std::vector<int> classIDs;
    ClassRegistry::FindAllDerivedClasses(Object::kClassID, classIDs, false);
    const int largest = classIDs.empty() ? 0 : *std::max_element(classIDs.begin(), classIDs.end());
    // Indexed directly by class ID, hence the largest ID plus one; IDs in between that are not
    // registered stay null. IDs 1, 4 and 9 make ten slots, and no IDs at all make one.
    m_ClassesByID.assign(static_cast<size_t>(largest) + 1, nullptr);
    m_ClassIDsByClass.clear();

    MonoClass* engineObject = m_TypeRegistry->GetClass("OrvunEngine", "Object");
    auto managedClassOf = [&](int classID) -> MonoClass* {
        MonoClass* klass = m_TypeRegistry->GetClass("OrvunEngine", ClassRegistry::ClassIdToName(classID));
        return klass && engineObject && mono_class_is_subclass_of(klass, engineObject, false) ? klass : nullptr;
    };
    for (int classID : classIDs)
    {
        MonoClass* own = managedClassOf(classID);
        MonoClass* found = own;
        // Say class 9 has no managed class but its parent 4 has: slot 9 gets the class of 4, while
        // the pairs list only 4. Going back from that class gives 4, never 9.
        for (int ancestor = classID; !found && ancestor != Object::kClassID;)
        {
            ancestor = ClassRegistry::GetSuperClassId(ancestor);
            found = managedClassOf(ancestor);
        }
        m_ClassesByID[classID] = found;
        if (own)
            m_ClassIDsByClass.emplace_back(own, classID);
    }
    std::sort(m_ClassIDsByClass.begin(), m_ClassIDsByClass.end());
}

MonoClass* ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    return classID >= 0 && static_cast<size_t>(classID) < m_ClassesByID.size() ? m_ClassesByID[classID] : nullptr;
}

int ScriptingManager::ClassIDForScriptingClass(MonoClass* klass) const
{
    // Relies on the sort at the end of the rebuild; pairs order by class pointer first, so
    // comparing that alone is enough.
    auto found = std::lower_bound(m_ClassIDsByClass.begin(), m_ClassIDsByClass.end(), klass,
                                  [](const std::pair<MonoClass*, int>& entry, MonoClass* key) { return entry.first < key; });
    return found != m_ClassIDsByClass.end() && found->first == klass ? found->second : -1;
}

ScriptingManager& GetScriptingManager()
{
    return *GetScriptingManagerPtr();
}

ScriptingManager* GetScriptingManagerPtr()
{
    // Only the script manager's own class is entered into this slot.
    return static_cast<ScriptingManager*>(GetGameManagerIfExists(kMonoManagerSlot));
}

MonoObject* NewScriptingObject(MonoClass* klass)
{
    return klass ? mono_object_new(mono_domain_get(), klass) : nullptr;
}
