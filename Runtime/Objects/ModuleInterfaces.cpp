// The one pointer of each module interface. Modules set theirs on the main thread during
// start-up, so no lock is needed.

#include "Runtime/Objects/IAnimation.h"
#include "Runtime/Objects/IAnimationStateNetworkProvider.h"
#include "Runtime/Objects/IAudio.h"
#include "Runtime/Objects/IPhysics.h"
#include "Runtime/Objects/IPhysics2D.h"
#include "Runtime/Objects/IRaycast.h"
#include "Runtime/Objects/ITerrainManager.h"

namespace
{
// Null until the matching setter runs, so a caller that asks for a module nobody supplied gets
// null and has to test for it. These pointers are visible in this source file alone, which leaves
// the setters as the way to change them.
IPhysics* s_Physics = nullptr;
IRaycast* s_Raycast = nullptr;
IAudio* s_Audio = nullptr;
IAnimation* s_Animation = nullptr;
ITerrainManager* s_TerrainManager = nullptr;
IAnimationStateNetworkProvider* s_AnimationStateNetworkProvider = nullptr;
}  // namespace

// Unlike the pointers above, this one has external linkage, so other sources can read it directly;
// it has a setter here but no getter.
IPhysics2D* gIPhysics2D = nullptr;

IPhysics* GetPhysicsInterface() { return s_Physics; }
// As in the other setters, the earlier pointer is overwritten and not deleted; passing null
// withdraws the module.
void SetPhysicsInterface(IPhysics* module) { s_Physics = module; }
IRaycast* GetRaycastInterface() { return s_Raycast; }
void SetRaycastInterface(IRaycast* module) { s_Raycast = module; }
IAudio* GetAudioInterface() { return s_Audio; }
void SetAudioInterface(IAudio* module) { s_Audio = module; }
IAnimation* GetAnimationInterface() { return s_Animation; }
void SetAnimationInterface(IAnimation* module) { s_Animation = module; }
void SetPhysics2DInterface(IPhysics2D* module) { gIPhysics2D = module; }
ITerrainManager* GetTerrainManagerInterface() { return s_TerrainManager; }
void SetTerrainManagerInterface(ITerrainManager* module) { s_TerrainManager = module; }
IAnimationStateNetworkProvider* GetAnimationStateNetworkProvider() { return s_AnimationStateNetworkProvider; }
void SetAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module)
{
    s_AnimationStateNetworkProvider = module;
}
