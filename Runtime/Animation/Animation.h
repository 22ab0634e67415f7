/*
 * Ties three things together for playback: a list of clip references, the AnimationStates that
 * carry the playback, and the bound curves that values are written through. Most playback commands
 * come as a pair, one that takes a clip name and one that takes a state. Modes travel as plain
 * ints in the parameters and fields, so a value that no enum names can arrive. The states are held
 * by raw pointer in the state list, the active cache and the queue, and those three have to agree
 * on which states still exist.
 */
#pragma once
// The legacy animation component: a behaviour that owns a list of clips, plays them through
// AnimationStates and writes the blended values through its bound curves into its game object's
// hierarchy (transforms, material properties, blend shapes, script fields, activity). The
// animation manager updates it once per frame, in the fixed step when it animates physics.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/LegacyAnimationBinding.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/PPtr.h"

class AnimationClip;
class Renderer;
class Transform;

// Play modes; kPlayQueued is what Play takes to queue behind the playing states.
enum AnimationPlayMode
{
    // The values 2 and 3 have no name, but the int mode parameters can still carry them.
    kStopSameLayer = 0,
    kPlayQueued = 1,
    kStopAll = 4,
};

// Queue modes: 0 waits for the others to complete, any other value plays now.
enum AnimationQueueMode
{
    kCompleteOthers = 0,
};

enum AnimationCullingType
{
    // The default for a new component, as m_CullingType starts at 0.
    kCullingAlwaysAnimate = 0,
    kCullingBasedOnRenderers = 1,
};

class Animation : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::Animation;
    // This is the length of m_ActiveAnimationStates, so the count stored beside that array must
    // stay within 0 to 32. A component may own more states than this, because the state list
    // itself is a growing vector.
    static constexpr int kMaxActiveStates = 32;
    // Plain pointers: erasing an element frees no state, so removal has to delete the state as
    // well.
    typedef std::vector<AnimationState*> States;
    typedef std::vector<PPtr<AnimationClip>> Clips;

    // A request that waits with its own mode and fade length. The state pointer does not keep the
    // state alive, so an entry must leave the queue no later than its state is destroyed.
    struct QueuedAnimation
    {
        int mode;
        int reserved;
        float fadeLength;
        AnimationState* state;
    };

    explicit Animation(MemoryLabel label);
    ~Animation() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(Animation)
    // The clip notice, the manager and the two stored-field renames; undone by CleanupClass.
    static void InitializeClass();
    static void CleanupClass();

    void OnLoaded(int mode) override;
    void OnDeactivating(int mode) override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    // Per frame (Part of the manager's pass) and when a culled component becomes visible.
    void UpdateAnimation(double time);
    void SampleInternal();
    void SyncLayerTime(int layer);
    // The flag is a reference, so the queue pass can tell its caller that a sample is needed.
    void UpdateQueuedAnimations(bool& needsSampling);
    void RebuildBoundCurves();

    void BuildAnimationStates();
    AnimationState* GetState(const std::string& name);
    AnimationState* GetState(AnimationClip* clip);
    bool Play(const std::string& name, int mode);
    void PlayState(AnimationState& state, int mode);
    void CrossFade(const std::string& name, float fadeLength, int mode);
    // Only this overload has stopQueued; a caller that goes by name has no say over the queue.
    void CrossFade(AnimationState& state, float fadeLength, int mode, bool stopQueued);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void Blend(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int mode);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int mode);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;
    void Sample();
    void AddClip(AnimationClip& clip, const std::string& newName, int firstFrame, int lastFrame, bool addLoopFrame);
    void AddClip(AnimationClip& clip);
    void RemoveClip(AnimationClip& clip);
    void RemoveClip(const std::string& name);
    // Counts list slots, so an empty or repeated reference counts too.
    int GetClipCount() const { return int(m_Animations.size()); }
    bool PlayDefaultAnimation(int mode);
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    void SetClip(AnimationClip* clip);
    AnimationClip* GetClip() const;
    void SetAnimatePhysics(bool animatePhysics);
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SyncLayer(int layer);
    const std::vector<int>& GetSyncedLayers() const { return m_SyncedLayers; }

    void SetCullingType(int type);
    int GetCullingType() const { return m_CullingType; }
    void SetVisibleInternal(bool visible);
    bool GetVisible() const { return m_Visible; }
    void CheckRendererVisibleState();
    void RecomputeCullingRenderers();

    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    // Stores the flag and starts nothing.
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    // This and the getters below return the live containers, not copies. An iterator or element
    // reference taken from one is invalid once that vector grows or is replaced.
    const Clips& GetClips() const { return m_Animations; }
    // Copies the list and touches nothing else: states, bound curves and the default clip stay as
    // they were until another call rebuilds them.
    void SetClips(const Clips& clips) { m_Animations = clips; }
    const States& GetStates() const { return m_AnimationStates; }
    const std::vector<QueuedAnimation>& GetQueued() const { return m_Queued; }
    const std::vector<LegacyBoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<Transform*>& GetAffectedRootTransforms() const { return m_AffectedRootTransforms; }
    int GetAffectedChangeMask() const { return m_AffectedChangeMask; }
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }
    int GetDirtyMask() const { return m_DirtyMask; }
    bool IsLinked() const { return m_ManagerNode.IsInList(); }

private:
    void SortAnimationStates();
    // Both results come back through the references: how many states were gathered, and whether
    // there were too many for the fixed array.
    void RebuildActiveStateCache(int& count, bool& tooMany);
    void BlendMasked(int count);
    void BlendGeneral();
    void BlendAdditive();
    void ValidateBoundCurves();
    void DestroyState(size_t index);
    void DestroyAllStates();
    void ClearBoundCurves();
    void ClearCullingRenderers();
    bool HasState(const AnimationState& state) const;
    AnimationState* CloneForQueue(AnimationState& state);
    AnimationState* AppendNewState(const std::string& name, AnimationClip& clip, double time);
    int InitialWrapMode(const AnimationClip& clip) const;
    // A static function has no component of its own, so whatever it needs of one must come through
    // user.
    static void OnRendererEvent(void* user, Renderer& renderer, int event);

    int m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    bool m_Visible = false;
    int m_CullingType = 0;
    std::vector<Transform*> m_AffectedRootTransforms;
    int m_AffectedChangeMask = 0;
    std::vector<Renderer*> m_CullingRenderers;
    std::vector<LegacyBoundCurve> m_BoundCurves;
    States m_AnimationStates;
    // All 32 slots start null. Like the queue entries, these pointers own nothing, so a destroyed
    // state must not be left behind here.
    AnimationState* m_ActiveAnimationStates[kMaxActiveStates] = {};
    int m_ActiveAnimationStatesSize = 0;
    int m_DirtyMask = 0;
    // The node is embedded in the component, so it can be in one list at a time; IsLinked reports
    // whether it is in one.
    ListNode<Animation> m_ManagerNode;
    std::vector<int> m_SyncedLayers;
    // Kept apart from m_Animations, so replacing the list leaves this reference unchanged.
    PPtr<AnimationClip> m_Animation;
    Clips m_Animations;
    std::vector<QueuedAnimation> m_Queued;
};
