#pragma once
// A scene with the animation module connected as the shell connects it, and clips built in code.

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

class AnimationTest : public SceneTest
{
protected:
    void RegisterExtraClasses() override;
    void TearDown() override;

    // A legacy clip whose root moves along x from 0 to length (keys at 0 and length).
    AnimationClip* MovingClip(const char* name, float length, const char* path = "");
    AnimationClip* EmptyClip(const char* name);
    Animation* AddAnimation(Orvun::GameObject& gameObject, std::initializer_list<AnimationClip*> clips);

    LogCapture m_Log;
};

// The classes of renderers and meshes (with the graphics and shader classes below them), for suites
// whose scenes draw; before the animation module's.
void AnnounceRendererClasses();

// Two keys, linear: value a at 0 and b at length.
Vector3Curve LinearVector(const char* path, float length, const Vector3f& a, const Vector3f& b);
FloatCurve LinearFloat(const char* path, int classID, const char* attribute, float length, float a, float b);
QuaternionCurve ConstantRotation(const char* path, float length, const Quaternionf& q);
