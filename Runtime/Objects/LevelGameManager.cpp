#include "Runtime/Objects/LevelGameManager.h"

#include "Runtime/Objects/ClassRegistry.h"

