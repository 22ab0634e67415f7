#pragma once
// One event of a clip: a script method called by name at a clip-local time, with at most one
// argument taken from the record.

#include <string>

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

class AnimationState;
class Object;

struct AnimationEvent
{
    DECLARE_SERIALIZE(AnimationEvent)
    float time = 0;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0;
    int intParameter = 0;
    int messageOptions = 0;
    // The state whose walk dispatches the event; null at other times. Never stored.
    AnimationState* firingState = nullptr;
};

template <class TransferFunction>
void AnimationEvent::Transfer(TransferFunction& transfer)
{
    TRANSFER(time);
    TRANSFER(functionName);
    TRANSFER(data);
    TRANSFER(objectReferenceParameter);
    TRANSFER(floatParameter);
    TRANSFER(intParameter);
    TRANSFER(messageOptions);
}

namespace Orvun
{
class Component;
}

// Calls the event's method on every script component of the component's game object. False
// when that game object is not active (nothing is called), true otherwise.
bool FireAnimationEvent(AnimationEvent& event, AnimationState* firingState, Orvun::Component& component);
