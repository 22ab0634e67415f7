#pragma once
// The component on a tree prefab's game object: before its mesh renderer draws, it writes the wind
// at the renderer's bounds into the renderer's property block as "_Wind", so that tree shaders
// bend with the active wind zones. It stores only the component's fields. Main thread only.

#include "Runtime/Objects/Component.h"

struct MessageData;

class Tree : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::Tree;

    explicit Tree(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }
    uint32_t GetSupportedMessageMask() const override { return 16; }
    DECLARE_OBJECT_SERIALIZE(Tree)
    static void InitializeClass();

    void OnWillRenderObject();
};
