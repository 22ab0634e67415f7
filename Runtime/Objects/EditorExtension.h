#pragma once
// The common base of scene objects and named assets.

#include "Runtime/Objects/Object.h"

class EditorExtension : public Object
{
public:
    typedef Object Super;
    static constexpr int kClassID = ClassID::EditorExtension;
    static const char* GetTypeString() { return "EditorExtension"; }

    explicit EditorExtension(MemoryLabel label) : Object(label) {}

    int GetClassID() const override { return kClassID; }
    virtual bool IsPrefabAsset() const { return false; }


    // No fields of its own.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
