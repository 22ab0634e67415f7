/*
 * Registers the component class with the object system under its base.
 */
#include "Runtime/Rendering/Pipeline.h"

#include "Runtime/Objects/ClassRegistration.h"

void Pipeline::RegisterClass()
{
    RegisterObjectClass<Pipeline, Orvun::Component>();
}
