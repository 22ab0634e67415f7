#pragma once
// The raycast service of the 3D physics module. The module sets it when it is created; null means
// the module is absent and callers skip its work. Its operations belong to the module.

class IRaycast
{
public:
    virtual ~IRaycast() = default;
};

IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* module);
