#include "Runtime/Objects/GlobalGameManager.h"

#include "Runtime/Objects/ClassRegistry.h"

