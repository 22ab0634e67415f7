// Feeds bytes to the controller constant's reader; every controller it accepts runs each of its
// state machines for 60 frames with parameters and frame times the input picks. Whatever the
// bytes, a read must refuse them or give a controller that is safe to evaluate. Half the inputs
// damage a valid stored controller (1D and 2D trees, exit-time, trigger, atomic and any-state
// transitions), so the run reaches the deep records without a corpus.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ControllerConstantReadFuzz
//   mkdir -p build/fuzz/corpus-controller
//   build/fuzz/Fuzz/ControllerConstantReadFuzz build/fuzz/corpus-controller -max_total_time=600

#include <cstdint>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerConstant.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
using namespace kelvara;

std::vector<uint8_t> s_Valid;

int DiscardConsole(int, const char*, va_list)
{
    return 0;
}

std::vector<uint8_t> WriteValidController()
{
    memory::ChainedAllocator allocator(4096);
    BlendNodeDescription walk;
    walk.eventID = 1;
    walk.children = {1, 2, 3};
    walk.thresholds = {0, 0.5f, 1};
    BlendNodeDescription turn;
    turn.blendType = FreeformDirectional2d;
    turn.eventID = 1;
    turn.eventYID = 2;
    turn.children = {1, 2, 3};
    turn.positions = {{1, 0}, {0, 1}, {-1, 0}};
    StateMachineDescription machine;
    machine.states.resize(3);
    machine.states[0].trees = {BuildBlendTree({walk, LeafNode(1), LeafNode(2, -1), LeafNode(3)}, {1}, allocator)};
    machine.states[0].transitions = {{1, {{ConditionExitTime, 0, 0, 0.8f}}, 0.2f, 0, false}};
    machine.states[1].trees = {BuildBlendTree({turn, LeafNode(4), LeafNode(5), LeafNode(6)}, {1, 2}, allocator)};
    machine.states[1].transitions = {{2, {{ConditionIf, 3, 0, 0}, {ConditionGreater, 1, 0.25f, 0}}, 0.5f, 0, true}};
    machine.states[2].trees = {CreateSingleClipBlendTree(7, allocator)};
    machine.anyStateTransitions = {{0, {{ConditionIf, 4, 0, 0}}, 0.1f, 0.5f, false}};
    ControllerConstant* controller = BuildController(
        {BuildStateMachine(machine, allocator)},
        BuildParameters({{1, FloatValue}, {2, FloatValue}, {3, TriggerValue}, {4, BoolValue}}, allocator), allocator);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(kNoTransferOptions, -2);
    transfer.GetCursor().Init(writer);
    WriteControllerBlob(transfer, *controller, allocator);
    transfer.GetCursor().Complete();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Parameters and frame times from the input, so that transitions fire and blends move.
void Run(const StateMachineConstant& machine, const ValueArrayConstant* parameters, const uint8_t* data, size_t size)
{
    memory::KelvaraAllocator allocator(kMemAnimation);
    StateMachineRun run(machine, parameters, allocator);
    if (!run.memory || !run.workspace || !run.output || (parameters && !run.values))
        return;
    for (uint32_t clip = 0; clip < 8; ++clip)
        run.SetClipLength(clip, 0.5f + clip * 0.25f);
    for (size_t frame = 0; frame < 60; ++frame)
    {
        const uint8_t byte = size ? data[frame % size] : 0;
        if (run.values)
        {
            for (uint32_t i = 0; i < run.values->m_FloatCount; ++i)
                run.values->m_FloatValues.Get()[i] = (int(byte) - 64 + int(i)) * 0.02f;
            for (uint32_t i = 0; i < run.values->m_BoolCount; ++i)
                run.values->m_BoolValues.Get()[i] = (byte >> (i % 8)) & 1;
            for (uint32_t i = 0; i < run.values->m_IntCount; ++i)
                run.values->m_IntValues.Get()[i] = byte % 5;
        }
        if (byte == 0xA5 && machine.m_StateConstantArray.count > 0)
            run.RequestState(machine.m_StateConstantArray.data.Get()[0]->m_NameID, 0.1f, 0.2f);
        run.Step((byte % 7) * 0.02f);
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsolePrintHook(DiscardConsole);
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    s_Valid = WriteValidController();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> input =
        size > 4 && (data[0] & 1)
            ? XorInto(s_Valid, size_t(data[1]) | size_t(data[2]) << 8, data + 3, size - 3)
            : std::vector<uint8_t>(data, data + size);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(input.data(), input.data() + input.size());
    memory::ChainedAllocator allocator(4096);
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(kNoTransferOptions);
    transfer.GetCursor().Init(reader, 0, bytes.size());
    const ControllerConstant* controller = ReadControllerBlob(transfer, allocator, "fuzz");
    transfer.GetCursor().Complete();
    if (!controller)
        return 0;
    for (uint32_t m = 0; m < controller->m_StateMachineArray.count; ++m)
        Run(*controller->m_StateMachineArray.data.Get()[m].Get(), controller->m_Values.Get(), data, size);
    return 0;
}
