/*
 * Holds a fixed list of value names, hashes it once into a table of ids and names, and eases a
 * float toward a target. The first lookup builds the table and later ones read the same entries.
 */
#include "Runtime/Animation/Evaluation/Values/NamedValues.h"

#include <cmath>

#include "Runtime/Animation/Evaluation/Values/CRC32.h"

namespace kelvara
{
namespace
{
// The position in this list is the index callers use, for instance 43 for "GravityWeight", so
// inserting or moving a name shifts the indexes after it. The list has to fill all 103 places: a
// place left out would be a null pointer handed to CRC32.
const char* const kNames[kNamedValueCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W",
    "Result", "Min", "Max", "Value", "MinMin", "MinMax", "MaxMin", "MaxMax", "In", "Out",
    "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE",
    "OutA", "OutB", "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue",
    "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight", "XI", "XO",
    "Condition",
    "StateTime", "StateSpeed", "StateExitTime", "DoTransition", "NextStateStartTime", "TransitionDuration",
    "TransitionOffset", "TransitionStartTime", "StateMachineWeight", "TransitionTime", "BlendWeight", "StateWeight",
    "StabilizeFeet", "RootX", "LeftFoot.WeightT", "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR",
    "ComputeSource", "LookAt",
    "LeftFootX", "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ",
    "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ",
    "RootStableT", "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX",
    "PositionX", "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX",
    "ScaleY", "ScaleZ", "DynamicCurve",
};

struct NamedValueTable
{
    NamedValueTable()
    {
        for (int k = 0; k < kNamedValueCount; ++k)
            entries[k] = {CRC32(kNames[k]), kNames[k]};
    }
    NamedValue entries[kNamedValueCount];
};
}  // namespace

const NamedValue* GetNamedValueTable()
{
    // Worker jobs may make the first call; a function-local static is built once without a lock
    // of ours.
    static const NamedValueTable s_Table;
    return s_Table.entries;
}

// The index must lie between 0 and 102; it is not checked.
uint32_t GetNamedValueID(int index)
{
    return GetNamedValueTable()[index].m_ID;
}

// Moves the value by the fraction step / (step + damp time) of the remaining distance. With value
// 0, target 10, damp time 1 and step 1 that is 1/2, giving 5. The fraction stays below one, so a
// step does not pass the target. A damp time of zero or less jumps straight to it.
void Damper::Evaluate(float target, float deltaTime)
{
    if (m_DampTime > 0)
    {
        const float step = std::fabs(deltaTime);
        m_Value += step * (target - m_Value) / (step + m_DampTime);
    }
    else
        m_Value = target;
}
}  // namespace kelvara
