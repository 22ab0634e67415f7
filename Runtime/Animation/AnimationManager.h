#pragma once
// The Animation components that want a per-frame update, in two lists: updated with the frame
// (after the scripts' Update) and updated with each fixed step (those that animate physics). The
// components decide when they belong to a list; the manager walks the lists safely against changes
// made by the updates it runs. One instance while the animation module runs. Main thread only.

#include "Runtime/Objects/ListNode.h"

class Animation;

enum AnimationManagerList
{
    kAnimationUpdateList = 0,
    kAnimationFixedUpdateList = 1,
};

class AnimationManager
{
public:
    AnimationManager() = default;
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    // Unlinks the node from wherever it is and appends it at the end of the list.
    void Append(int list, ListNode<Animation>& node);
    // Updates the fixed-step list while the time manager runs a fixed step, else the frame list.
    void Update();
    const List<Animation>& GetList(int list) const { return m_Lists[list]; }

private:
    List<Animation> m_Lists[2];
};

// Null before the module starts and after it ends.
AnimationManager* GetAnimationManager();
void InitializeAnimationManager();
void CleanupAnimationManager();
// The player loop's entry, in the fixed step and after the scripts' Update alike: the time
// manager's state picks the list. Nothing without a manager.
void UpdateAnimationManager();
