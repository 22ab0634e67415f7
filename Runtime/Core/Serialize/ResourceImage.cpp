#include "Runtime/Core/Serialize/ResourceImage.h"

#include <cstring>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"

ResourceImage::ResourceImage(const std::string& path, bool streamed) : m_Path(path)
{
    if (streamed)
        return;
    File file;
    const int64_t length = file.Open(path, kFileModeRead, kFileOpenSilent) ? file.GetLength() : -1;
    if (length > 0)
        m_Size = static_cast<size_t>(length);
    m_Data = static_cast<UInt8*>(ORVUN_MALLOC(kMemSerialization, m_Size));
    const size_t read = m_Size > 0 ? file.Read(m_Data, m_Size) : 0;
    if (length < 0 || read != m_Size)
    {
        ErrorString("Resource image couldn't be loaded completely");
        // What was not read stays zero rather than whatever the heap held.
        memset(m_Data + read, 0, m_Size - read);
    }
}

ResourceImage::~ResourceImage()
{
    FreeWithLabel(m_Data, kMemSerialization);
}
