/*
 * Looks up material inputs by name and forces candidate values into the form an input accepts.
 * NormalizeInputValue takes the component count and integer test from the kit's type, and uses the
 * two conversion helpers to avoid undefined float-to-int casts.
 */
#include "Runtime/Shaders/Procedural/SubstanceInput.h"

#include "Kits/Substance/SubstanceKit.h"

int SubstanceComponentCount(int internalType)
{
    // A negative type would turn into a huge unsigned number, so it is answered here without
    // asking the kit.
    return internalType < 0 ? 0 : Substance::InputComponentCount(uint32_t(internalType));
}

bool SubstanceTypeIsInteger(int internalType)
{
    return internalType >= 0 && Substance::InputTypeIsInteger(uint32_t(internalType));
}

const SubstanceInput* FindSubstanceInput(const std::vector<SubstanceInput>& inputs, const std::string& name)
{
    for (const SubstanceInput& input : inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

SubstanceInput* FindSubstanceInput(std::vector<SubstanceInput>& inputs, const std::string& name)
{
    return const_cast<SubstanceInput*>(FindSubstanceInput(static_cast<const std::vector<SubstanceInput>&>(inputs), name));
}

namespace
{
// Integer part of v + 0.5, saturated so that huge or NaN values cannot overflow the conversion.
int RoundToInt(float v)
{
    double r = double(v) + 0.5;
    // The negated comparison also catches NaN, which then gives 0.
    if (!(r > -2147483648.0))
        return r != r ? 0 : INT32_MIN;
    if (r >= 2147483647.0)
        return INT32_MAX;
    return int(r);
}

int Truncate(float v)
{
    if (!(v > -2147483648.0f))
        return v != v ? 0 : INT32_MIN;
    if (v >= 2147483647.0f)
        return INT32_MAX;
    return int(v);
}
}

void NormalizeInputValue(const SubstanceInput& input, float value[4])
{
    if (input.type == kSubstanceInputKindEnum && !input.enumValues.empty())
    {
        // The value is truncated for the comparison, so 2.9 matches item 2. A value that matches
        // no item becomes the first item's.
        int chosen = Truncate(value[0]);
        for (const SubstanceEnumItem& item : input.enumValues)
            if (item.value == chosen)
                return;
        value[0] = float(input.enumValues[0].value);
        return;
    }
    int count = SubstanceComponentCount(input.internalType);
    bool integer = SubstanceTypeIsInteger(input.internalType);
    bool ranged = input.flags.Has(kSubstanceInputRanged);
    // Images have a count of 0 and pass through unchanged.
    for (int i = 0; i < count; ++i)
    {
        if (integer)
        {
            // Rounding comes before clamping: with a range of 0 to 10, 10.7 becomes 11 and then
            // 10.
            int r = RoundToInt(value[i]);
            if (ranged)
            {
                int low = Truncate(input.minimum), high = Truncate(input.maximum);
                r = r < low ? low : (r > high ? high : r);
            }
            value[i] = float(r);
        }
        else if (ranged)
        {
            if (value[i] < input.minimum)
                value[i] = input.minimum;
            else if (value[i] > input.maximum)
                value[i] = input.maximum;
        }
    }
}
