#pragma once
// The base of the six built-in filters: one kit DSP unit of the class's type, made when first
// asked for, bypassed while the component is disabled, parameters set by Apply. A source or the
// listener moves the unit into its chain; a unit sits in one chain at a time.

#include "Kits/Audio/AudioKit.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/Behaviour.h"

namespace AudioKit
{
class DSP;
}

class AudioFilter : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::AudioFilter;
    static constexpr ClassKind kClassKind = kAbstractClass;
    static const char* GetTypeString() { return "AudioFilter"; }

    AudioFilter(MemoryLabel label, AudioKit::DSPType type) : Behaviour(label), m_Type(type) {}
    ~AudioFilter() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    // Made when missing; null without a kit system.
    AudioKit::DSP* GetDSP();
    AudioKit::DSP* GetExistingDSP() const { return m_DSP; }
    void ReleaseDSP();
    // Forgets the unit without calling the kit (the kit system is going away with it).
    void ForgetDSP() { m_DSP = nullptr; }
    // Hands the stored fields to the unit, when it exists.
    virtual void Apply() = 0;

protected:
    void SetParameter(int index, float value);
    // Scripts' writes: the value as it is, applied at once.
    template <class T>
    void Store(T& field, T value)
    {
        field = value;
        Apply();
    }

private:
    AudioKit::DSPType m_Type;
    AudioKit::DSP* m_DSP = nullptr;
};

