#pragma once
// An object model with the animation module's classes, as its Connect hands them over.

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/Testing/ObjectModelFixture.h"

class AnimationClipTest : public ObjectModelTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Before the classes initialise: a suite hands over the callbacks of classes of its own.
    virtual void RegisterTestClasses() {}
    AnimationClip* NewClip();
    dynamic_array<UInt8> StoredForm(AnimationClip& clip);
    AnimationClip* ReadBack(const dynamic_array<UInt8>& bytes);
    // An animator clip read back with a compiled muscle clip and one generic binding.
    AnimationClip* AnimatorClipWithMuscleClip();

    LogCapture m_Log;
};

QuaternionCurve RotationCurve(const char* path, std::initializer_list<float> times);
