// A web request's receiving side under what a server can send: header lines, any status, an
// announced length (true or not), chunks of any size, then an end or a failure. The bytes kept
// must be exactly the chunks received, within a buffer that holds them.
//
// Input: header lines up to a NUL byte; then 2 bytes status, 8 bytes announced length; then
// records of (1 byte kind, 2 bytes size, that many bytes).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Classes/ConnectionDelegate.h"
#include "Classes/iPhoneWWW.h"
#include "Kits/Host/MainQueue.h"
#include "Kits/Host/UrlConnection.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// The request the delegates report to: its transfer fails on a port nobody listens on, and its
// events stay in a queue the target never runs.
iPhoneWWW& Owner()
{
    static MainQueue s_Queue;
    static UrlLoader s_Loader(s_Queue);
    static iPhoneWWW* s_Owner = new iPhoneWWW(s_Loader, "http://127.0.0.1:9/", nullptr, -1, WWWHeaders(), false, 0, 0,
                                              iPhoneWWW::Timeouts());
    return *s_Owner;
}

int Quiet(int, const char*, va_list)
{
    return 0;
}

uint64_t Read(const uint8_t*& data, size_t& size, size_t bytes)
{
    uint64_t value = 0;
    for (size_t i = 0; i < bytes && size > 0; ++i, --size)
        value = value << 8 | *data++;
    return value;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetConsolePrintHook(&Quiet);
    iPhoneWWW& owner = Owner();
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t headLength = end ? static_cast<size_t>(end - data) : size;
    HttpResponseHead head;
    const char* line = reinterpret_cast<const char*>(data);
    for (size_t i = 0; i < headLength; ++i)
        if (data[i] == '\n')
        {
            head.AddLine(line, reinterpret_cast<const char*>(data + i + 1) - line);
            line = reinterpret_cast<const char*>(data + i + 1);
        }
    head.AddLine(line, reinterpret_cast<const char*>(data + headLength) - line);
    data += headLength;
    size -= headLength;
    if (size)
    {
        ++data;
        --size;
    }

    auto delegate = std::make_shared<ConnectionDelegate>();
    delegate->www = &owner;
    delegate->connection = owner.GetDelegate().connection;
    const int status = static_cast<int>(Read(data, size, 2));
    const int64_t expected = static_cast<int64_t>(Read(data, size, 8));
    delegate->DidReceiveResponse(status, head.headers, expected);
    std::string kept;
    bool stopped = delegate->finished;
    while (size >= 3)
    {
        const uint64_t kind = Read(data, size, 1);
        const size_t count = std::min<size_t>(Read(data, size, 2), size);
        switch (kind % 4)
        {
        case 0:
        case 1:
            delegate->DidReceiveData(data, count);
            if (!delegate->hasError && !stopped)
                kept.append(reinterpret_cast<const char*>(data), count);
            break;
        case 2:
            delegate->DidSendBodyData(static_cast<int64_t>(count), static_cast<int64_t>(kind));
            break;
        default:
            if (kind & 4)
                delegate->DidFinishLoading();
            else
                delegate->DidFail(std::string(reinterpret_cast<const char*>(data), count));
            stopped = true;
            break;
        }
        data += count;
        size -= count;
    }
    if (!delegate->hasError || delegate->error != "WWW: out of memory")
    {
        // Every chunk is kept in order, whatever the status or the announced length said.
        if (delegate->size < kept.size() || delegate->alloc_size < delegate->size ||
            std::memcmp(delegate->data, kept.data(), kept.size()) != 0)
            std::abort();
    }
    return 0;
}
