#include "Runtime/Objects/EditorExtension.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"

void EditorExtension::RegisterClass()
{
    RegisterObjectClass<EditorExtension, Object>();
}
