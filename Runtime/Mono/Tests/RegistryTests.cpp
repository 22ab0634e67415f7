/*
 * Checks how the type and method registries look up classes and methods in the loaded test
 * assemblies, and above all what they remember. A hit or a miss is given again on the next lookup
 * even when the flags differ, so a test that needs a new answer clears the registry or builds a
 * fresh one. The last test runs such lookups on four threads while they also clear the registry.
 */
#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/threads.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "ScriptingTestEnvironment.h"

namespace
{
// Each test builds its own registries over the loaded assemblies, so remembered answers of one
// test never reach another.
class ScriptingRegistryTest : public testing::Test
{
protected:
    ScriptingRegistryTest() : m_Types(ScriptingTestEnvironment::Manager()), m_Methods(m_Factory, m_Types) {}

    MonoClass* Base() { return ScriptingTestEnvironment::TestClass("BaseScript"); }
    MonoClass* Derived() { return ScriptingTestEnvironment::TestClass("DerivedScript"); }

    // Members are built in this order, so the factory and the type registry must stay above the
    // method registry, whose constructor takes both.
    ScriptingMethodFactory_Mono m_Factory;
    ScriptingTypeRegistry m_Types;
    ScriptingMethodRegistry m_Methods;
};

TEST_F(ScriptingRegistryTest, FindsBaseClassMethodsAndKeepsThemUnderBothClasses)
{
    // The first search starts at the derived class and climbs to the base. The lookups after it
    // compare pointers, because one ScriptingMethod has to serve both classes.
    ScriptingMethod* fromDerived = m_Methods.GetMethod(Derived(), "OnlyInBase");
    ASSERT_NE(fromDerived, nullptr);
    EXPECT_EQ(mono_method_get_class(fromDerived->monoMethod), Base());
    EXPECT_EQ(m_Methods.GetMethod(Base(), "OnlyInBase"), fromDerived);
    EXPECT_EQ(m_Methods.GetMethod(Derived(), "OnlyInBase"), fromDerived);
    EXPECT_EQ(m_Methods.GetMethod(Derived(), "OnlyInBase", kScriptingMethodThisClassOnly), fromDerived)
        << "a remembered answer wins over the flags that did not take part in it";

    // In a registry that remembers nothing yet the flag does take part, and the method is declared
    // in the base, so the answer is null.
    ScriptingTypeRegistry types(ScriptingTestEnvironment::Manager());
    ScriptingMethodRegistry fresh(m_Factory, types);
    EXPECT_EQ(fresh.GetMethod(Derived(), "OnlyInBase", kScriptingMethodThisClassOnly), nullptr);
}

TEST_F(ScriptingRegistryTest, RemembersMissesUntilCleared)
{
    // The method exists but takes one int, so this flag rules it out. The miss is kept without its
    // flags, which is why the next call fails too until Clear drops it.
    EXPECT_EQ(m_Methods.GetMethod(Derived(), "WithParameter", kScriptingMethodNoParameters), nullptr);
    EXPECT_EQ(m_Methods.GetMethod(Derived(), "WithParameter"), nullptr);
    m_Methods.Clear();
    ScriptingMethod* found = m_Methods.GetMethod(Derived(), "WithParameter");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetParameterCount(), 1);
    EXPECT_EQ(found->GetFirstParameterClass(), mono_get_int32_class());
    EXPECT_EQ(found->GetReturnClass(), mono_get_void_class());
}

TEST_F(ScriptingRegistryTest, SelectsByInstanceAndStaticFlags)
{
    MonoClass* methods = ScriptingTestEnvironment::TestClass("Methods");
    EXPECT_EQ(m_Methods.GetMethod(methods, "Nothing", kScriptingMethodInstanceOnly), nullptr);
    // The miss above is now remembered for Nothing, so the static lookup needs new registries.
    ScriptingTypeRegistry types(ScriptingTestEnvironment::Manager());
    ScriptingMethodRegistry fresh(m_Factory, types);
    ScriptingMethod* nothing = fresh.GetMethod(methods, "Nothing", kScriptingMethodStaticOnly);
    ASSERT_NE(nothing, nullptr);
    EXPECT_FALSE(nothing->isInstance);
    ScriptingMethod* constructed = fresh.GetMethod(methods, "GetConstructed", kScriptingMethodInstanceOnly);
    ASSERT_NE(constructed, nullptr);
    EXPECT_TRUE(constructed->isInstance);
    EXPECT_STREQ(constructed->GetName(), "GetConstructed");
}

TEST_F(ScriptingRegistryTest, ListsMethodsMostDerivedClassFirst)
{
    std::vector<ScriptingMethod*> all;
    m_Methods.AllMethods(Derived(), all, kScriptingMethodInstanceOnly);
    std::vector<std::string> names;
    for (ScriptingMethod* method : all)
        names.push_back(method->GetName());
    // Gives the index of the first match at or after from, or names.size() if there is none, so an
    // index below the size means found.
    auto position = [&](const char* name, size_t from) {
        for (size_t i = from; i < names.size(); ++i)
            if (names[i] == name)
                return i;
        return names.size();
    };
    // An override does not hide the base method: both are listed. If the first were absent, the
    // second search would start past the end and return the size, failing the check on
    // baseOverride.
    const size_t derivedOverride = position("Overridden", 0);
    const size_t baseOverride = position("Overridden", derivedOverride + 1);
    EXPECT_LT(position("WithParameter", 0), position("Update", 0));
    EXPECT_LT(derivedOverride, baseOverride);
    EXPECT_LT(baseOverride, names.size());
    EXPECT_LT(position("OnlyInBase", 0), names.size());
    EXPECT_LT(position("GetType", 0), names.size()) << "System.Object's methods come last";

    std::vector<ScriptingMethod*> own;
    m_Methods.AllMethods(Derived(), own, kScriptingMethodInstanceOnly | kScriptingMethodThisClassOnly);
    EXPECT_EQ(own.size(), 3u); // WithParameter, Overridden, .ctor
    EXPECT_EQ(m_Methods.GetMethod(all[0]->monoMethod), all[0]);
}

TEST_F(ScriptingRegistryTest, TypeRegistryRemembersClassesAndMisses)
{
    MonoClass* string = m_Types.GetClass("System", "String");
    EXPECT_EQ(string, mono_get_string_class());
    EXPECT_EQ(m_Types.GetClass("System", "String"), string);
    EXPECT_EQ(m_Types.GetClass("ScriptingTests", "Nope"), nullptr);
    EXPECT_EQ(m_Types.GetClass(string), string);
    EXPECT_EQ(ScriptingClassFromSystemType(m_Types, nullptr), nullptr);
    MonoReflectionType* type = mono_type_get_object(mono_domain_get(), mono_class_get_type(Derived()));
    EXPECT_EQ(ScriptingClassFromSystemType(m_Types, type), Derived());
}

// Script assets are built on the loading thread while the main thread looks methods up.
TEST_F(ScriptingRegistryTest, ServesSeveralThreadsAtOnce)
{
    const char* const names[] = {"Update", "OnlyInBase", "WithParameter", "Overridden", "Missing"};
    std::atomic<int> wrong{0};
    auto lookUp = [&](int seed) {
        for (int round = 0; round < 200; ++round)
        {
            // The seed shifts the starting name: seed 0 begins with Update, and the main thread,
            // with seed 3, begins with Overridden.
            const char* name = names[(round + seed) % 5];
            ScriptingMethod* method = m_Methods.GetMethod(Derived(), name);
            if ((method == nullptr) != (strcmp(name, "Missing") == 0))
                ++wrong;
            if (m_Types.GetClass("ScriptingTests", "DerivedScript") != Derived())
                ++wrong;
            // Rounds 0, 50, 100 and 150 clear, so 16 clears fall among the lookups of the four
            // threads.
            if (round % 50 == 0)
                m_Methods.Clear();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            // A thread has to be attached before it uses Mono. A failed ASSERT returns from this
            // lambda only, without looking up or detaching.
            ASSERT_NE(AttachCurrentThreadToScripting(mono_get_root_domain()), nullptr);
            lookUp(t);
            EXPECT_TRUE(DetachCurrentThreadFromScripting());
        });
    lookUp(3);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
}
