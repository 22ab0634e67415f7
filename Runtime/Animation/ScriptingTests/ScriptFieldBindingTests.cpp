// A clip's float curves on a script's fields: bound by the field's place in the managed instance
// and written through the object's handle, by SampleAnimation, a playing Animation and the binding
// cache the Animator binds through alike, also after collections between the binding and the
// writes.

#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>

#include <string>

#include "AnimationTestScripts.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/SampleAnimation.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Gives each test a game object with a "FieldTarget" script and a one-second clip whose curves
// name five of its fields. Three can be bound (a float, a bool and a struct's float member);
// "count" and "shared" are there to be refused.
class ScriptFieldBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Object = Orvun::CreateGameObject("Dancer", "Transform", nullptr);
        // TearDown finds the object by this ID, which is harmless to look up even if the object
        // has already been destroyed.
        m_ObjectID = m_Object->GetInstanceID();
        m_Target = AddScriptComponent(*m_Object, TestClass("FieldTarget"));
        ASSERT_NE(nullptr, m_Target);
        m_Clip = static_cast<AnimationClip*>(
            CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        m_Clip->SetName("Fields");
        // Over one second each field's curve climbs straight from 0 to its top.
        for (const auto& field : {std::make_pair("speed", 10.0f), std::make_pair("lit", 1.0f),
                                  std::make_pair("offset.y", 2.0f), std::make_pair("count", 7.0f),
                                  std::make_pair("shared", 3.0f)})
        {
            // Linear: both slopes the rise.
            AnimationCurve::Keyframe from(0, 0), to(1, field.second);
            // With equal slopes at both ends the cubic between the keys becomes a straight line:
            // "speed" has slope 10, so 0.25 s gives 2.5.
            from.inSlope = from.outSlope = to.inSlope = to.outSlope = field.second;
            FloatCurve record;
            record.classID = ClassID::MonoBehaviour;
            // The class ID alone would fit any script component; the script reference says whose
            // field the attribute names.
            record.script = m_Target->GetScript();
            record.attribute = field.first;
            record.curve.AddKey(from);
            record.curve.AddKey(to);
            m_Clip->GetFloatCurves().push_back(record);
        }
        // The curves were added straight to the clip's container, so the clip has to be told of
        // the change before it is sampled or played.
        m_Clip->ClipWasModified(false);
    }

    void TearDown() override
    {
        if (Object* object = GetInstanceIdMap()->Find(m_ObjectID))
            Orvun::DestroyObjectWithChecks(object);
        DestroyObjectLocked(m_Clip);
    }

    // Reads a field through Mono by name, independently of the binding under test. Mono copies the
    // field's raw bytes, so T must have the managed field's size: a managed bool is read as
    // uint8_t. The instance is fetched anew on each call, as it can be replaced.
    template <class T>
    T Field(const char* name) const
    {
        MonoObject* instance = m_Target->GetInstance();
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), name);
        T value{};
        mono_field_get_value(instance, field, &value);
        return value;
    }
    float OffsetY() const
    {
        MonoObject* instance = m_Target->GetInstance();
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), "offset");
        // Mono copies the whole struct, so the buffer needs room for all three floats even though
        // only y, at index 1, is wanted.
        float vector[3] = {};
        mono_field_get_value(instance, field, vector);
        return vector[1];
    }
    static float Shared()
    {
        MonoClass* klass = TestClass("FieldTarget");
        float value = 0.0f;
        // A static field's value is reached through the class's vtable in the current domain, not
        // through an instance.
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass),
                                    mono_class_get_field_from_name(klass, "shared"), &value);
        return value;
    }
    // Garbage and full collections, so anything kept by address would be stale.
    static void Collect()
    {
        for (int i = 0; i < 3; ++i)
        {
            // The strings are referenced by nothing, which leaves the collector something to
            // reclaim in each round.
            for (int j = 0; j < 1000; ++j)
                mono_string_new(mono_domain_get(), "garbage between samples");
            mono_gc_collect(mono_gc_max_generation());
        }
    }

    // A curve on the fixture script's field, as a compiled clip names it.
    GenericBinding ScriptBinding(const char* attribute) const
    {
        return GetAnimationBindingCache().GenerateGenericBinding("", ClassID::MonoBehaviour, attribute,
                                                                 m_Target->GetScriptAsset(), false);
    }
    // Binds against the fixture's own transform. The result is the kind of value bound, or
    // kBindNothing, in which case the tests expect the curve to be marked kUnboundCurve.
    int Bind(const char* attribute, BoundCurve& bound) const
    {
        return GetAnimationBindingCache().BindGeneric(ScriptBinding(attribute), *m_Object->GetTransform(), bound);
    }
    // Only invokes the callbacks registered for a level's end; it destroys no objects itself, so
    // the fixture's script and its bound curves stay usable.
    static void ChangeLevel() { GetGlobalCallbacks()[kLevelObjectsDestroyedCallbacks].Invoke(); }

    Orvun::GameObject* m_Object = nullptr;
    int m_ObjectID = 0;
    MonoBehaviour* m_Target = nullptr;
    AnimationClip* m_Clip = nullptr;
};
}  // namespace

TEST_F(ScriptFieldBindingTest, SampleAnimationWritesTheScriptsFloatAndBoolFieldsAndTheirStructMembers)
{
    LogCapture log;
    struct Case
    {
        float time;
        float speed;
        bool lit;
        float offsetY;
    };
    // The middle case returns to 0 after non-zero values, so it passes only if zeros are really
    // written. For "lit" any clearly non-zero value is true: 0.25 sets it just as 0.5 does.
    for (const Case c : {Case{0.5f, 5.0f, true, 1.0f}, Case{0.0f, 0.0f, false, 0.0f}, Case{0.25f, 2.5f, true, 0.5f}})
    {
        SCOPED_TRACE(c.time);
        Collect();
        SampleAnimation(*m_Object, *m_Clip, c.time, 0);
        EXPECT_FLOAT_EQ(Field<float>("speed"), c.speed);
        EXPECT_EQ(Field<uint8_t>("lit") != 0, c.lit);
        EXPECT_FLOAT_EQ(OffsetY(), c.offsetY);
        // Its curve would give 3.5 at half a second, so a 0 here shows that nothing was written.
        EXPECT_EQ(Field<int>("count"), 0) << "a whole number is no float field";
        EXPECT_EQ(Shared(), 0.0f) << "a static field belongs to no instance";
    }
    // Curves that cannot be bound are passed over without a message.
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

TEST_F(ScriptFieldBindingTest, APlayingAnimationWritesTheScriptsFieldsEveryFrame)
{
    TimeManager* time = static_cast<TimeManager*>(CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kTimeManagerSlot, time);
    // At 10 captured frames a second each Update moves the clock by 0.1 s, whatever the real time.
    // Five frames therefore stay inside the one-second clip and "speed" never wraps back.
    time->SetCaptureFramerate(10);
    time->Update();
    time->Update();
    Animation* animation = static_cast<Animation*>(Orvun::ProduceAndAddComponent(*m_Object, Animation::kClassID, nullptr));
    ASSERT_NE(nullptr, animation);
    animation->SetPlayAutomatically(false);
    animation->SetClips(Animation::Clips{PPtr<AnimationClip>(m_Clip->GetInstanceID())});
    animation->Play("Fields", kStopSameLayer);
    // Below the curve's lowest value, so that the first frame passes even if it samples 0.
    float last = -1.0f;
    for (int frame = 0; frame < 5; ++frame)
    {
        Collect();
        time->Update();
        UpdateAnimationManager();
        const float speed = Field<float>("speed");
        EXPECT_GT(speed, last) << "the curve climbs";
        // The curves rise to 10 and 2 over the same second, so y is a fifth of "speed" at every
        // sample.
        EXPECT_NEAR(OffsetY(), speed / 5.0f, 1e-4f);
        last = speed;
    }
    EXPECT_GT(last, 1.0f);
    // The slot is cleared first so that it never points to a destroyed manager.
    SetGameManager(kTimeManagerSlot, nullptr);
    DestroyObjectLocked(time);
}

TEST_F(ScriptFieldBindingTest, TheBindingCacheBindsAScriptsFieldsAndWritesThemAfterCollections)
{
    LogCapture log;
    BoundCurve speed, lit, offsetY;
    ASSERT_EQ(kBindFloatValue, Bind("speed", speed));
    ASSERT_EQ(kBindBoolValue, Bind("lit", lit));
    ASSERT_EQ(kBindFloatValue, Bind("offset.y", offsetY));
    for (const BoundCurve* bound : {&speed, &lit, &offsetY})
    {
        // Direct bindings are the ones a moved or stale instance address would break, which is why
        // collections run both before and after the writes.
        EXPECT_TRUE(IsDirectMemoryBinding(*bound));
        EXPECT_EQ(m_Target, bound->targetObject);
    }
    Collect();
    SetBoundCurveFloatValue(speed, 4.5f);
    // A bool stores only true or false: -1 becomes true and reads back as 1, not as -1.
    SetBoundCurveFloatValue(lit, -1.0f);
    SetBoundCurveFloatValue(offsetY, 0.25f);
    Collect();
    EXPECT_FLOAT_EQ(4.5f, Field<float>("speed"));
    EXPECT_NE(0, Field<uint8_t>("lit"));
    EXPECT_FLOAT_EQ(0.25f, OffsetY());
    EXPECT_FLOAT_EQ(4.5f, GetBoundCurveFloatValue(speed));
    EXPECT_FLOAT_EQ(1.0f, GetBoundCurveFloatValue(lit));
    // Values very close to zero count as false, so 0.0005 clears the field that -1 had set.
    SetBoundCurveFloatValue(lit, 0.0005f);
    EXPECT_EQ(0, Field<uint8_t>("lit"));

    // A whole number, a static field and a missing one bind nothing.
    for (const char* attribute : {"count", "shared", "nothing"})
    {
        SCOPED_TRACE(attribute);
        BoundCurve none;
        EXPECT_EQ(kBindNothing, Bind(attribute, none));
        EXPECT_EQ(kUnboundCurve, none.boundType);
    }
    // The component's own native bool, named without its custom binding, lies outside the
    // managed instance: a script's table does not hold it.
    GenericBinding native = ScriptBinding("m_Enabled");
    // Without the custom type the attribute can only be looked up as a plain field name in the
    // script's table.
    native.customType = 0;
    BoundCurve none;
    EXPECT_EQ(kBindNothing, GetAnimationBindingCache().BindGeneric(native, *m_Object->GetTransform(), none));
    EXPECT_EQ(kUnboundCurve, none.boundType);
    GenericBinding elsewhere = ScriptBinding("speed");
    // A valid object of the wrong type: the field name matches, but the clip is no MonoScript and
    // the binding must fail.
    elsewhere.script = PPtr<Object>(m_Clip->GetInstanceID());
    EXPECT_EQ(kBindNothing, GetAnimationBindingCache().BindGeneric(elsewhere, *m_Object->GetTransform(), none))
        << "only a MonoScript names a script";
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

TEST_F(ScriptFieldBindingTest, AScriptsTableIsDroppedOnALevelChangeAndBuiltAgainOnTheNextBinding)
{
    AnimationBindingCache& cache = GetAnimationBindingCache();
    // The cache is shared by all tests, so tables left by earlier ones have to go before any are
    // counted.
    ChangeLevel();
    EXPECT_EQ(0, cache.GetScriptTableCount());
    BoundCurve speed, lit;
    ASSERT_EQ(kBindFloatValue, Bind("speed", speed));
    ASSERT_EQ(kBindBoolValue, Bind("lit", lit));
    // Two fields of the same class were bound, and the second binding reused the first one's
    // table.
    EXPECT_EQ(1, cache.GetScriptTableCount()) << "one table per script class";
    ChangeLevel();
    EXPECT_EQ(0, cache.GetScriptTableCount());
    BoundCurve again;
    ASSERT_EQ(kBindFloatValue, Bind("speed", again));
    EXPECT_EQ(1, cache.GetScriptTableCount());
    SetBoundCurveFloatValue(again, 6.0f);
    EXPECT_FLOAT_EQ(6.0f, Field<float>("speed"));
    // This curve was bound before the level change, so the table that resolved it no longer
    // exists.
    SetBoundCurveFloatValue(speed, 7.0f);
    EXPECT_FLOAT_EQ(7.0f, Field<float>("speed")) << "a bound curve outlives the table it was found in";
}

TEST_F(ScriptFieldBindingTest, ABoundFieldIsNeitherWrittenNorReadInAReplacingInstanceOfAnotherClass)
{
    BoundCurve speed;
    ASSERT_EQ(kBindFloatValue, Bind("speed", speed));
    MonoClass* other = TestClass("SecondTarget");
    MonoManager& manager = GetMonoManager();
    MonoScript* script = manager.FindMonoScriptForClass(other);
    // The manager may have no MonoScript for this class yet, in which case one is made.
    if (!script)
        script = manager.CreateMonoScriptForClass(other);
    // Changing the script replaces the managed instance while the component stays the same object.
    // The bound curve's target is therefore still alive, and only a check of the instance's class
    // can tell that the stored offset no longer applies.
    m_Target->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    ASSERT_NE(nullptr, m_Target->GetInstance());
    ASSERT_EQ(other, mono_object_get_class(m_Target->GetInstance()));
    // The offset of "speed" lies beyond the end of an instance without fields.
    SetBoundCurveFloatValue(speed, 4.5f);
    // Reading falls back to 0 instead of returning whatever lies at the old offset.
    EXPECT_FLOAT_EQ(0.0f, GetBoundCurveFloatValue(speed));
}
