/*
 * Copies state records between an Animation component and a caller's flat array, pairing them by
 * index. Reading and writing both get their loop bound from SharedCount, which first has the
 * component build its state list. A caller would size its array with the count method, then pass
 * that size along with the array.
 */
#include "Runtime/Animation/AnimationStateNetworkProvider.h"

#include <algorithm>

#include "Runtime/Animation/Animation.h"

namespace
{
// The caller's array may be shorter than the state list: only the records both have are touched.
int SharedCount(Animation& animation, int count)
{
    // The list is built before its size is read, so the bound matches the states that the loops
    // then index.
    animation.BuildAnimationStates();
    // A negative count is raised to 0 before the comparison: with 3 states, a count of 5 gives 3
    // and a count of -1 gives 0, so neither loop runs past the array or the list.
    return std::min(std::max(count, 0), static_cast<int>(animation.GetStates().size()));
}
}  // namespace

int AnimationStateNetworkProvider::GetNetworkAnimationStateCount(Animation& animation)
{
    animation.BuildAnimationStates();
    return static_cast<int>(animation.GetStates().size());
}

void AnimationStateNetworkProvider::GetNetworkAnimationState(Animation& animation, NetworkAnimationState* states,
                                                             int count)
{
    const int shared = SharedCount(animation, count);
    for (int i = 0; i < shared; ++i)
    {
        const AnimationState& state = *animation.GetStates()[i];
        states[i] = {state.IsEnabled(), state.GetWeight(), static_cast<float>(state.GetTime())};
    }
}

void AnimationStateNetworkProvider::SetNetworkAnimationState(Animation& animation, const NetworkAnimationState* states,
                                                             int count)
{
    const int shared = SharedCount(animation, count);
    for (int i = 0; i < shared; ++i)
    {
        AnimationState& state = *animation.GetStates()[i];
        // Only bit 0 of the byte is the flag.
        state.SetEnabled((*reinterpret_cast<const unsigned char*>(&states[i].enabled) & 1) != 0);
        state.SetWeight(states[i].weight);
        state.SetTime(states[i].time);
    }
}
