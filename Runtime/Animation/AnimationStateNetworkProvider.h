#pragma once
// The networking's reach into Animation components: the enabled flag, weight and time of every
// state. One instance lives from the animation manager's start to its end. Main thread only.

#include "Runtime/Objects/IAnimationStateNetworkProvider.h"

class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetNetworkAnimationStateCount(Animation& animation) override;
    void GetNetworkAnimationState(Animation& animation, NetworkAnimationState* states, int count) override;
    void SetNetworkAnimationState(Animation& animation, const NetworkAnimationState* states, int count) override;
};
