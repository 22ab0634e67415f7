#pragma once
// One animator of a controller built in code, as tests and benchmarks run it: the animation set's
// slots filled with clips by leaf clip ID, the set's binding to a value array of the given types,
// the animator's records, and a frame run in the order the animator manager runs it. The scene
// side of the binding comes later; here each clip says directly which curve animates which value.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Controller/AnimatorRecords.h"

namespace kelvara
{
struct BoundClip
{
    // The leaf clip ID it plays for, and its index in the controller's clip list.
    uint32_t clipID = 0;
    const ClipMuscleConstant* clip = nullptr;
    // Per entry of the value types, the clip curve of its first lane, -1 for none.
    std::vector<int16_t> curves;
    // Entries of the clip's object-reference mapping, which an int curve selects.
    std::vector<int32_t> objectReferences;
};

class AnimatorRun
{
public:
    // nodeValueIndices: per avatar skeleton node the position, rotation and scale value index
    // within its part (-1: unbound); empty leaves every node unbound.
    AnimatorRun(const AvatarConstant& avatar, const ControllerConstant& controller,
                const std::vector<uint32_t>& valueTypes, const std::vector<BoundClip>& clips,
                memory::Allocator& heap, const std::vector<int32_t>& nodeValueIndices = {});
    ~AnimatorRun();
    AnimatorRun(const AnimatorRun&) = delete;
    AnimatorRun& operator=(const AnimatorRun&) = delete;

    bool Bound() const { return m_Bound; }
    // State machines, layers, root motion, then for a humanoid the retarget, IK and end steps; the first
    // evaluation with time clears m_FirstEval.
    void Evaluate(float deltaTime);
    // Only the value mask of layer i's entries listed stays set.
    void RestrictLayer(uint32_t layer, const std::vector<uint32_t>& entries);

    ValueArray& Defaults() { return *bindings.m_DefaultValues; }
    ValueArray& Output() { return *records.output->m_DynamicValues; }
    ControllerWorkspace& Workspace() { return *records.workspace->m_ControllerWorkspace; }

    memory::ChainedAllocator allocator{16 * 1024};
    memory::Allocator& heap;
    AnimationSet* set = nullptr;
    AnimationSetBindings bindings;
    AnimatorRecords records;

private:
    bool m_Bound = false;
};
}  // namespace kelvara
