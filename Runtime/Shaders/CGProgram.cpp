#include "Runtime/Shaders/CGProgram.h"


