#pragma once
// The legacy animation module's state synchronisation for networking. The module sets it when it
// is created; null means the module is absent and callers skip its work. Its operations belong to
// the module.

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
};

IAnimationStateNetworkProvider* GetAnimationStateNetworkProvider();
void SetAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module);
