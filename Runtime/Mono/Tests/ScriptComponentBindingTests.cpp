#include <gtest/gtest.h>

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/IAnimationBinding.h"
#include "Runtime/Objects/Transform.h"
#include "ScriptComponentFixture.h"

namespace
{
MonoScript* ScriptFor(const char* className)
{
    MonoClass* klass = ScriptingTestEnvironment::TestClass(className);
    MonoScript* script = GetMonoManager().FindMonoScriptForClass(klass);
    return script ? script : GetMonoManager().CreateMonoScriptForClass(klass);
}
}  // namespace

TEST_F(ScriptComponentTest, ScriptComponentsAreFoundByTheirScriptsClassAndItsSubclasses)
{
    Orvun::GameObject& holder = MakeGameObject("ByScriptClass");
    MonoBehaviour* good = AddScript(holder, "GoodScript");
    MonoBehaviour* overriding = AddScript(holder, "OverridingUpdate");
    ASSERT_TRUE(good && overriding);

    EXPECT_EQ(overriding, holder.GetComponentByScriptClass(MonoBehaviour::kClassID, ScriptFor("BaseWithUpdate")));
    EXPECT_EQ(overriding, holder.GetComponentByScriptClass(MonoBehaviour::kClassID, ScriptFor("OverridingUpdate")));
    EXPECT_EQ(good, holder.GetComponentByScriptClass(MonoBehaviour::kClassID, ScriptFor("GoodScript")));
    EXPECT_EQ(nullptr, holder.GetComponentByScriptClass(MonoBehaviour::kClassID, ScriptFor("PlainStart")));
    EXPECT_EQ(nullptr, holder.GetComponentByScriptClass(MonoBehaviour::kClassID, nullptr));
    // Any other class is an ordinary derived-class search.
    EXPECT_EQ(holder.GetTransform(), holder.GetComponentByScriptClass(Transform::kClassID, nullptr));
    EXPECT_EQ(good, holder.GetComponentByScriptClass(ClassID::Behaviour, nullptr));
}

TEST_F(ScriptComponentTest, AnimationCurvesSwitchAScriptThroughItsEnabledBinding)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    IAnimationBinding* binding = cache.GetIAnimationBinding(24);
    ASSERT_NE(nullptr, binding);
    bool registered = false;
    for (const AnimationBindingCache::Registration& entry : cache.GetRegistrations())
        registered |= entry.classID == MonoBehaviour::kClassID && entry.bindingType == 24;
    EXPECT_TRUE(registered);

    MonoBehaviour* script = AddScript(MakeGameObject("Animated"), "GoodScript");
    ASSERT_NE(nullptr, script);
    struct Case
    {
        float value;
        bool enabled;
    };
    const Case cases[] = {{0.0005f, false}, {0.002f, true}, {0.0f, false}, {-0.002f, true}, {-0.0005f, false},
                          {0.001f, false}, {1.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        binding->SetFloatValue(*script, c.value);
        EXPECT_EQ(c.enabled, script->GetEnabled());
        EXPECT_EQ(c.enabled ? 1.0f : 0.0f, binding->GetFloatValue(*script));
    }

    EXPECT_TRUE(binding->GenerateBinding("m_Enabled", false));
    EXPECT_FALSE(binding->GenerateBinding("m_Enabled", true));
    EXPECT_FALSE(binding->GenerateBinding("m_Other", false));
    EXPECT_EQ(100001, binding->GetBindingValueType());
    EXPECT_EQ(0, binding->GetPPtrValue(*script));
    EXPECT_EQ("", binding->SerializedPropertyPathToCurveAttribute("m_Enabled"));
    EXPECT_EQ("", binding->CurveAttributeToSerializedPath("m_Enabled"));
}

TEST(AnimationBindingCacheTest, ALaterRegistrationOfATypeReplacesTheBindingAndRemovalClearsIt)
{
    class Fixed : public IAnimationBinding
    {
    public:
        explicit Fixed(float value) : m_Value(value) {}
        float GetFloatValue(Object&) const override { return m_Value; }
        void SetFloatValue(Object&, float) const override {}
        void SetPPtrValue(Object&, int) const override {}
        int GetPPtrValue(Object&) const override { return 0; }
        bool GenerateBinding(const std::string&, bool) const override { return true; }
        int GetBindingValueType() const override { return 0; }
        std::string SerializedPropertyPathToCurveAttribute(const std::string&) const override { return ""; }
        std::string CurveAttributeToSerializedPath(const std::string&) const override { return ""; }

    private:
        float m_Value;
    };
    AnimationBindingCache cache;
    Fixed first(1.0f), second(2.0f);
    cache.RegisterIAnimationBinding(137, 20, &first);
    cache.RegisterIAnimationBinding(137, 20, &second);
    EXPECT_EQ(&second, cache.GetIAnimationBinding(20));
    EXPECT_EQ(2u, cache.GetRegistrations().size());
    EXPECT_EQ(nullptr, cache.GetIAnimationBinding(19));
    EXPECT_EQ(nullptr, cache.GetIAnimationBinding(-1));
    EXPECT_EQ(nullptr, cache.GetIAnimationBinding(1000));
    cache.UnregisterIAnimationBinding(20);
    EXPECT_EQ(nullptr, cache.GetIAnimationBinding(20));
    EXPECT_TRUE(cache.GetRegistrations().empty());
}
