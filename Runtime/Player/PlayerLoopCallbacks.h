#pragma once
// The slots through which the modules that are optional at link time take part in a frame. Each
// module fills its entries once, when it registers; the player loop skips an empty entry.

enum PlayerLoopCallbackIndex
{
    kAnimatorFixedSecondPass = 0,
    kAnimatorFrameSecondPass = 1,
    kAnimatorFrameFirstPass = 2,
    kAnimatorFixedFirstPass = 3,
    kPhysicsFixedStep = 4,
    kPhysicsInterpolation = 5,
    kPhysicsZeroTimeStep = 6,
    kPhysicsCloth = 7,
    kPhysicsResetInterpolation = 8,
    kPhysics2DInterpolation = 9,
    kPhysics2DFixedStep = 10,
    kPhysics2DResetInterpolation = 11,
    kNavigationUpdate = 12,
    kLegacyAnimationRegistered = 13,  // filled by legacy animation; no step of the frame calls it
    kLegacyAnimationUpdate = 14,      // the in-fixed-step flag of the time manager picks the list
    kPlayerLoopCallbackCount
};

typedef void (*PlayerLoopCallback)();

struct PlayerLoopCallbacks
{
    PlayerLoopCallback entries[kPlayerLoopCallbackCount] = {};

    PlayerLoopCallback& operator[](int index) { return entries[index]; }
};
static_assert(kPlayerLoopCallbackCount == 15, "the modules fill fifteen entries");

PlayerLoopCallbacks& GetPlayerLoopCallbacks();
