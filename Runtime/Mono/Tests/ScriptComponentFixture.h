#pragma once
// Script components on game objects made in code, a delayed call manager on a hand clock, and
// frames run in the player loop's order. The scripts (Tests/Managed/Behaviours.cs) write what is
// called into one event list.

#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "ScriptingTestEnvironment.h"

class ScriptComponentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Calls = CheckedObjectCast<DelayedCallManager>(
            CreateObjectFromClassId(DelayedCallManager::kClassID, 0, kMemManager, kCreateObjectDefault));
        m_Calls->SetClock(&m_Clock);
        SetGameManager(kDelayedCallManagerSlot, m_Calls);
        ScriptingInvocation reset("ScriptingTests", "LifeCycle", "ResetFlags");
        reset.Invoke();
        TakeEvents();
        Object::FindAllDerivedObjects(MonoScript::kClassID, &m_ScriptsBefore, true);
    }

    void TearDown() override
    {
        for (int instanceID : m_GameObjects)
            if (Object* object = GetInstanceIdMap()->Find(instanceID))
                Orvun::DestroyObjectWithChecks(object);
        SetGameManager(kDelayedCallManagerSlot, nullptr);
        DestroyObjectLocked(m_Calls);
        // Adding a script makes the script asset of its class; it goes with the test, so that the
        // tests of one binary see only their own objects.
        std::vector<int> scripts;
        Object::FindAllDerivedObjects(MonoScript::kClassID, &scripts, true);
        for (int instanceID : scripts)
        {
            if (!std::binary_search(m_ScriptsBefore.begin(), m_ScriptsBefore.end(), instanceID))
                DestroyObjectLocked(GetInstanceIdMap()->Find(instanceID));
        }
    }

    Orvun::GameObject& MakeGameObject(const char* name)
    {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject(name, "Transform", nullptr);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }

    MonoBehaviour* AddScript(Orvun::GameObject& gameObject, const char* className)
    {
        return AddScriptComponent(gameObject, ScriptingTestEnvironment::TestClass(className));
    }

    // The script's class static flag.
    void SetFlag(const char* className, const char* field, bool value)
    {
        MonoClass* klass = ScriptingTestEnvironment::TestClass(className);
        MonoVTable* vtable = mono_class_vtable(mono_domain_get(), klass);
        mono_field_static_set_value(vtable, mono_class_get_field_from_name(klass, field), &value);
    }

    std::string TakeEvents()
    {
        ScriptingInvocation take("ScriptingTests", "Events", "Take");
        return ConvertManagedString(reinterpret_cast<MonoString*>(take.Invoke()));
    }

    void Frame(float seconds = 0.02f, int fixedSteps = 1) { RunScriptFrame(*m_Calls, m_Clock, seconds, fixedSteps); }

    static bool Exists(int instanceID) { return GetInstanceIdMap()->Find(instanceID) != nullptr; }

    ScriptFrameClock m_Clock;
    DelayedCallManager* m_Calls = nullptr;
    std::vector<int> m_GameObjects;
    std::vector<int> m_ScriptsBefore;
};
