#pragma once
// Managers that exist once for the whole run, loaded from the main data file at start-up.

#include "Runtime/Objects/GameManager.h"

class GlobalGameManager : public GameManager
{
public:
    typedef GameManager Super;
    static constexpr int kClassID = ClassID::GlobalGameManager;
    static const char* GetTypeString() { return "GlobalGameManager"; }

    explicit GlobalGameManager(MemoryLabel label) : GameManager(label) {}

    int GetClassID() const override { return kClassID; }
    // A manager is named after its class.
    const char* GetName() const override { return GetClassName(); }


    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
