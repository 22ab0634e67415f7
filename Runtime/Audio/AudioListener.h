#pragma once
// The ear of the scene: each frame it hands the kit's listener its game object's position,
// velocity and orientation, and it hangs the filters on its game object into the mix of every
// source that does not bypass listener effects.

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ListNode.h"

class AudioListener : public AudioBehaviour
{
public:
    typedef AudioBehaviour Super;
    static constexpr int kClassID = ClassID::AudioListener;

    explicit AudioListener(MemoryLabel label) : AudioBehaviour(label) {}

    int GetClassID() const override { return kClassID; }
    void Update() override;
    void FixedUpdate() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    static void InitializeClass();

    // Moves the units of the game object's filters, in component order, into the manager's
    // "FX_IgnoreVol" group.
    void ApplyFilters();
    // The built-in filters' units, when the manager closes the kit.
    void ReleaseFilters();

    // 0 automatic (decided at the first update), 1 in the fixed step, 2 every frame.
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }

private:
    friend class AudioManager;
    void ResolveVelocityUpdateMode();
    void DoUpdate();

    Vector3f m_LastPosition = Vector3f::zero;
    int m_VelocityUpdateMode = 0;
    ListNode<AudioListener> m_Node{this};
};
