#pragma once
// The legacy animation module's state synchronisation for networking: the playback of every state
// of an Animation component as an array of fixed records, in state order. The module sets it when
// it starts; null means the module is absent and callers skip its work. The caller asks for the
// count, provides that many records and either has them filled (sending) or applied (receiving);
// at most the smaller of its count and the state count are touched.

class Animation;

struct NetworkAnimationState
{
    bool enabled;
    float weight;
    float time;
};

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
    virtual int GetNetworkAnimationStateCount(Animation& animation) = 0;
    virtual void GetNetworkAnimationState(Animation& animation, NetworkAnimationState* states, int count) = 0;
    virtual void SetNetworkAnimationState(Animation& animation, const NetworkAnimationState* states, int count) = 0;
};

IAnimationStateNetworkProvider* GetAnimationStateNetworkProvider();
void SetAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module);
