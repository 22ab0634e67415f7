#pragma once
// One animator frame on the controller side: every state machine advanced, and the root delta of
// the frame integrated into the avatar's root. Each call touches only one animator's records and
// reads shared constants, so animators evaluate on worker threads side by side without locks.

#include "Runtime/Animation/Evaluation/Avatar/AvatarMemory.h"
#include "Runtime/Animation/Evaluation/Avatar/AvatarRecords.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerConstant.h"

namespace kelvara
{
// Without a controller nothing runs. The workspace's IK-on-feet flag tells afterwards whether any
// state reached asks for IK on the feet.
void EvaluateStateMachines(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                           AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller);

// m_AvatarX moved by the output's root delta, scaled by the human's scale; an avatar without a
// human or root motion does not move.
void IntegrateRootMotion(const AvatarConstant& avatar, const AvatarInput& input, const AvatarOutput& output,
                         AvatarMemory& memory);
}  // namespace kelvara
