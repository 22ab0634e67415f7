#pragma once
// A companion file of a serialized file that holds large data addressed by offset and size. A
// streamed image keeps only its path: its data is read later, piece by piece.

#include <cstddef>
#include <string>

#include "Runtime/Core/Serialize/SerializeTypes.h"

class ResourceImage
{
public:
    ResourceImage(const std::string& path, bool streamed);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const UInt8* GetData() const { return m_Data; }
    // Bytes held in memory; 0 for a streamed image.
    size_t GetSize() const { return m_Size; }
    const std::string& GetPath() const { return m_Path; }

private:
    UInt8* m_Data = nullptr;
    size_t m_Size = 0;
    std::string m_Path;
};
