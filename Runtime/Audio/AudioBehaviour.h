#pragma once
// The common base of audio sources and listeners; it adds nothing of its own.

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/Behaviour.h"

class AudioBehaviour : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::AudioBehaviour;
    static constexpr ClassKind kClassKind = kAbstractClass;
    static const char* GetTypeString() { return "AudioBehaviour"; }

    explicit AudioBehaviour(MemoryLabel label) : Behaviour(label) {}
    int GetClassID() const override { return kClassID; }
};
