/*
 * Hands out one shared pass record, created on the first call.
 */
#include "Runtime/Shaders/CurrentPass.h"

CurrentPass& GetCurrentPass()
{
    static CurrentPass s_Pass;
    return s_Pass;
}
