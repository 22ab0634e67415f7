/*
 * Advances an animator's state machines for one frame and folds the frame's root delta into the
 * avatar's root. EvaluateStateMachines gathers each machine's input from the layers that play it
 * and leaves the results in the controller workspace. IntegrateRootMotion takes its delta from the
 * motion output, so that record must hold this frame's motion before the call.
 */
#include "Runtime/Animation/Evaluation/Controller/ControllerEvaluation.h"

#include "Runtime/Animation/Evaluation/Controller/ControllerMemory.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"

namespace kelvara
{
void EvaluateStateMachines(const AvatarConstant&, const AvatarInput& input, AvatarOutput&, AvatarMemory& memory,
                           AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    if (!controller)
        return;
    workspace.m_IKOnFeet = false;
    ControllerMemory& controllerMemory = *memory.m_ControllerMemory.Get();
    ControllerWorkspace& controllerWorkspace = *workspace.m_ControllerWorkspace;
    const float* layerWeights = controllerMemory.m_LayerWeights.Get();
    // One scratch array serves the machines in turn, so the layer loop has to fill it for machine
    // i before that machine is evaluated.
    float* timingWeights = controllerWorkspace.m_MotionSetTimingWeightArray;
    for (uint32_t i = 0; i < controller->m_StateMachineArray.count; ++i)
    {
        StateMachineInput machineInput;
        machineInput.deltaTime = input.m_DeltaTime;
        machineInput.values = controllerMemory.m_Values.Get();
        machineInput.motionSetTimingWeights = timingWeights;
        for (uint32_t j = 0; j < controller->m_LayerArray.count; ++j)
        {
            const LayerConstant& layer = *controller->m_LayerArray.data.Get()[j].Get();
            // A layer holding kNoStateMachine equals no index below the machine count, so it is
            // passed over here.
            if (layer.m_StateMachineIndex != i)
                continue;
            // Motion set 0 leads with weight 1. A layer on set 2 with layer weight 0.4 writes 0.4
            // into slot 2 if it affects timing, otherwise 0.
            const uint32_t k = layer.m_StateMachineMotionSetIndex;
            // A synchronized layer slows its state machine's time only when asked to.
            timingWeights[k] = k == 0 ? 1.0f : (layer.m_SyncedLayerAffectsTiming ? layerWeights[j] : 0.0f);
            // Goto requests are indexed by layer, and a machine takes only the one of its layer on
            // motion set 0.
            if (k == 0 && input.m_GotoStateInfos)
                machineInput.gotoStateInfo = &input.m_GotoStateInfos[j];
        }
        StateMachineOutput& output = *controllerWorkspace.m_StateMachineOutput[i];
        StateMachineWorkspace& machineWorkspace = *controllerWorkspace.m_StateMachineWorkspace[i];
        machineWorkspace.m_ValuesConstant = controller->m_Values.Get();
        EvaluateStateMachine(*controller->m_StateMachineArray.data.Get()[i].Get(), machineInput, output,
                             *controllerMemory.m_StateMachineMemory.Get()[i].Get(),
                             machineWorkspace);
        // Accumulated with OR, so a later machine cannot clear what an earlier one set; this is
        // why the flag is reset before the loop.
        workspace.m_IKOnFeet = workspace.m_IKOnFeet || output.source.ikOnFeet || output.destination.ikOnFeet;
    }
}

void IntegrateRootMotion(const AvatarConstant& avatar, const AvatarInput&, const AvatarOutput& output,
                         AvatarMemory& memory)
{
    const bool human = IsHumanAvatarConstant(avatar);
    if (!human && !HasRootMotion(avatar))
        return;
    // Scaling works on a copy, which leaves the delta in the const output as it was.
    xform delta = output.m_MotionOutput->m_DX;
    // Only the translation is scaled: with a human scale of 0.5, a step of 2 moves the root by 1.
    if (human)
        Store(delta.t, Load(delta.t) * Splat(avatar.m_Human.Get()->m_Scale));
    memory.m_AvatarX = Compose(memory.m_AvatarX, delta);
}
}  // namespace kelvara
