#include "Runtime/Shaders/CGProgram.h"

#include "Runtime/Objects/ClassRegistration.h"

void CGProgram::RegisterClass()
{
    RegisterObjectClass<CGProgram, TextAsset>();
}
