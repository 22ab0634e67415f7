#include "Runtime/Network/NetworkManager.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"

template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_DebugLevel);
    TRANSFER(m_Sendrate);
    TRANSFER(m_AssetToPrefab);
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

NetworkManager& GetNetworkManager()
{
    return *static_cast<NetworkManager*>(GetGameManager(kNetworkManagerSlot));
}

NetworkManager* GetNetworkManagerIfExists()
{
    return static_cast<NetworkManager*>(GetGameManagerIfExists(kNetworkManagerSlot));
}
