#pragma once
// The network manager's stored fields, laid out as the content tool writes them into the main data
// file, so that tests hand a manager values (a prefab table, a damaged send rate) through the
// manager's own reader.

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Network/NetworkManager.h"

struct StoredNetworkManager
{
    DECLARE_SERIALIZE(StoredNetworkManager)
    SInt32 m_DebugLevel = 0;
    float m_Sendrate = 15.0f;
    NetworkPrefabMap m_AssetToPrefab;

    dynamic_array<UInt8> Bytes()
    {
        dynamic_array<UInt8> bytes(kMemSerialization);
        WriteObjectToMemory(*this, bytes, 0);
        return bytes;
    }
};

template <class TransferFunction>
void StoredNetworkManager::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_DebugLevel);
    TRANSFER(m_Sendrate);
    TRANSFER(m_AssetToPrefab);
}
