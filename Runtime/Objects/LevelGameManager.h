#pragma once
// Managers that exist once per loaded scene, replaced with every level load.

#include "Runtime/Objects/GameManager.h"

class LevelGameManager : public GameManager
{
public:
    typedef GameManager Super;
    static constexpr int kClassID = ClassID::LevelGameManager;
    static const char* GetTypeString() { return "LevelGameManager"; }

    explicit LevelGameManager(MemoryLabel label) : GameManager(label) {}

    int GetClassID() const override { return kClassID; }
    // A manager is named after its class.
    const char* GetName() const override { return GetClassName(); }


    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
