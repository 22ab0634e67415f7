#pragma once
// The base of every asset that carries its own name (textures, meshes, materials, clips and the
// others). Scene objects keep their names elsewhere: a game object has its own, a component
// answers its game object's.

#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/SharedName.h"

class NamedObject : public EditorExtension
{
public:
    typedef EditorExtension Super;
    static constexpr int kClassID = ClassID::NamedObject;

    // The name starts as the shared empty name.
    explicit NamedObject(MemoryLabel label);

    int GetClassID() const override { return kClassID; }
    // Never null.
    const char* GetName() const override;
    // The same text changes nothing, so an interned name stays interned; another text is interned
    // or copied under the object's memory label.
    void SetName(const char* name) override;
    DECLARE_OBJECT_SERIALIZE(NamedObject)


private:
    SharedName m_Name;
};
