#pragma once
// What the device services ask of the shell above them: the screen's size and orientation (the
// screen manager's) and the device's orientation, and the host's sensor services. The shell fills
// them at start; an empty entry reads as 0, a missing service as missing hardware.

#include "Runtime/Core/Utilities/SlotTable.h"

class GameControllers;
class LocationService;
class MotionService;

#define ORVUN_PLATFORM_SERVICES_SLOTS(SLOT)                               \
    SLOT(Shell, int (*)(), screenWidth)                                   \
    SLOT(Shell, int (*)(), screenHeight)                                  \
    /* 1 portrait, 2 upside down, 3 landscape left, 4 landscape right. */ \
    SLOT(Shell, int (*)(), screenOrientation)                             \
    /* 0 unknown, 1 to 4 as the screen's, 5 face up, 6 face down. */      \
    SLOT(Shell, int (*)(), deviceOrientation)                             \
                                                                          \
    SLOT(Shell, MotionService*, motion)                                   \
    SLOT(Shell, LocationService*, location)                               \
    SLOT(Shell, GameControllers*, controllers)

struct PlatformServices
{
    ORVUN_PLATFORM_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};

PlatformServices& GetPlatformServices();
