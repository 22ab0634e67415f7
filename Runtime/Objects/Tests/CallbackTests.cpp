/*
 * Tests the fixed-size callback arrays and the module registration table with plain functions that
 * append their name to one shared list. The expected list then shows which callbacks ran, how
 * often and in what order. The list is global and survives a test, so it is cleared before each
 * measured step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/CallbackArray.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/ModuleRegistration.h"

namespace
{
std::vector<std::string> s_Calls;
void CallA() { s_Calls.push_back("A"); }
void CallB() { s_Calls.push_back("B"); }
void CallC() { s_Calls.push_back("C"); }
void CallD() { s_Calls.push_back("D"); }

class CallbackArrayTest : public testing::Test
{
protected:
    void SetUp() override { s_Calls.clear(); }
    // The test framework builds a new fixture for each test, so the array starts without
    // registrations.
    CallbackArray m_Array;
};

TEST_F(CallbackArrayTest, SameCallbackTwiceFillsTwoSlotsAndUnregisterClearsBoth)
{
    m_Array.Register(&CallA);
    m_Array.Register(&CallA);
    m_Array.Invoke();
    EXPECT_EQ((std::vector<std::string>{"A", "A"}), s_Calls);
    // One Unregister call removes the function from both slots, so registrations are not counted
    // in pairs.
    m_Array.Unregister(&CallA);
    s_Calls.clear();
    m_Array.Invoke();
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(CallbackArrayTest, InvokesFilledSlotsInSlotOrder)
{
    m_Array.Register(&CallA);
    m_Array.Register(&CallB);
    m_Array.Register(&CallC);
    m_Array.Register(&CallD);
    // Leaves gaps in the second and third slot. Invoke steps over them, and the later Register of
    // C fills the second slot, which is why C runs before D.
    m_Array.Unregister(&CallB);
    m_Array.Unregister(&CallC);
    m_Array.Invoke();
    EXPECT_EQ((std::vector<std::string>{"A", "D"}), s_Calls);

    // A freed slot is taken again before later ones.
    s_Calls.clear();
    m_Array.Register(&CallC);
    m_Array.Invoke();
    EXPECT_EQ((std::vector<std::string>{"A", "C", "D"}), s_Calls);
}

TEST_F(CallbackArrayTest, SeventhRegistrationIsDropped)
{
    for (int i = 0; i < CallbackArray::kSlotCount; ++i)
        m_Array.Register(&CallA);
    // The six slots are taken, so B is dropped without an error and the six calls of A stay as
    // they were.
    m_Array.Register(&CallB);
    m_Array.Invoke();
    EXPECT_EQ(std::vector<std::string>(6, "A"), s_Calls);
}

TEST_F(CallbackArrayTest, GlobalArraysAreSeparate)
{
    GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Register(&CallA);
    GetGlobalCallbacks()[kEngineStartedCallbacks].Register(&CallB);
    GetGlobalCallbacks()[kEngineStartedCallbacks].Invoke();
    EXPECT_EQ((std::vector<std::string>{"B"}), s_Calls);
    // The global arrays outlive the test, so its callbacks are taken out again by hand.
    GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Unregister(&CallA);
    GetGlobalCallbacks()[kEngineStartedCallbacks].Unregister(&CallB);
}

void NavigationClasses() { s_Calls.push_back("navigation classes"); }
void NavigationBindings() { s_Calls.push_back("navigation bindings"); }
void AudioClasses() { s_Calls.push_back("audio classes"); }
void AnnounceNavigation()
{
    s_Calls.push_back("announce navigation");
    // An announcer runs nothing itself; it adds a pair of class and binding functions to the table
    // for the later passes.
    AddModuleRegistration({&NavigationClasses, &NavigationBindings});
}
void AnnounceAudio()
{
    s_Calls.push_back("announce audio");
    // A module without bindings passes null, and the binding pass skips it.
    AddModuleRegistration({&AudioClasses, nullptr});
}

// The module table is filled once per process, so one test covers its whole life.
TEST(ModuleRegistrationTest, ModulesAnnounceInModuleOrderOnceAndRunInTableOrder)
{
    s_Calls.clear();
    // Audio is set first, yet navigation announces first: the module's place counts, not the order
    // of these calls. Both announcements come before any class function runs.
    SetModuleAnnouncer(kAudioModule, &AnnounceAudio);
    SetModuleAnnouncer(kNavigationModule, &AnnounceNavigation);
    RunModuleClassRegistrations();
    EXPECT_EQ((std::vector<std::string>{"announce navigation", "announce audio", "navigation classes",
                                        "audio classes"}),
              s_Calls);

    s_Calls.clear();
    // The second pass reuses the filled table, so no announcement shows up in the log again.
    RunModuleBindingRegistrations();
    EXPECT_EQ((std::vector<std::string>{"navigation bindings"}), s_Calls);
}
}  // namespace
