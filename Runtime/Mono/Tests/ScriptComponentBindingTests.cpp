/*
 * Checks two ways in which script components are reached from outside: a search on a game object
 * by script class, and animation curves that switch a component on and off. AnimationBindingCache
 * maps a type number to an IAnimationBinding. A GenericBinding describes the curve,
 * BindCustomTarget turns it into a BoundCurve, and the binding then reads and writes its target
 * through that. Tests that register bindings use a cache of their own, so the shared one is left
 * as it was.
 */
#include <gtest/gtest.h>

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/IAnimationBinding.h"
#include "Runtime/Objects/Transform.h"
#include "ScriptComponentFixture.h"

namespace
{
// Looks for an existing MonoScript first and creates one only if there is none, so a class that
// already has its script is not given a second.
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

    // BaseWithUpdate itself was not added to the object; the component is found because its class
    // derives from it.
    EXPECT_EQ(overriding, holder.GetComponentByScriptClass(MonoBehaviour::kClassID, ScriptFor("BaseWithUpdate")));
    EXPECT_EQ(overriding, holder.GetComponentByScriptClass(MonoBehaviour::kClassID, ScriptFor("OverridingUpdate")));
    EXPECT_EQ(good, holder.GetComponentByScriptClass(MonoBehaviour::kClassID, ScriptFor("GoodScript")));
    // No component of PlainStart was added, so nothing matches. A null script gives nothing
    // either, rather than any script component.
    EXPECT_EQ(nullptr, holder.GetComponentByScriptClass(MonoBehaviour::kClassID, ScriptFor("PlainStart")));
    EXPECT_EQ(nullptr, holder.GetComponentByScriptClass(MonoBehaviour::kClassID, nullptr));
    // Any other class is an ordinary derived-class search.
    EXPECT_EQ(holder.GetTransform(), holder.GetComponentByScriptClass(Transform::kClassID, nullptr));
    // Both scripts are Behaviours, and the one added first is returned.
    EXPECT_EQ(good, holder.GetComponentByScriptClass(ClassID::Behaviour, nullptr));
}

TEST_F(ScriptComponentTest, AnimationCurvesSwitchAScriptThroughItsEnabledBinding)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    IAnimationBinding* binding = cache.GetIAnimationBinding(24);
    ASSERT_NE(nullptr, binding);
    bool registered = false;
    // The binding must be listed for this class and type together; finding it by type number alone
    // would not show the class.
    for (const AnimationBindingCache::Registration& entry : cache.GetRegistrations())
        registered |= entry.classID == MonoBehaviour::kClassID && entry.bindingType == 24;
    EXPECT_TRUE(registered);

    MonoBehaviour* script = AddScript(MakeGameObject("Animated"), "GoodScript");
    ASSERT_NE(nullptr, script);
    GenericBinding generic;
    generic.classID = MonoBehaviour::kClassID;
    generic.customType = 24;
    // Of these three the exact name with false is accepted. A true second argument or another name
    // is refused.
    EXPECT_TRUE(binding->GenerateBinding("m_Enabled", false, generic));
    EXPECT_FALSE(binding->GenerateBinding("m_Enabled", true, generic));
    EXPECT_FALSE(binding->GenerateBinding("m_Other", false, generic));
    BoundCurve bound;
    ASSERT_EQ(kBindBoolValue, cache.BindCustomTarget(generic, *script, bound));
    EXPECT_EQ(24, bound.boundType);
    EXPECT_EQ(binding, bound.customBinding);
    EXPECT_EQ(script, bound.targetObject);

    struct Case
    {
        float value;
        bool enabled;
    };
    // A script is enabled when the value is more than 0.001 away from zero on either side: 0.001
    // itself switches it off, -0.002 switches it on.
    const Case cases[] = {{0.0005f, false}, {0.002f, true}, {0.0f, false}, {-0.002f, true}, {-0.0005f, false},
                          {0.001f, false}, {1.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        binding->SetFloatValue(bound, c.value);
        EXPECT_EQ(c.enabled, script->GetEnabled());
        // Reading gives the state and not the value written, so after 0.002 it returns 1.
        EXPECT_EQ(c.enabled ? 1.0f : 0.0f, binding->GetFloatValue(bound));
    }

    EXPECT_EQ(0, binding->GetPPtrValue(bound));
    EXPECT_EQ("", binding->SerializedPropertyPathToCurveAttribute(*script, "m_Enabled"));
    EXPECT_EQ("", binding->CurveAttributeToSerializedPath(bound));
    // A curve bound to nothing reads 0 and writes nowhere.
    EXPECT_EQ(0.0f, binding->GetFloatValue(BoundCurve()));
    // There is no target to check afterwards; the test passes if this returns without touching
    // one.
    binding->SetFloatValue(BoundCurve(), 1.0f);
}

// Keeps the value given at binding as its custom value, or refuses what it was told to.
class FixedBinding : public IAnimationBinding
{
public:
    FixedBinding(float value, int result) : m_Value(value), m_Result(result) {}
    float GetFloatValue(const BoundCurve&) const override { return m_Value; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve&, int) const override {}
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const std::string&, bool, GenericBinding&) const override { return true; }
    // The custom value is set even when m_Result is a refusal, so a refusing binding still writes
    // to the curve it is handed.
    int BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const override
    {
        bound.SetCustomValue(binding.attribute);
        return m_Result;
    }
    std::string SerializedPropertyPathToCurveAttribute(Object&, const std::string&) const override { return ""; }
    std::string CurveAttributeToSerializedPath(const BoundCurve&) const override { return ""; }

private:
    float m_Value;
    int m_Result;
};

TEST(AnimationBindingCacheTest, ALaterRegistrationOfATypeReplacesTheBindingAndRemovalClearsIt)
{
    AnimationBindingCache cache;
    FixedBinding first(1.0f, kBindFloatValue), second(2.0f, kBindFloatValue);
    cache.RegisterIAnimationBinding(137, 20, &first);
    // Lookup by type gives the later binding, but both registrations stay listed, hence the size
    // of 2 below. Unregistering type 20 removes the two of them at once.
    cache.RegisterIAnimationBinding(137, 20, &second);
    EXPECT_EQ(&second, cache.GetIAnimationBinding(20));
    EXPECT_EQ(2u, cache.GetRegistrations().size());
    // A type with no binding, a negative one and one far above those registered must all give
    // null.
    EXPECT_EQ(nullptr, cache.GetIAnimationBinding(19));
    EXPECT_EQ(nullptr, cache.GetIAnimationBinding(-1));
    EXPECT_EQ(nullptr, cache.GetIAnimationBinding(1000));
    cache.UnregisterIAnimationBinding(20);
    EXPECT_EQ(nullptr, cache.GetIAnimationBinding(20));
    EXPECT_TRUE(cache.GetRegistrations().empty());
}

TEST_F(ScriptComponentTest, ACustomBindingFillsTheBoundCurveOnlyWhenItBinds)
{
    AnimationBindingCache cache;
    FixedBinding binds(1.0f, kBindFloatValue), refuses(1.0f, kBindNothing);
    cache.RegisterIAnimationBinding(137, 20, &binds);
    cache.RegisterIAnimationBinding(25, 21, &refuses);
    Orvun::GameObject& holder = MakeGameObject("Target");
    Object& target = *holder.GetTransform();

    GenericBinding generic;
    generic.attribute = 7;
    BoundCurve untouched;
    untouched.boundType = 5;
    // Type 21 has a binding that refuses, type 22 has none at all. Both must report kBindNothing
    // and leave the curve as it came, with the marker 5 still in boundType.
    for (int type : {21, 22})
    {
        SCOPED_TRACE(type);
        generic.customType = uint8_t(type);
        BoundCurve out = untouched;
        EXPECT_EQ(kBindNothing, cache.BindCustomTarget(generic, target, out));
        EXPECT_EQ(5, out.boundType);
        EXPECT_EQ(nullptr, out.targetObject);
    }
    generic.customType = 20;
    BoundCurve out = untouched;
    ASSERT_EQ(kBindFloatValue, cache.BindCustomTarget(generic, target, out));
    EXPECT_EQ(20, out.boundType);
    EXPECT_EQ(&binds, out.customBinding);
    EXPECT_EQ(&target, out.targetObject);
    // The attribute 7 reaches the curve through BindValue, which stores it as the custom value,
    // while type, binding and target are filled in around it.
    EXPECT_EQ(7u, out.GetCustomValue());
}
