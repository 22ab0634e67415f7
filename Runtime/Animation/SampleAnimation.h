#pragma once
// One frame of a clip posed onto a game object outside any playing animation: an Animator on the
// object samples it its own way; otherwise, or when the Animator cannot, the clip's curves are
// evaluated at the time (wrapped into the clip's range by the wrap mode) and written into the
// transforms and properties they bind to below the object. Main thread only.

class AnimationClip;
namespace Orvun
{
class GameObject;
}

void SampleAnimation(Orvun::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);
