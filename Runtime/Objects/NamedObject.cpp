#include "Runtime/Objects/NamedObject.h"

#include <cstring>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"

const char* NamedObject::GetName() const
{
    const char* text = m_Name.GetText();
    return text ? text : "";
}

void NamedObject::SetName(const char* name)
{
    if (!name)
        name = "";
    if (strcmp(name, GetName()) == 0)
        return;
    m_Name.SetText(name, GetMemoryLabel());
}

void NamedObject::RegisterClass()
{
    if (!ClassRegistry::FindClass(EditorExtension::kClassID))
        EditorExtension::RegisterClass();
    ClassRegistry::RegisterClass(kClassID, EditorExtension::kClassID, "NamedObject", sizeof(NamedObject), nullptr,
                                 true);
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
