#include "Runtime/Objects/EditorExtension.h"

#include "Runtime/Objects/ClassRegistry.h"

void EditorExtension::RegisterClass()
{
    if (!ClassRegistry::FindClass(Object::kClassID))
        Object::RegisterClass();
    ClassRegistry::RegisterClass(kClassID, Object::kClassID, "EditorExtension", sizeof(EditorExtension),
                                 &ProduceObject<EditorExtension>, false);
}
