#pragma once
// Helpers shared by the serialization tests: sample records, temporary files and block tables.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Serialize/Testing/SerializeTestRecord.h"
#include "Testing/TempFolder.h"

// A record with every field set to a value that differs from its default; nameLength shifts the
// fields after the name so that they straddle block edges at every offset.
inline SerializeTestRecord MakeSampleRecord(size_t nameLength)
{
    SerializeTestRecord r;
    r.m_Bool = true;
    r.m_UInt8 = 0xAB;
    r.m_Char = 'q';
    r.m_SInt8 = -7;
    r.m_SInt16 = -12345;
    r.m_UInt16 = 54321;
    r.m_SInt32 = -1234567890;
    r.m_UInt32 = 0xDEADBEEF;
    r.m_SInt64 = -0x123456789ABCDEFLL;
    r.m_UInt64 = 0xFEDCBA9876543210ULL;
    r.m_Float = 3.25f;
    r.m_Double = -1.0 / 3.0;
    for (size_t i = 0; i < nameLength; ++i)
        r.m_Name.push_back(static_cast<char>('a' + i % 26));
    r.m_Position = {1.5f, -2.5f, 4.0f};
    for (int i = 0; i < 100; ++i)
        r.m_Ints.push_back(i * 7919 - 300000);
    for (int i = 0; i < 150; ++i)
        r.m_Floats.push_back(i * 0.5f - 11.0f);
    r.m_Names = {"", "x", "two", "three", std::string(300, 'z')};
    for (int i = 0; i < 40; ++i)
        r.m_Points.push_back({float(i), float(-i), float(i) * 0.25f});
    r.m_Texture.m_InstanceID = 1234;
    r.m_Textures = {TestObjectRef{-10}, TestObjectRef{0}, TestObjectRef{88}};
    for (int i = 0; i < 513; ++i)
        r.m_Bytes.push_back(static_cast<UInt8>(i * 31));
    r.m_Tail = 0x5A;
    return r;
}

// A file with the bytes in a temporary folder of its own, removed with the object.
class TempFile
{
public:
    explicit TempFile(const void* data = nullptr, size_t size = 0)
    {
        const std::string bytes = size ? std::string(static_cast<const char*>(data), size) : std::string();
        EXPECT_TRUE(m_Folder.Write("file", bytes)) << m_Path;
    }
    const std::string& Path() const { return m_Path; }

private:
    TempFolder m_Folder{"serialize"};
    const std::string m_Path = m_Folder / "file";
};

// The bytes cut into separately allocated blocks of blockSize, as a decompressed archive holds them.
class BlockTable
{
public:
    BlockTable(const dynamic_array<UInt8>& data, size_t blockSize)
    {
        for (size_t offset = 0; offset < data.size(); offset += blockSize)
        {
            m_Blocks.emplace_back(data.begin() + offset,
                                  data.begin() + (offset + blockSize < data.size() ? offset + blockSize : data.size()));
        }
        for (std::vector<UInt8>& block : m_Blocks)
            m_Table.push_back(block.data());
    }
    UInt8* const* Table() const { return m_Table.data(); }

private:
    std::vector<std::vector<UInt8>> m_Blocks;
    std::vector<UInt8*> m_Table;
};

inline dynamic_array<UInt8> BytesOf(const std::vector<UInt8>& bytes)
{
    dynamic_array<UInt8> data;
    data.assign(bytes.data(), bytes.data() + bytes.size());
    return data;
}

inline std::string CorruptedMessage(const std::string& path, size_t end, const char* relation, size_t limit)
{
    return "The file '" + path + "' is corrupted! Remove it and launch orvun again!\n[Position out of bounds! " +
           std::to_string(end) + " " + relation + " " + std::to_string(limit) + "]";
}
