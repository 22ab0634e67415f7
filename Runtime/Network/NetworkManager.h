#pragma once
// The global manager of multiplayer networking. What it stores: the networking layer's log level,
// the state send rate and the prefabs that may be instantiated over the network, by asset GUID.

#include <string>
#include <vector>

#include "Runtime/Core/Serialize/SerializeGUID.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Objects/PPtr.h"

struct NetworkPrefabEntry
{
    GUID first;
    PPtr<Orvun::GameObject> second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

class NetworkPrefabMap : public std::vector<NetworkPrefabEntry>
{
};
template <>
struct SerializeTraits<NetworkPrefabMap> : SerializeTraitsArray<NetworkPrefabMap>
{
    static const char* GetTypeString() { return "map"; }
};

class NetworkManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::NetworkManager;

    explicit NetworkManager(MemoryLabel label) : GlobalGameManager(label) {}

    int GetClassID() const override { return kClassID; }
    bool IgnoreInLiveObjectScan() const override { return true; }
    DECLARE_OBJECT_SERIALIZE(NetworkManager)


    int GetDebugLevel() const { return m_DebugLevel; }
    float GetSendRate() const { return m_Sendrate; }
    const NetworkPrefabMap& GetAssetToPrefab() const { return m_AssetToPrefab; }

private:
    int m_DebugLevel = 0;
    float m_Sendrate = 15.0f;
    NetworkPrefabMap m_AssetToPrefab;
};

NetworkManager& GetNetworkManager();
NetworkManager* GetNetworkManagerIfExists();
