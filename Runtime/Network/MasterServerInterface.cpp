#include "Runtime/Network/MasterServerInterface.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"

template <class TransferFunction>
void MasterServerInterface::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

MasterServerInterface& GetMasterServerInterface()
{
    return *static_cast<MasterServerInterface*>(GetGameManager(kMasterServerInterfaceSlot));
}

MasterServerInterface* GetMasterServerInterfaceIfExists()
{
    return static_cast<MasterServerInterface*>(GetGameManagerIfExists(kMasterServerInterfaceSlot));
}
