#pragma once
// The 2D physics module as the rest of the engine sees it; read inline by its users. The module
// sets it when it is created; null means the module is absent and callers skip its work. Its
// operations belong to the module.

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    // One world step in a fixed step, with the awake bodies' poses written back.
    virtual void FixedUpdate() = 0;
    // Once a frame after the fixed steps: interpolated and extrapolated bodies move their transforms.
    virtual void Interpolate() = 0;
    // Before a frame's first fixed step: interpolated transforms back to their bodies' poses.
    virtual void ResetInterpolation() = 0;
};

extern IPhysics2D* gIPhysics2D;
inline IPhysics2D* GetPhysics2DInterface() { return gIPhysics2D; }
void SetPhysics2DInterface(IPhysics2D* module);
