#include "Runtime/Core/Serialize/ResourceImage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
size_t ReadWhole(int file, UInt8* data, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        ssize_t count = read(file, data + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        done += static_cast<size_t>(count);
    }
    return done;
}
}

ResourceImage::ResourceImage(const std::string& path, bool streamed) : m_Path(path)
{
    if (streamed)
        return;
    int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (file >= 0 && fstat(file, &status) == 0)
        m_Size = static_cast<size_t>(status.st_size);
    m_Data = static_cast<UInt8*>(ORVUN_MALLOC(kMemSerialization, m_Size));
    const size_t read = file >= 0 ? ReadWhole(file, m_Data, m_Size) : 0;
    if (file < 0 || read != m_Size)
    {
        ErrorString("Resource image couldn't be loaded completely");
        // What was not read stays zero rather than whatever the heap held.
        memset(m_Data + read, 0, m_Size - read);
    }
    if (file >= 0)
        close(file);
}

ResourceImage::~ResourceImage()
{
    FreeWithLabel(m_Data, kMemSerialization);
}
