// What a master server sends a host: host lists (78), row identifiers (200), redirects (201) and
// texts (202), handed to the master server client as its peer would. Half the host lists damage a
// valid one of three rows, so the run reaches the rows' cells without a corpus. Whatever the
// bytes, every host kept has a port and no address that is empty or longer than its slot.
//
// Input: 1 byte choosing the message (and, for a host list, whether to damage the valid one), 1
// byte of offset into it, then the bytes.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target HostListFuzz
//   mkdir -p build/fuzz/corpus-host-list
//   build/fuzz/Fuzz/HostListFuzz build/fuzz/corpus-host-list -max_total_time=600

#include <cstdint>
#include <string>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Kits/Net/BitStream.h"
#include "Kits/Net/DatabaseTable.h"
#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"

namespace
{
const uint8_t kMessages[] = {NetKit::ID_DATABASE_QUERY_REPLY, 200, 201, 202};
MasterServerInterface* s_Master = nullptr;
std::vector<uint8_t> s_ValidList;

std::vector<uint8_t> ValidHostList()
{
    NetKit::DatabaseTable table;
    table.name = "game";
    for (const char* column : {"address", "time", "header", "row"})
        table.columns.push_back({column, NetKit::kCellString});
    const NetKit::DatabaseCellType types[] = {NetKit::kCellNumeric, NetKit::kCellString,  NetKit::kCellNumeric,
                                              NetKit::kCellNumeric, NetKit::kCellNumeric, NetKit::kCellBinary,
                                              NetKit::kCellNumeric, NetKit::kCellString,  NetKit::kCellString};
    for (NetKit::DatabaseCellType type : types)
        table.columns.push_back({"cell", type});
    for (int i = 0; i < 3; ++i)
    {
        NetKit::DatabaseRow row;
        row.cells.resize(table.columns.size());
        row.cells[4] = NetKit::DatabaseCell::Number(i);
        row.cells[5] = NetKit::DatabaseCell::Text("host");
        row.cells[6] = NetKit::DatabaseCell::Number(2);
        row.cells[7] = NetKit::DatabaseCell::Number(8);
        row.cells[8] = NetKit::DatabaseCell::Number(0);
        row.cells[9] = NetKit::DatabaseCell::Binary(std::string("10.0.0.1\0\0\0\0\0\0\0\0", 16));
        row.cells[10] = NetKit::DatabaseCell::Number(25000 + i);
        row.cells[11] = NetKit::DatabaseCell::Text("comment");
        row.cells[12] = NetKit::DatabaseCell::Text("12345");
        table.rows.push_back(row);
    }
    NetKit::BitStream out;
    out.Write(uint8_t(NetKit::ID_DATABASE_QUERY_REPLY));
    table.Write(out);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    InternedNames::StaticInitialize();
    ConnectNetwork();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
    // No network manager is installed, so a redirect is read but moves nothing (and no fuzzed
    // address is ever connected to).
    s_Master = static_cast<MasterServerInterface*>(CreateGameManagerFromCode(MasterServerInterface::kClassID));
    s_ValidList = ValidHostList();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t choice = data[0];
    std::vector<uint8_t> bytes;
    if (choice % 8 == 0)
    {
        bytes = XorInto(s_ValidList, data[1], data + 2, size - 2);
    }
    else
    {
        bytes.push_back(kMessages[choice % 4]);
        bytes.insert(bytes.end(), data + 2, data + size);
    }
    NetKit::Packet packet;
    packet.systemAddress = NetKit::SystemAddress(0x0100007Fu, 23466);
    packet.data = bytes.data();
    packet.length = uint32_t(bytes.size());
    s_Master->HandleMasterServerPacket(packet);
    for (const HostRecord& host : s_Master->PollHostList())
    {
        if (host.port == 0)
            __builtin_trap();
        for (const std::string& address : host.internalAddresses)
            if (address.empty() || address.size() > size_t(MasterServerInterface::kAddressSlotBytes))
                __builtin_trap();
    }
    return 0;
}
