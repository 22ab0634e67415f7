/*
 * Collects a WWW download as its connection reports events: the response fills the headers and
 * expected size, data is appended to a growing buffer, and finishing or failing sets the finished
 * flag. Each received block and each ending is also passed to the owning WWW's archive stream. The
 * buffer, its size and its capacity change together under dataMutex.
 */
#include "Classes/ConnectionDelegate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Classes/iPhoneWWW.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"

namespace
{
const size_t kMaximumCredentialLength = 255;
}

ConnectionDelegate::ConnectionDelegate() : eta(HUGE_VAL), startTime(GetElapsedRealtime())
{
    // From the malloc family because DidReceiveData grows it with realloc and the destructor frees
    // it.
    data = static_cast<uint8_t*>(std::calloc(alloc_size, 1));
}

ConnectionDelegate::~ConnectionDelegate()
{
    std::free(data);
}

bool ConnectionDelegate::ParseUserAndPassword(const std::string& url)
{
    user.clear();
    passwd.clear();
    const size_t scheme = url.find("://");
    const size_t begin = scheme == std::string::npos ? 0 : scheme + 3;
    // Only the authority can carry credentials: an "@" in the path or query (an e-mail address)
    // is not one.
    const size_t end = std::min(url.find_first_of("/?#", begin), url.size());
    const size_t at = url.find('@', begin);
    if (at == std::string::npos || at >= end)
        return false;
    const std::string userInfo = url.substr(begin, at - begin);
    const size_t colon = userInfo.find(':');
    user = userInfo.substr(0, colon);
    if (user.size() > kMaximumCredentialLength)
    {
        // A user name this long is cut, and the password stays empty.
        user.resize(kMaximumCredentialLength);
        return true;
    }
    if (colon != std::string::npos)
        passwd = userInfo.substr(colon + 1, kMaximumCredentialLength);
    return true;
}

// The result always holds size + incoming. With capacity 1000, size 900 and incoming 200, the rule
// gives 1700; an expected total of 1500 caps that at 1500. A total already exceeded is ignored,
// which also keeps the subtraction below from wrapping.
uint64_t ConnectionDelegate::GrownCapacity(uint64_t capacity, uint64_t size, uint64_t incoming, uint64_t expectedTotal)
{
    const uint64_t byRule = capacity + capacity / 2 + incoming;
    if (expectedTotal == 0 || size + incoming > expectedTotal)
        return byRule;
    if (expectedTotal - size <= kMaximumAhead)
        return expectedTotal;
    return std::min(byRule, expectedTotal);
}

void ConnectionDelegate::Fail(const std::string& text)
{
    error = text;
    hasError = true;
    finished = true;
    // A streamed archive learns that no more bytes come.
    if (www)
        www->FeedWebArchiveStream(true);
}

void ConnectionDelegate::DidReceiveResponse(int status, const HttpHeaderList& headers, int64_t expectedLength)
{
    // Status 0 carries no HTTP answer, so neither headers nor success are judged.
    if (status != 0)
    {
        for (const auto& field : headers)
            header += field.first + ": " + field.second + "\n";
        if (status < 200 || status > 299)
        {
            Fail(std::to_string(status) + " " + HttpStatusPhrase(status));
            if (connection)
                connection->Cancel();
        }
    }
    if (expectedLength > 0)
        estimated_size = static_cast<uint64_t>(expectedLength);
    uploadFinished = true;
}

void ConnectionDelegate::DidReceiveData(const uint8_t* bytes, size_t count)
{
    if (!bytes)
        return;
    if (!www)
    {
        connection->Cancel();
        return;
    }
    bool grown = true;
    {
        std::lock_guard<std::mutex> lock(dataMutex);
        if (size + count > alloc_size)
        {
            const uint64_t capacity = GrownCapacity(alloc_size, size, count, www->GetExpectedSize());
            // A failed realloc leaves the old block valid, so data and alloc_size change only on
            // success and the bytes received so far survive.
            void* larger = capacity <= SIZE_MAX ? std::realloc(data, static_cast<size_t>(capacity)) : nullptr;
            if (larger)
            {
                data = static_cast<uint8_t*>(larger);
                alloc_size = capacity;
            }
            grown = larger != nullptr;
        }
        if (grown)
        {
            std::memcpy(data + size, bytes, count);
            size += count;
        }
    }
    if (!grown)
    {
        ErrorString("WWW: out of memory");
        Fail("WWW: out of memory");
        connection->Cancel();
        return;
    }
    // Outside the lock: the hook takes it itself.
    www->FeedWebArchiveStream(false);
    eta = WWW::ComputeDownloadETA(size, estimated_size, startTime);
    if (aborted)
        connection->Cancel();
}

void ConnectionDelegate::DidSendBodyData(int64_t written, int64_t expected)
{
    // With an unknown total the progress keeps its last value; 50 of 200 bytes gives 0.25.
    if (expected > 0)
        uploadProgress = static_cast<float>(static_cast<double>(written) / static_cast<double>(expected));
}

void ConnectionDelegate::DidFinishLoading()
{
    finished = true;
    if (www)
        www->FeedWebArchiveStream(true);
}

void ConnectionDelegate::DidFail(const std::string& text)
{
    Fail(text);
}
