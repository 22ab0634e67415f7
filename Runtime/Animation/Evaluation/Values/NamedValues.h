#pragma once
// The built-in table of well-known value names with their ids (the CRC-32 of the name), built on
// first use from any thread and read-only afterwards, and the damper that eases a float toward a
// target.

#include <cstdint>

namespace kelvara
{
constexpr int kNamedValueCount = 103;
// The entry of "GravityWeight", which the binding set looks up.
constexpr int kGravityWeightNamedValue = 43;

struct NamedValue
{
    uint32_t m_ID;
    const char* m_Name;
};

const NamedValue* GetNamedValueTable();
uint32_t GetNamedValueID(int index);

struct Damper
{
    float m_DampTime = 0;
    float m_Value = 0;

    // A negative delta time damps as much as the same positive one.
    void Evaluate(float target, float deltaTime);
};
}  // namespace kelvara
