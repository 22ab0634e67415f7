#pragma once
// The global manager that registers hosts on the master server and fetches host lists. It
// stores no fields.

#include "Runtime/Objects/GlobalGameManager.h"

class MasterServerInterface : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::MasterServerInterface;

    explicit MasterServerInterface(MemoryLabel label) : GlobalGameManager(label) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(MasterServerInterface)

};

MasterServerInterface& GetMasterServerInterface();
MasterServerInterface* GetMasterServerInterfaceIfExists();
