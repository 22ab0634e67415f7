/*
 * Tests a single transition's conditions through EvaluateTransition, without a machine around
 * them. The fixture keeps one bool, one int and one float with fixed values; the helper builds a
 * transition from a list of conditions, evaluates it for a given span of source time and returns
 * the result. One test covers exit times, the other the conditions that read parameters.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Animation/Evaluation/StateMachines/StateMachine.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"

namespace
{
using namespace kelvara;

// kJump is left out of the parameters on purpose and serves as the unknown ID.
constexpr uint32_t kFlag = 101, kCount = 102, kSpeed = 103, kJump = 104;

class TransitionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each parameter sits in slot 0 of its part, so a mode that read the wrong part would
        // find a value there.
        m_Parameters = BuildParameters({{kFlag, BoolValue}, {kCount, IntValue}, {kSpeed, FloatValue}}, m_Constants);
        m_Values = CreateValueArray(m_Parameters, m_Allocator);
        m_Values->m_BoolValues.Get()[0] = true;
        // The int and the float are both 3, so a mode that read the other type's value would still
        // match its threshold and show up as an unexpected pass.
        m_Values->m_IntValues.Get()[0] = 3;
        m_Values->m_FloatValues.Get()[0] = 3;
    }
    // Runs before the members are destroyed, so m_Allocator is still there to take the values
    // back.
    void TearDown() override { DestroyValueArray(m_Values, m_Allocator); }

    // The times matter to exit-time conditions only and default to 0 for the others. The offset of
    // 0.25 is fixed so that a test can see it arrive in the result.
    TransitionTestResult Test(std::vector<ConditionDescription> conditions, float previousTime = 0, float time = 0,
                              float duration = 0.5f)
    {
        TransitionDescription description;
        description.conditions = conditions;
        description.duration = duration;
        description.offset = 0.25f;
        TransitionTestInput input;
        input.values = m_Values;
        input.previousTime = previousTime;
        input.time = time;
        TransitionTestResult result;
        EvaluateTransition(*BuildTransition(description, m_Constants), input, result, m_Parameters);
        return result;
    }

    memory::ChainedAllocator m_Constants{4096};
    memory::KelvaraAllocator m_Allocator{kMemAnimation};
    ValueArrayConstant* m_Parameters = nullptr;
    ValueArray* m_Values = nullptr;
};

TEST_F(TransitionTest, ExitTimeFiresWhenTheSourceCrossesItThisFrame)
{
    const struct
    {
        float exitTime, previousTime, time;
        bool pass;
        float overshoot;
    } cases[] = {
        {0.9f, 1.85f, 2.05f, true, 0.15f},  // wraps; 0.9 lies in (0.85, 1.05]
        {0.9f, 0.1f, 0.5f, false, 0},
        {0.5f, 0.2f, 0.5f, true, 0},
        {0.5f, 0.5f, 0.7f, false, 0},
        {2.5f, 2.4f, 2.6f, true, 0.1f},  // beyond one cycle: no wrap
        {2.5f, 1.4f, 1.6f, false, 0},
        {2.5f, 2.5f, 2.6f, false, 0},
        {0, 0.5f, 0.9f, false, 0},  // 0 only on a wrap
        {0, 0.9f, 1.1f, true, 0.1f},
        {0, 0, 0.1f, false, 0},
    };
    for (const auto& c : cases)
    {
        const TransitionTestResult result =
            Test({{ConditionExitTime, 0, 0, c.exitTime}}, c.previousTime, c.time, 0.5f);
        EXPECT_EQ(c.pass, result.pass) << c.exitTime << " from " << c.previousTime << " to " << c.time;
        // The other fields of the result are looked at only for a transition that passed.
        if (!c.pass)
            continue;
        EXPECT_NEAR(c.overshoot, result.exitOvershoot, 1e-5f) << c.exitTime;
        // The transition has already run for the overshoot when it starts: 0.15 over a duration of
        // 0.5 gives 0.3.
        EXPECT_NEAR(c.overshoot / 0.5f, result.transitionTime, 1e-5f) << c.exitTime;
        EXPECT_EQ(0.25f, result.offset);
        EXPECT_EQ(0.5f, result.duration);
    }
    // A transition of no duration is complete as soon as its exit time passes.
    EXPECT_EQ(1.0f, Test({{ConditionExitTime, 0, 0, 0.9f}}, 0.8f, 0.95f, 0).transitionTime);
}

// A parameter of the wrong type or an unknown one makes the condition fail, and the negated modes
// are no exception: ConditionIfNot on a float and ConditionNotEqual on a bool are false, not true.
// Greater and Less are strict, so 3 against 3 fails both.
TEST_F(TransitionTest, ConditionsReadOnlyParametersOfTheTypeTheirModeNames)
{
    const struct
    {
        uint32_t mode, parameter;
        float threshold;
        bool pass;
    } cases[] = {
        {ConditionIf, kFlag, 0, true},
        {ConditionIfNot, kFlag, 0, false},
        {ConditionEquals, kCount, 3, true},
        {ConditionEquals, kCount, 4, false},
        {ConditionNotEqual, kCount, 4, true},
        {ConditionNotEqual, kCount, 3, false},
        {ConditionGreater, kCount, 2.5f, true},
        {ConditionGreater, kSpeed, 3, false},
        {ConditionLess, kSpeed, 3.5f, true},
        {ConditionLess, kCount, 3, false},
        // A bool never compares; nor does a float or a bool count as an int, nor an int as a bool.
        {ConditionGreater, kFlag, -1, false},
        {ConditionEquals, kSpeed, 3, false},
        {ConditionNotEqual, kFlag, 4, false},
        {ConditionIf, kCount, 0, false},
        {ConditionIfNot, kSpeed, 0, false},
        {ConditionIf, kJump, 0, false},  // not a parameter
        {0, kFlag, 0, false},
        {8, kFlag, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pass, Test({{c.mode, c.parameter, c.threshold, 0}}).pass)
            << "mode " << c.mode << " on " << c.parameter;

    // Joining no conditions with "and" would give true, so the empty list has to be treated as a
    // case of its own.
    EXPECT_FALSE(Test({}).pass) << "a transition without conditions never fires";
    // Conditions join with "and".
    EXPECT_TRUE(Test({{ConditionIf, kFlag, 0, 0}, {ConditionEquals, kCount, 3, 0}}).pass);
    EXPECT_FALSE(Test({{ConditionIf, kFlag, 0, 0}, {ConditionEquals, kCount, 2, 0}}).pass);
    // Changes the value that the checks above rely on, so it has to come after them.
    m_Values->m_BoolValues.Get()[0] = false;
    EXPECT_TRUE(Test({{ConditionIfNot, kFlag, 0, 0}}).pass);
}
}  // namespace
