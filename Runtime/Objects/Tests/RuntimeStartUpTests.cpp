/*
 * Runs the runtime's init callbacks and then its cleanup callbacks in one test, checking that the
 * object model's global tables exist in between and are gone afterwards.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/RegisterInitCleanup.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/TagManager.h"

namespace
{
// The object model's process-wide state comes and goes with the runtime's start-up and shutdown.
TEST(RuntimeStartUpTest, TheObjectModelIsSetUpAndTornDownWithTheRuntime)
{
    // Asserted first, because a map that already existed would let the checks after start-up pass
    // without the callbacks having done anything.
    ASSERT_EQ(nullptr, GetInstanceIdMap());
    RunInitCallbacks();
    EXPECT_NE(nullptr, GetInstanceIdMap());
    EXPECT_NE(nullptr, GetEventManager());
    ASSERT_NE(nullptr, InternedNames::GetEmpty());
    EXPECT_STREQ("", InternedNames::GetEmpty());
    EXPECT_EQ(nullptr, ClassRegistry::FindClass(0)) << "the registry is empty until the classes register";
    RegisterDefaultTagsAndLayers();
    EXPECT_EQ(6, StringToTag("Player"));

    GetAnimationBindingCache().RegisterIAnimationBinding(ClassID::Renderer, 20, nullptr);

    RunCleanupCallbacks();
    // The getter is called after cleanup, so the test destroys the cache itself on the next line;
    // no further cleanup run follows.
    EXPECT_TRUE(GetAnimationBindingCache().GetRegistrations().empty()) << "the cache is freed with the runtime";
    DestroyAnimationBindingCache();
    EXPECT_EQ(nullptr, GetInstanceIdMap());
    EXPECT_EQ(nullptr, GetEventManager());
    EXPECT_EQ(nullptr, InternedNames::GetEmpty());
}
}  // namespace
