#pragma once
// The script runtime starts once per process, so every test of this binary shares one: started
// before the first test from a temporary "Data" folder holding the built assemblies (and one
// file that is no assembly), shut down after the last.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/ClassRegistry.h"

class MonoManager;

struct ScriptingTestEnvironment
{
    static MonoManager& Manager();
    static const std::string& DataFolder();
    // Everything the console showed while the runtime started and the assemblies loaded.
    static const std::string& StartupLog();
    static bool StartedCleanly();

    static MonoClass* TestClass(const char* name); // namespace ScriptingTests
};

// Objects made through their class factories for one test; those still alive are destroyed
// after it.
class ScriptingObjectTest : public testing::Test
{
protected:
    template <class T>
    T* Make()
    {
        T* object = CheckedObjectCast<T>(CreateObjectFromClassId(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (object)
            m_Made.push_back(object->GetInstanceID());
        return object;
    }
    void TearDown() override
    {
        for (int instanceID : m_Made)
            DestroyObjectLocked(Object::IDToPointer(instanceID));
    }

private:
    std::vector<int> m_Made;
};
