#include "Runtime/Objects/GameObjectUtility.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"

namespace Orvun
{
Component* ProduceAndAddComponent(GameObject& gameObject, int classID, std::string* errorText)
{
    Object* object = CreateObjectFromClassId(classID, 0, kMemBaseObject, kCreateObjectDefault);
    Component* component = CheckedObjectCast<Component>(object);
    if (!component)
    {
        if (object)
            DestroyAndDeleteObject(object);
        if (errorText)
            *errorText = FormatString("Can't add component because the component '%s' can't be produced.",
                                      ClassRegistry::ClassIdToName(classID));
        return nullptr;
    }
    component->ResetDefaults();
    gameObject.AddComponentInternal(component);
    component->ResetDefaults();
    component->Reset();
    component->OnLoaded(kLoadModeCreatedByCode);
    return component;
}
}  // namespace Orvun
