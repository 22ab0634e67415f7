#pragma once
// What the device services ask of the shell above them: the screen's size and orientation (the
// screen manager's) and the device's orientation, and the host's sensor services. The shell fills
// them at start; an empty entry reads as 0, a missing service as missing hardware.

class GameControllers;
class LocationService;
class MotionService;

struct PlatformServices
{
    int (*screenWidth)() = nullptr;
    int (*screenHeight)() = nullptr;
    // 1 portrait, 2 upside down, 3 landscape left, 4 landscape right.
    int (*screenOrientation)() = nullptr;
    // 0 unknown, 1 to 4 as the screen's, 5 face up, 6 face down.
    int (*deviceOrientation)() = nullptr;

    MotionService* motion = nullptr;
    LocationService* location = nullptr;
    GameControllers* controllers = nullptr;
};

PlatformServices& GetPlatformServices();
