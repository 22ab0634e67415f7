// Feeds arbitrary bytes to the binary reader over a record with every kind of stored field.
// Whatever the bytes, the read must end cleanly (reported corruption at worst), and a record
// that was read must write and read back to the same bytes.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target SerializeFuzz
//   mkdir -p build/fuzz/corpus && build/fuzz/Fuzz/SerializeFuzz build/fuzz/corpus -max_total_time=600

#include <cstdint>
#include <cstdlib>

#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Serialize/Testing/SerializeTestRecord.h"
#include "Runtime/Core/Serialize/TransferUtility.h"

namespace
{
// The same bytes as a table of 64-byte blocks, so that reads cross block edges and whole blocks
// go through the direct-read path.
void ReadThroughBlocks(const uint8_t* data, size_t size)
{
    constexpr size_t kBlockSize = 64;
    UInt8* blocks[4096 / kBlockSize + 1];
    if (size > 4096)
        size = 4096;
    for (size_t i = 0; i * kBlockSize < size; ++i)
        blocks[i] = const_cast<UInt8*>(data) + i * kBlockSize;
    MemoryCacherReadBlocks source(blocks, size, kBlockSize);
    BinaryReadTransfer transfer(kNoTransferOptions);
    transfer.GetCursor().Init(source, 0, size);
    SerializeTestRecord record;
    transfer.Transfer(record, "Base");
    transfer.GetCursor().Complete();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsolePrintHook(DiscardConsole);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dynamic_array<UInt8> input;
    input.assign_external(const_cast<UInt8*>(data), const_cast<UInt8*>(data) + size);
    SerializeTestRecord record;
    if (ReadObjectFromMemory(record, input, kNoTransferOptions))
    {
        dynamic_array<UInt8> first;
        WriteObjectToMemory(record, first, kNoTransferOptions);
        SerializeTestRecord again;
        if (!ReadObjectFromMemory(again, first, kNoTransferOptions))
            abort();
        dynamic_array<UInt8> second;
        WriteObjectToMemory(again, second, kNoTransferOptions);
        if (first.size() != second.size() || memcmp(first.data(), second.data(), first.size()) != 0)
            abort();
    }
    ReadThroughBlocks(data, size);
    return 0;
}
