#pragma once
// The base of the manager singletons reached through the manager table.

#include "Runtime/Objects/Object.h"

class GameManager : public Object
{
public:
    typedef Object Super;
    static constexpr int kClassID = ClassID::GameManager;
    static const char* GetTypeString() { return "GameManager"; }

    explicit GameManager(MemoryLabel label) : Object(label) {}
    // A destroyed manager never stays in the table.
    ~GameManager() override;

    int GetClassID() const override { return kClassID; }
    // The network manager and master-server interface reset their connections here on quit.
    virtual void NetworkReset() {}
    virtual void NetworkUpdate() {}


    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
