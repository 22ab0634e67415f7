#pragma once
// The 3D physics module as the rest of the engine sees it. The module sets it when it is created;
// null means the module is absent and callers skip its work. Its operations belong to the module.

class IPhysics
{
public:
    virtual ~IPhysics() = default;
};

IPhysics* GetPhysicsInterface();
void SetPhysicsInterface(IPhysics* module);
