/*
 * Turns the JSON description of an animator controller into the runtime's controller constant, in
 * two phases. Reading checks the whole description, replaces names by their CRC32 IDs, gives each
 * played clip a slot and keeps layers, states and blend trees as plain lists. Building then lays
 * those lists out with the allocator the controller supplies, sharing one state machine between a
 * layer and the layers synchronized to it. Bad input ends the reading with an error at its JSON
 * path, while a failed layout shows as a null result. The ID-to-name table and the clip list grow
 * during reading and are handed over with the constant.
 */
#include "Tools/Content/ControllerContent.h"

#include <algorithm>
#include <map>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerLayout.h"
#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Animation/Evaluation/Values/ValueArray.h"
#include "Tools/Content/DescriptionError.h"
#include "Tools/Content/DescriptionValues.h"
#include "Tools/Content/FieldOverlay.h"

using nlohmann::json;

namespace
{
// Only the default that matches the type is filled from the description; a trigger shares the bool
// one. The others stay at zero and Build does not copy them.
struct Parameter
{
    // CRC32 of the parameter's name, the value by which conditions and blend nodes refer to it.
    uint32_t id;
    uint32_t type;
    float floatDefault = 0;
    int32_t intDefault = 0;
    bool boolDefault = false;
};

// A state as the layout takes it, its tree (if any) still a node list.
struct StateContent
{
    kelvara::StateDescription state;
    // In the order AddTree appends them, the root at index 0. Empty for a state that plays
    // nothing, and Build then leaves its tree pointer null.
    std::vector<kelvara::BlendNodeDescription> nodes;
    // IDs of the float parameters the nodes use, each listed once, in order of first use.
    std::vector<uint32_t> treeParameters;
};

// Holds one of two shapes, told apart by the sign of syncedLayer: below zero, the layer has
// states, stateNames and machine of its own; otherwise it has only motions, and states and
// stateNames stay empty.
struct LayerContent
{
    uint32_t nameID = 0;
    float weight = 1;
    int32_t blending = 0;
    bool ikPass = false;
    kelvara::HumanPoseMask bodyMask;
    // Kept apart from the list because an empty mask and no mask differ: the first still gets a
    // mask record with no elements, the second gets no record.
    bool hasSkeletonMask = false;
    std::vector<kelvara::SkeletonMaskElement> skeletonMask;
    std::vector<StateContent> states;
    // Parallel to states. Synchronized layers look their motions up here, so the order must stay
    // that of the state indices.
    std::vector<std::string> stateNames;
    // Carries the default state and the any-state transitions while reading; its own state list is
    // filled only in Build, on a copy.
    kelvara::StateMachineDescription machine;
    // A synchronized layer plays the state machine of the layer it names, with motions of its own,
    // one per state of that layer (an empty node list for none).
    int32_t syncedLayer = -1;
    bool syncedLayerAffectsTiming = false;
    std::vector<StateContent> motions;
};

// Serves one description: Read adds to the members without clearing them, so a second Read would
// mix two controllers. Build, Table and Clips are meant for after Read. The resolver is held by
// reference and must outlive the reader.
class ControllerReader
{
public:
    explicit ControllerReader(const ReferenceResolver& resolver) : m_Resolver(resolver) {}

    // Parameters come first because conditions and blend trees look them up by name while the
    // layers are read. Layers are read in listed order, since a synchronized layer may follow only
    // one that is already stored.
    void Read(const json& description, const std::string& path)
    {
        CheckKeys(description, path, {"parameters", "layers"}, "a controller");
        const json& parameters = ListOf(description, "parameters", path);
        for (size_t i = 0; i < parameters.size(); ++i)
            ReadParameter(parameters[i], At(path + ".parameters", i));
        const json& layers = ListOf(description, "layers", path);
        if (layers.empty())
            FailAt(path + ".layers", "must list at least one layer");
        for (size_t i = 0; i < layers.size(); ++i)
            ReadLayer(layers[i], At(path + ".layers", i));
    }

    // Returns null as soon as a machine, a layer, the parameters or the defaults cannot be made.
    // It relies on the checks made by Read and does not repeat them: synchronized layers follow
    // earlier ones, and state indices are in range.
    kelvara::ControllerConstant* Build(kelvara::memory::Allocator& allocator) const
    {
        // Each layer with states of its own owns a state machine; a synchronized layer takes the
        // next motion set of the machine it follows.
        std::vector<uint32_t> machineOf(m_Layers.size()), motionSetOf(m_Layers.size()), motionSets;
        // motionSets has one counter per machine, and its size is the next machine's index. For
        // layers Base, Upper (follows Base), Face and Hands (follows Base), machineOf becomes 0,
        // 0, 1, 0 and motionSetOf 0, 1, 0, 2, leaving motionSets at 3, 1.
        for (size_t i = 0; i < m_Layers.size(); ++i)
        {
            const int32_t owner = m_Layers[i].syncedLayer;
            if (owner < 0)
            {
                // Set 0 is the owner's own motions; motionSetOf[i] already holds that 0 from its
                // construction.
                machineOf[i] = uint32_t(motionSets.size());
                motionSets.push_back(1);
                continue;
            }
            // The owner is an earlier layer, so its machine index is already known here.
            machineOf[i] = machineOf[owner];
            motionSetOf[i] = motionSets[machineOf[i]]++;
        }
        // Filled in the order in which the loop above numbered the machines, skipping synchronized
        // layers in the same way, so that machineOf indexes this list directly.
        std::vector<kelvara::StateMachineConstant*> machines;
        for (size_t i = 0; i < m_Layers.size(); ++i)
        {
            const LayerContent& content = m_Layers[i];
            if (content.syncedLayer >= 0)
                continue;
            // A copy, because Build is const and the read content must not gain states or trees.
            kelvara::StateMachineDescription machine = content.machine;
            machine.motionSetCount = motionSets[machineOf[i]];
            for (const StateContent& state : content.states)
            {
                machine.states.push_back(state.state);
                // One tree pointer per motion set, null until a layer supplies a motion. A state
                // that nobody gives a motion keeps its nulls.
                machine.states.back().trees.assign(machine.motionSetCount, nullptr);
            }
            // Gathers the motions of every layer that plays this machine: the owner itself and
            // those whose syncedLayer names it. With Base, Upper and Hands from the example above,
            // the trees of each Base state are filled at 0, 1 and 2.
            for (size_t j = 0; j < m_Layers.size(); ++j)
            {
                const LayerContent& player = m_Layers[j];
                if (j != i && player.syncedLayer != int32_t(i))
                    continue;
                // Both lists run in the owner's state order, motions having been sized to its
                // state count, so s picks the same state in either.
                const std::vector<StateContent>& motions = j == i ? content.states : player.motions;
                for (size_t s = 0; s < motions.size(); ++s)
                    if (!motions[s].nodes.empty())
                        machine.states[s].trees[motionSetOf[j]] =
                            kelvara::BuildBlendTree(motions[s].nodes, motions[s].treeParameters, allocator);
            }
            machines.push_back(kelvara::BuildStateMachine(machine, allocator));
            if (!machines.back())
                return nullptr;
        }
        std::vector<kelvara::LayerConstant*> layers;
        for (size_t i = 0; i < m_Layers.size(); ++i)
        {
            const LayerContent& content = m_Layers[i];
            // Made for every layer, synchronized or not; the machine and motion set indices are
            // what tell two layers on one machine apart.
            kelvara::LayerConstant* layer = kelvara::CreateLayerConstant(machineOf[i], motionSetOf[i], allocator);
            if (!layer || !SetSkeletonMask(content, *layer, allocator))
                return nullptr;
            layer->m_SyncedLayerAffectsTiming = content.syncedLayerAffectsTiming;
            layer->m_BodyMask = content.bodyMask;
            layer->m_Binding = content.nameID;
            layer->m_DefaultWeight = content.weight;
            layer->m_LayerBlendingMode = content.blending;
            layer->m_IKPass = content.ikPass;
            layers.push_back(layer);
        }
        std::vector<kelvara::ParameterDescription> parameters;
        // Keeps the order of m_Parameters, which the loop over the defaults depends on to pair
        // each parameter with its value entry.
        for (const Parameter& parameter : m_Parameters)
            parameters.push_back({parameter.id, parameter.type});
        kelvara::ValueArrayConstant* values = kelvara::BuildParameters(parameters, allocator);
        // The defaults are shaped by the value layout just built, so the layout has to exist
        // first.
        kelvara::ValueArray* defaults = values ? kelvara::CreateValueArray(values, allocator) : nullptr;
        if (!defaults)
            return nullptr;
        for (size_t i = 0; i < m_Parameters.size(); ++i)
        {
            const Parameter& parameter = m_Parameters[i];
            // An index into the array of the parameter's own type, not the parameter's position in
            // the list. It is only meaningful together with the type test that follows.
            const uint32_t index = values->m_ValueArray.data.Get()[i].m_Index;
            if (parameter.type == kelvara::FloatValue)
                defaults->m_FloatValues.Get()[index] = parameter.floatDefault;
            else if (parameter.type == kelvara::IntValue)
                defaults->m_IntValues.Get()[index] = parameter.intDefault;
            else
                defaults->m_BoolValues.Get()[index] = parameter.boolDefault;
        }
        return kelvara::CreateControllerConstant(uint32_t(layers.size()), layers.data(), uint32_t(machines.size()),
                                                 machines.data(), values, defaults, allocator);
    }

    // ID to name for everything passed through Name: parameters, layers, states, their
    // layer-qualified names and tags. Skeleton mask paths are hashed without being entered.
    const std::map<uint32_t, std::string>& Table() const { return m_Table; }
    // Clips by slot, in the order the leaves were read across all layers. Leaf nodes store these
    // slot numbers, so the list must not be sorted or stripped of repeats.
    const AnimationClipVector& Clips() const { return m_Clips; }

private:
    // False means only that an allocation failed. A layer without a mask succeeds and its mask
    // pointer is left untouched.
    static bool SetSkeletonMask(const LayerContent& content, kelvara::LayerConstant& layer,
                                kelvara::memory::Allocator& allocator)
    {
        if (!content.hasSkeletonMask)
            return true;
        kelvara::SkeletonMask* mask = kelvara::memory::NewRecord<kelvara::SkeletonMask>(allocator);
        if (!mask)
            return false;
        // An empty list skips the element array but still attaches the mask record, which keeps it
        // distinct from a layer that gives no mask.
        if (!content.skeletonMask.empty())
        {
            kelvara::SkeletonMaskElement* elements =
                kelvara::memory::NewRecordArray<kelvara::SkeletonMaskElement>(content.skeletonMask.size(), allocator);
            if (!elements)
                return false;
            std::copy(content.skeletonMask.begin(), content.skeletonMask.end(), elements);
            mask->m_Data.count = uint32_t(content.skeletonMask.size());
            mask->m_Data.data.Set(elements);
        }
        layer.m_SkeletonMask.Set(mask);
        return true;
    }

    // Hashes a name and records it in the table. The same name may come through several times, as
    // when two layers each have a state \"Idle\"; emplace then keeps the entry already there.
    uint32_t Name(const std::string& name)
    {
        const uint32_t id = kelvara::CRC32(name.c_str());
        m_Table.emplace(id, name);
        return id;
    }

    void ReadParameter(const json& entry, const std::string& path)
    {
        CheckKeys(entry, path, {"name", "type", "default"}, "a parameter");
        const std::string name = Text(entry, "name", path);
        if (name.empty())
            FailAt(path, "needs a \"name\"");
        // Refused because conditions and trees find parameters by name, and a second entry would
        // leave the first unreachable.
        if (m_ParameterIndex.count(name))
            FailAt(path + ".name", "names the parameter '" + name + "' a second time");
        const std::string type = Text(entry, "type", path);
        static const std::map<std::string, uint32_t> kTypes = {{"float", kelvara::FloatValue},
                                                               {"int", kelvara::IntValue},
                                                               {"bool", kelvara::BoolValue},
                                                               {"trigger", kelvara::TriggerValue}};
        const auto found = kTypes.find(type);
        if (found == kTypes.end())
            FailAt(path + ".type", "must be \"float\", \"int\", \"bool\" or \"trigger\"");
        Parameter parameter{Name(name), found->second};
        if (const json* value = FindKey(entry, "default"))
        {
            const std::string at = path + ".default";
            if (parameter.type == kelvara::FloatValue)
                parameter.floatDefault = Number(*value, at);
            else if (parameter.type == kelvara::IntValue)
            {
                // A number such as 1.5 or 2.0 is refused rather than rounded, since JSON holds
                // both as floating point.
                if (!value->is_number_integer())
                    FailAt(at, "must be a whole number");
                parameter.intDefault = value->get<int32_t>();
            }
            else
                parameter.boolDefault = Flag(*value, at);
        }
        // Taken before the push, so the stored size is the new parameter's own index.
        m_ParameterIndex[name] = m_Parameters.size();
        m_Parameters.push_back(parameter);
    }

    // The reference points into m_Parameters and stays valid while layers are read, because no
    // parameter is added after that begins.
    const Parameter& FindParameter(const json& object, const char* key, const std::string& path) const
    {
        const std::string name = Text(object, key, path);
        const auto found = m_ParameterIndex.find(name);
        if (found == m_ParameterIndex.end())
            FailAt(path + "." + key, "names no parameter of the controller ('" + name + "')");
        return m_Parameters[found->second];
    }

    // Turns a clip reference into the slot number a leaf node stores. Resolving alone is not
    // enough: the ID must lead to an animation clip that exists now, so clips have to be made
    // before the controller is read.
    uint32_t ClipSlot(const json& reference, const std::string& path)
    {
        const int id = m_Resolver.Resolve(reference, "PPtr<AnimationClip>", path);
        if (!PPtr<AnimationClip>(id).Get())
            FailAt(path, "must name an animation clip");
        // The runtime gives every leaf its own slot, so a clip used twice is listed twice.
        m_Clips.push_back(PPtr<AnimationClip>(id));
        return uint32_t(m_Clips.size() - 1);
    }

    // Reads one layer of either kind. What both share (name, weight, blending, masks) is read
    // first; a layer with a \"syncedLayer\" then leaves for ReadSyncedLayer, and the rest of the
    // method is for layers with states of their own.
    void ReadLayer(const json& entry, const std::string& path)
    {
        CheckKeys(entry, path,
                  {"name", "weight", "blending", "ikPass", "bodyMask", "skeletonMask", "defaultState", "states",
                   "anyStateTransitions", "syncedLayer", "syncedLayerAffectsTiming", "motions"},
                  "a layer");
        const std::string name = Text(entry, "name", path);
        if (name.empty())
            FailAt(path, "needs a \"name\"");
        // Names must be unique because \"syncedLayer\" finds its layer by name and state paths
        // begin with it.
        for (const std::string& earlier : m_LayerNames)
            if (earlier == name)
                FailAt(path + ".name", "names the layer '" + name + "' a second time");
        // Entered before the layer itself is stored, so during the read this list is one longer
        // than m_Layers. Once the layer is pushed the two match index by index again.
        m_LayerNames.push_back(name);
        LayerContent layer;
        layer.nameID = Name(name);
        layer.weight = NumberOr(entry, "weight", path, 1);
        const std::string blending = Text(entry, "blending", path);
        if (blending != "" && blending != "override" && blending != "additive")
            FailAt(path + ".blending", "must be \"override\" or \"additive\"");
        // An empty text counts as override, so the result is 1 for \"additive\" and 0 for
        // everything else that passed the check.
        layer.blending = blending == "additive" ? 1 : 0;
        layer.ikPass = FlagOr(entry, "ikPass", path, false);
        // Without the key the layer drives the full body. With it, only the listed parts are set,
        // so an empty list is not the same as leaving the key out.
        if (FindKey(entry, "bodyMask"))
            layer.bodyMask = BodyMask(ListOf(entry, "bodyMask", path), path + ".bodyMask");
        else
            kelvara::InitFullHumanPoseMask(layer.bodyMask);
        if (FindKey(entry, "skeletonMask"))
        {
            layer.hasSkeletonMask = true;
            layer.skeletonMask = SkeletonMask(ListOf(entry, "skeletonMask", path), path + ".skeletonMask");
        }
        if (FindKey(entry, "syncedLayer"))
        {
            ReadSyncedLayer(entry, path, layer);
            m_Layers.push_back(layer);
            return;
        }
        // Refused instead of ignored, so that a forgotten \"syncedLayer\" does not silently drop
        // the motions.
        for (const char* key : {"syncedLayerAffectsTiming", "motions"})
            if (FindKey(entry, key))
                FailAt(path + "." + key, "belongs to a layer that gives its \"syncedLayer\"");
        const json& states = ListOf(entry, "states", path);
        if (states.empty())
            FailAt(path + ".states", "must list at least one state");
        // Transitions name states by name, so every name is known first.
        m_StateIndex.clear();
        for (size_t i = 0; i < states.size(); ++i)
        {
            // The object test comes first because this pass runs before ReadState checks the
            // entry's keys, so an entry may still be anything, even a plain number.
            const std::string state = states[i].is_object() ? Text(states[i], "name", At(path + ".states", i)) : "";
            if (state.empty())
                FailAt(At(path + ".states", i), "needs a \"name\"");
            if (!m_StateIndex.emplace(state, uint32_t(i)).second)
                FailAt(At(path + ".states", i) + ".name", "names the state '" + state + "' a second time");
            layer.stateNames.push_back(state);
        }
        // A transition may point forward: with states Idle and Run, Idle's transition to Run
        // resolves to index 1 before Run itself is read.
        for (size_t i = 0; i < states.size(); ++i)
            layer.states.push_back(ReadState(states[i], At(path + ".states", i), name));
        // Indices follow the listed order, so naming the second state stores 1. Without the key
        // the machine description keeps its own default.
        if (FindKey(entry, "defaultState"))
            layer.machine.defaultState = StateIndex(entry, "defaultState", path);
        const json& any = ListOf(entry, "anyStateTransitions", path);
        for (size_t i = 0; i < any.size(); ++i)
            layer.machine.anyStateTransitions.push_back(ReadTransition(any[i], At(path + ".anyStateTransitions", i)));
        m_Layers.push_back(layer);
    }

    // "motions" gives, by state name of the followed layer, the clip or tree this layer plays
    // there; the clips take their slots in that layer's state order.
    void ReadSyncedLayer(const json& entry, const std::string& path, LayerContent& layer)
    {
        for (const char* key : {"states", "defaultState", "anyStateTransitions"})
            if (FindKey(entry, key))
                FailAt(path + "." + key, "belongs to a layer with states of its own, not to a synchronized one");
        const std::string followed = Text(entry, "syncedLayer", path);
        // m_Layers does not yet contain the layer being read, so it cannot follow itself. Layers
        // that are synchronized themselves are passed over too, which rules out chains and lets
        // Build take the owner's machine in one step.
        for (size_t i = 0; i < m_Layers.size() && layer.syncedLayer < 0; ++i)
            if (m_LayerNames[i] == followed && m_Layers[i].syncedLayer < 0)
                layer.syncedLayer = int32_t(i);
        if (layer.syncedLayer < 0)
            FailAt(path + ".syncedLayer",
                   "must name an earlier layer with states of its own ('" + followed + "' is none)");
        layer.syncedLayerAffectsTiming = FlagOr(entry, "syncedLayerAffectsTiming", path, false);
        // Refers into m_Layers, which does not grow until the caller stores this layer, after the
        // last use of the reference.
        const LayerContent& owner = m_Layers[size_t(layer.syncedLayer)];
        const json* motions = FindKey(entry, "motions");
        static const json none = json::object();
        const json& given = motions ? *motions : none;
        if (!given.is_object())
            FailAt(path + ".motions", "must be an object of the followed layer's state names");
        const std::vector<std::string>& states = owner.stateNames;
        // Checked before any clip takes a slot. The lookup below goes by the owner's states and
        // would otherwise pass over a misspelled name without a word.
        for (auto it = given.begin(); it != given.end(); ++it)
            if (std::find(states.begin(), states.end(), it.key()) == states.end())
                FailAt(path + ".motions." + it.key(), "names no state of the layer '" + followed + "'");
        layer.motions.resize(states.size());
        // Walks the owner's states, not the given object. For states Idle, Walk and Run with
        // motions for Run and Idle, Idle's clips take their slots first, then Run's, and
        // motions[1] keeps an empty node list, so Walk has no tree in this motion set.
        for (size_t s = 0; s < states.size(); ++s)
            if (const json* motion = FindKey(given, states[s].c_str()))
                ReadMotion(*motion, path + ".motions." + states[s], layer.motions[s]);
    }

    void ReadMotion(const json& entry, const std::string& path, StateContent& content)
    {
        CheckKeys(entry, path, {"clip", "tree"}, "a synchronized motion");
        const json* clip = FindKey(entry, "clip");
        const json* tree = FindKey(entry, "tree");
        // The two negations are equal when both keys are given and when neither is, so one test
        // refuses both. A followed state that should play nothing is left out of \"motions\"
        // instead.
        if (!clip == !tree)
            FailAt(path, "plays either a \"clip\" or a \"tree\"");
        if (clip)
            content.nodes.push_back(kelvara::LeafNode(ClipSlot(*clip, path + ".clip")));
        else
            AddTree(*tree, path + ".tree", content);
    }

    // Transforms by their path below the animator, each with a weight (default 1); a weight of 0
    // or below leaves the transform out.
    static std::vector<kelvara::SkeletonMaskElement> SkeletonMask(const json& elements, const std::string& path)
    {
        std::vector<kelvara::SkeletonMaskElement> mask;
        for (size_t i = 0; i < elements.size(); ++i)
        {
            const std::string at = At(path, i);
            CheckKeys(elements[i], at, {"path", "weight"}, "a skeleton mask element");
            const json* transform = FindKey(elements[i], "path");
            // Any text passes, the empty one included, so the type is tested here instead of
            // testing for an empty name.
            if (!transform || !transform->is_string())
                FailAt(at + ".path", "must be the path of a transform below the animator");
            const std::string name = transform->get<std::string>();
            // Stored as the CRC32 of the path text, so the path has to match the transform's path
            // letter for letter. Elements keep the order of the description.
            mask.push_back({kelvara::CRC32(name.c_str()), NumberOr(elements[i], "weight", at, 1)});
        }
        return mask;
    }

    // "Root" the body root; a body bone its muscles, the feet and hands their goals too, and the
    // hands their fingers.
    static kelvara::HumanPoseMask BodyMask(const json& parts, const std::string& path)
    {
        kelvara::HumanPoseMask mask;
        for (size_t i = 0; i < parts.size(); ++i)
        {
            const std::string name = parts[i].is_string() ? parts[i].get<std::string>() : "";
            if (name == "Root")
            {
                mask.Set(kelvara::kRootBit, true);
                continue;
            }
            int bone = -1;
            // Compares against the runtime's own bone names and stops at the first match. Bones
            // outside this range, such as single fingers, are refused; fingers are switched on
            // through their hand.
            for (int b = kelvara::kHips; b <= kelvara::kRightToes && bone < 0; ++b)
                if (name == kelvara::GetHumanBoneName(b))
                    bone = b;
            if (bone < 0)
                FailAt(At(path, i), "must be \"Root\" or the name of a body bone from \"Hips\" to \"RightToes\"");
            // A bone may lack a muscle for some of its three axes. The lookup then gives a
            // negative number, which must not be turned into a bit position.
            for (int axis = 0; axis < 3; ++axis)
                if (const int32_t muscle = kelvara::MuscleFromHumanBone(bone, axis); muscle >= 0)
                    mask.Set(kelvara::kMuscleBit + muscle, true);
            // A goal belongs to the first bone of its chain, so naming that bone switches the goal
            // on, while naming another bone of the same limb does not.
            for (int goal = 0; goal < kelvara::kHumanGoalCount; ++goal)
                if (kelvara::GetHumanGoalChain(goal)[0] == bone)
                    mask.Set(kelvara::kGoalBit + goal, true);
            if (bone == kelvara::kLeftHand)
                mask.Set(kelvara::kLeftFingersBit, true);
            if (bone == kelvara::kRightHand)
                mask.Set(kelvara::kRightFingersBit, true);
        }
        return mask;
    }

    // Valid only for the layer being read, whose names m_StateIndex holds at that time.
    uint32_t StateIndex(const json& object, const char* key, const std::string& path) const
    {
        const std::string name = Text(object, key, path);
        const auto found = m_StateIndex.find(name);
        if (found == m_StateIndex.end())
            FailAt(path + "." + key, "names no state of the layer ('" + name + "')");
        return found->second;
    }

    // Reads one state; the layer's name is needed for the state's full path. The state gets its
    // index from its place in the list, so the caller must push the results in order.
    StateContent ReadState(const json& entry, const std::string& path, const std::string& layer)
    {
        CheckKeys(entry, path,
                  {"name", "clip", "tree", "speed", "cycleOffset", "mirror", "ikOnFeet", "tag", "transitions"}, "a state");
        const std::string name = Text(entry, "name", path);
        StateContent content;
        kelvara::StateDescription& state = content.state;
        state.nameID = Name(name);
        // The layer-qualified name tells equal state names apart: Run in the layers Base and Upper
        // shares one nameID but has the two paths \"Base.Run\" and \"Upper.Run\".
        state.pathID = Name(layer + "." + name);
        const std::string tag = Text(entry, "tag", path);
        // 0 stands for no tag, and no table entry is made for it.
        state.tagID = tag.empty() ? 0 : Name(tag);
        state.speed = NumberOr(entry, "speed", path, 1);
        state.cycleOffset = NumberOr(entry, "cycleOffset", path, 0);
        state.mirror = FlagOr(entry, "mirror", path, false);
        state.ikOnFeet = FlagOr(entry, "ikOnFeet", path, false);
        const json* clip = FindKey(entry, "clip");
        const json* tree = FindKey(entry, "tree");
        // Only both together are refused. Unlike a synchronized motion or a tree's child, a state
        // may give neither, and its node list then stays empty.
        if (clip && tree)
            FailAt(path, "plays either a \"clip\" or a \"tree\"");
        if (clip)
            content.nodes.push_back(kelvara::LeafNode(ClipSlot(*clip, path + ".clip")));
        else if (tree)
            AddTree(*tree, path + ".tree", content);
        const json& transitions = ListOf(entry, "transitions", path);
        for (size_t i = 0; i < transitions.size(); ++i)
            state.transitions.push_back(ReadTransition(transitions[i], At(path + ".transitions", i)));
        return content;
    }

    // Returns the ID that the node stores and also lists it for the state. Nested trees share the
    // same content, so a parameter that drives both an outer and an inner tree is listed once.
    uint32_t TreeParameter(const json& tree, const char* key, const std::string& path, StateContent& content) const
    {
        const Parameter& parameter = FindParameter(tree, key, path);
        if (parameter.type != kelvara::FloatValue)
            FailAt(path + "." + key, "must name a float parameter");
        bool listed = false;
        for (uint32_t id : content.treeParameters)
            listed = listed || id == parameter.id;
        if (!listed)
            content.treeParameters.push_back(parameter.id);
        return parameter.id;
    }

    // Appends the tree's node and its children after it; returns the node's index.
    uint32_t AddTree(const json& tree, const std::string& path, StateContent& content)
    {
        CheckKeys(tree, path, {"type", "parameter", "parameterY", "children"}, "a blend tree");
        static const std::map<std::string, uint32_t> kTypes = {
            {"1d", kelvara::Simple1d},
            {"simpleDirectional2d", kelvara::SimpleDirectional2d},
            {"freeformDirectional2d", kelvara::FreeformDirectional2d},
            {"freeformCartesian2d", kelvara::FreeformCartesian2d}};
        const auto type = kTypes.find(Text(tree, "type", path));
        if (type == kTypes.end())
            FailAt(path + ".type",
                   "must be \"1d\", \"simpleDirectional2d\", \"freeformDirectional2d\" or \"freeformCartesian2d\"");
        const bool is1d = type->second == kelvara::Simple1d;
        kelvara::BlendNodeDescription node;
        node.blendType = type->second;
        node.eventID = TreeParameter(tree, "parameter", path, content);
        // Only 2D trees read a second parameter. For a 1D tree the key is an error, so it cannot
        // be given and then have no effect.
        if (!is1d)
            node.eventYID = TreeParameter(tree, "parameterY", path, content);
        else if (FindKey(tree, "parameterY"))
            FailAt(path + ".parameterY", "belongs to a 2D tree");
        const json& children = ListOf(tree, "children", path);
        if (children.empty())
            FailAt(path + ".children", "must list at least one child");
        // The node is reached by index from here on, never by a kept reference, because every
        // child pushed may move the whole vector.
        const uint32_t index = uint32_t(content.nodes.size());
        content.nodes.push_back(node);
        // Nodes are numbered depth first. For the children clip A, a tree of clips B and C, and
        // clip D, the root is 0, A 1, the inner tree 2, B 3, C 4 and D 5; the root's child list is
        // 1, 2, 5 and the inner one's 3, 4.
        for (size_t i = 0; i < children.size(); ++i)
        {
            const std::string at = At(path + ".children", i);
            const json& child = children[i];
            CheckKeys(child, at, {"clip", "tree", "threshold", "position"}, "a blend tree child");
            if (is1d)
            {
                const json* threshold = FindKey(child, "threshold");
                if (!threshold || FindKey(child, "position"))
                    FailAt(at, "a child of a 1D tree gives its \"threshold\"");
                const float value = Number(*threshold, at + ".threshold");
                // The weights assume thresholds that rise child by child.
                const std::vector<float>& earlier = content.nodes[index].thresholds;
                // Written as a negated comparison so that an equal threshold fails as well: 0,
                // 0.5, 0.5 is refused at the third child.
                if (!earlier.empty() && !(value > earlier.back()))
                    FailAt(at + ".threshold", "must be above the earlier child's threshold");
                content.nodes[index].thresholds.push_back(value);
            }
            else
            {
                const json* position = FindKey(child, "position");
                if (!position || FindKey(child, "threshold"))
                    FailAt(at, "a child of a 2D tree gives its \"position\"");
                if (!position->is_array() || position->size() != 2)
                    FailAt(at + ".position", "must be 2 numbers, x and y");
                const kelvara::float2 point{Number((*position)[0], at + ".position[0]"),
                                            Number((*position)[1], at + ".position[1]")};
                // Compares the coordinates exactly, so only identical points are refused, not
                // points that merely lie close together.
                for (const kelvara::float2& earlier : content.nodes[index].positions)
                    if (earlier.x == point.x && earlier.y == point.y)
                        FailAt(at + ".position", "is the position of an earlier child");
                content.nodes[index].positions.push_back(point);
            }
            const json* clip = FindKey(child, "clip");
            const json* nested = FindKey(child, "tree");
            // Refuses both and neither, as in ReadMotion: every child has to add exactly one node.
            if (!clip == !nested)
                FailAt(at, "plays either a \"clip\" or a \"tree\"");
            uint32_t childIndex;
            if (clip)
            {
                // The size before the push is the leaf's index. The nested case gets its index
                // from the recursive call, which has by then appended the whole subtree.
                childIndex = uint32_t(content.nodes.size());
                content.nodes.push_back(kelvara::LeafNode(ClipSlot(*clip, at + ".clip")));
            }
            else
                childIndex = AddTree(*nested, at + ".tree", content);
            // Added once per child, as is its threshold or position, so entry i of each list
            // describes the same child.
            content.nodes[index].children.push_back(childIndex);
        }
        return index;
    }

    // Serves a state's own transitions and the any-state ones alike; both name their destination
    // within the current layer. With no conditions listed the transition is kept with an empty
    // list.
    kelvara::TransitionDescription ReadTransition(const json& entry, const std::string& path) const
    {
        CheckKeys(entry, path, {"to", "conditions", "duration", "offset", "atomic"}, "a transition");
        kelvara::TransitionDescription transition;
        transition.destination = StateIndex(entry, "to", path);
        transition.duration = NumberOr(entry, "duration", path, 0);
        transition.offset = NumberOr(entry, "offset", path, 0);
        transition.atomic = FlagOr(entry, "atomic", path, false);
        const json& conditions = ListOf(entry, "conditions", path);
        for (size_t i = 0; i < conditions.size(); ++i)
            transition.conditions.push_back(ReadCondition(conditions[i], At(path + ".conditions", i)));
        return transition;
    }

    // The mode decides which keys are allowed. Exit-time conditions take only a time and no
    // parameter; the others need a parameter whose type suits the mode.
    kelvara::ConditionDescription ReadCondition(const json& entry, const std::string& path) const
    {
        CheckKeys(entry, path, {"mode", "parameter", "threshold", "exitTime"}, "a condition");
        static const std::map<std::string, uint32_t> kModes = {
            {"if", kelvara::ConditionIf},           {"ifNot", kelvara::ConditionIfNot},
            {"greater", kelvara::ConditionGreater}, {"less", kelvara::ConditionLess},
            {"exitTime", kelvara::ConditionExitTime}, {"equals", kelvara::ConditionEquals},
            {"notEqual", kelvara::ConditionNotEqual}};
        const auto mode = kModes.find(Text(entry, "mode", path));
        if (mode == kModes.end())
            FailAt(path + ".mode",
                   "must be \"if\", \"ifNot\", \"greater\", \"less\", \"equals\", \"notEqual\" or \"exitTime\"");
        kelvara::ConditionDescription condition;
        condition.mode = mode->second;
        if (condition.mode == kelvara::ConditionExitTime)
        {
            if (FindKey(entry, "parameter") || FindKey(entry, "threshold"))
                FailAt(path, "an exit-time condition gives only its \"exitTime\"");
            const json* exitTime = FindKey(entry, "exitTime");
            if (!exitTime)
                FailAt(path, "an exit-time condition gives its \"exitTime\"");
            condition.exitTime = Number(*exitTime, path + ".exitTime");
            // Returns before the parameter lookup, which would fail for a condition that names
            // none.
            return condition;
        }
        if (FindKey(entry, "exitTime"))
            FailAt(path + ".exitTime", "belongs to an exit-time condition");
        const Parameter& parameter = FindParameter(entry, "parameter", path);
        const bool flag = parameter.type == kelvara::BoolValue || parameter.type == kelvara::TriggerValue;
        // The modes \"if\" and \"ifNot\" take a bool or trigger, \"greater\" and \"less\" a float
        // or int, and what remains, \"equals\" and \"notEqual\", an int only. So \"equals\" on a
        // float parameter is refused, while \"less\" on it passes.
        const bool fits = condition.mode == kelvara::ConditionIf || condition.mode == kelvara::ConditionIfNot
                              ? flag
                              : condition.mode == kelvara::ConditionGreater || condition.mode == kelvara::ConditionLess
                                    ? parameter.type == kelvara::FloatValue || parameter.type == kelvara::IntValue
                                    : parameter.type == kelvara::IntValue;
        if (!fits)
            FailAt(path + ".mode", "does not fit the type of the parameter '" + Text(entry, "parameter", path) + "'");
        condition.eventID = parameter.id;
        // Read for the bool modes too, where leaving it out gives 0.
        condition.threshold = NumberOr(entry, "threshold", path, 0);
        return condition;
    }

    const ReferenceResolver& m_Resolver;
    std::vector<Parameter> m_Parameters;
    // Name to position in m_Parameters.
    std::map<std::string, size_t> m_ParameterIndex;
    // Name to state index for the layer being read; rebuilt by each layer with states of its own.
    std::map<std::string, uint32_t> m_StateIndex;
    std::vector<LayerContent> m_Layers;
    std::vector<std::string> m_LayerNames;
    std::map<uint32_t, std::string> m_Table;
    AnimationClipVector m_Clips;
};
}  // namespace

// Reading finishes before the controller is touched, so a description error leaves the controller
// as it was. The lambda captures the reader by reference and runs Build with the allocator that
// SetController passes in; table and clips must come from that same reader, because the constant
// refers to their IDs and slots.
void BuildControllerAsset(AnimatorController& controller, const json& description, const std::string& path,
                          const ReferenceResolver& resolver)
{
    ControllerReader reader(resolver);
    reader.Read(description, path);
    controller.SetController([&](kelvara::memory::Allocator& allocator) { return reader.Build(allocator); },
                             reader.Table(), reader.Clips());
    // Build can report trouble only by returning null, so the outcome is checked on the controller
    // and turned into an error at the description's path.
    if (!controller.GetControllerConstant())
        FailAt(path, "could not be laid out");
}
