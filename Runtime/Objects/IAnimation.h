#pragma once
// The animator module as the rest of the engine sees it. The module sets it when it is created;
// null means the module is absent and callers skip its work. Its operations belong to the module.

class IAnimation
{
public:
    virtual ~IAnimation() = default;
};

IAnimation* GetAnimationInterface();
void SetAnimationInterface(IAnimation* module);
