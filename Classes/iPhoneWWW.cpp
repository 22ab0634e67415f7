/*
 * Builds a URL request, starts it through the loader and answers the WWW interface from what the
 * connection's delegate has gathered. The delegate is shared with the connection, so it can
 * outlive this object; its www pointer is set before the start and cleared on destruction. Almost
 * every getter just reads a delegate field, and finished is the flag that decides readiness,
 * remaining time and whether a cancel still counts.
 */
#include "Classes/iPhoneWWW.h"

#include "Classes/ConnectionDelegate.h"
#include "Kits/Host/UrlConnection.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/WebArchiveStream.h"

namespace
{
bool IsContentLength(const std::string& name)
{
    static const char kName[] = "content-length";
    // sizeof counts the closing zero, so 15 - 1 = 14 characters are compared. Equal lengths also
    // keep the index inside kName below.
    if (name.size() != sizeof(kName) - 1)
        return false;
    // The cast matters because std::tolower is undefined for negative char values.
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kName[i])
            return false;
    return true;
}

// The text with its line breaks visible, for naming a refused header.
std::string Visible(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

UrlRequest MakeRequest(const std::string& url, const uint8_t* postData, int64_t postLength,
                       const WWWHeaders& headers, const iPhoneWWW::Timeouts& timeouts)
{
    UrlRequest request;
    request.url = url;
    request.connectTimeoutSeconds = timeouts.connectSeconds;
    request.idleTimeoutSeconds = timeouts.idleSeconds;
    // Tested before the cast to size_t, which would turn a negative length into a huge one. A
    // buffer of length zero also counts as no body.
    if (!postData || postLength <= 0)
        return request;
    request.post = true;
    request.body.assign(reinterpret_cast<const char*>(postData), static_cast<size_t>(postLength));
    request.headers.emplace_back("Content-Length", std::to_string(postLength));
    for (const auto& header : headers)
    {
        // Comes before the validity test, so the caller's own length header is skipped in any
        // letter case without an error.
        if (IsContentLength(header.first))
            continue;
        if (!IsSendableHeader(header.first, header.second))
        {
            ErrorString("WWW: the header \"" + Visible(header.first) +
                        "\" is not sent: a header can't hold a line break, and its name can't hold ':' or spaces.");
            continue;
        }
        request.headers.emplace_back(header.first, header.second);
    }
    return request;
}
}  // namespace

iPhoneWWW::iPhoneWWW(UrlLoader& loader, const char* url, const uint8_t* postData, int64_t postLength,
                     const WWWHeaders& headers, bool cached, int cacheVersion, uint32_t crc, const Timeouts& timeouts)
    : WWW(cached, cacheVersion, crc), m_Delegate(std::make_shared<ConnectionDelegate>())
{
    m_Delegate->www = this;
    // A null URL becomes an empty one, since std::string can't be built from null.
    const std::string address = url ? url : "";
    m_Url = UrlWithoutCredentials(address);
    UrlRequest request = MakeRequest(m_Url, postData, postLength, headers, timeouts);
    // Parses the full address, because m_Url has already lost its credentials. The user and
    // password are copied from the delegate afterwards.
    request.hasCredentials = m_Delegate->ParseUserAndPassword(address);
    request.user = m_Delegate->user;
    request.password = m_Delegate->passwd;
    m_Delegate->connection = loader.Start(request, m_Delegate);
}

iPhoneWWW::~iPhoneWWW()
{
    // The connection may still hold the delegate; its next chunk cancels it.
    m_Delegate->www = nullptr;
}

const uint8_t* iPhoneWWW::GetData()
{
    return m_Delegate->data;
}

const uint8_t* iPhoneWWW::GetPartialData() const
{
    return m_Delegate->data;
}

uint64_t iPhoneWWW::GetSize()
{
    return m_Delegate->size;
}

uint64_t iPhoneWWW::GetPartialSize() const
{
    return m_Delegate->size;
}

double iPhoneWWW::GetETA() const
{
    return m_Delegate->finished ? 0.0 : m_Delegate->eta;
}

void iPhoneWWW::LockPartialData()
{
    // The partial getters take no lock themselves, so a caller should hold this while it reads the
    // size and uses the data pointer, then unlock on the same thread.
    m_Delegate->dataMutex.lock();
}

void iPhoneWWW::UnlockPartialData()
{
    m_Delegate->dataMutex.unlock();
}

void iPhoneWWW::Cancel()
{
    // Only raises a flag for the delegate's side to act on; a finished transfer keeps its result.
    if (!m_Delegate->finished)
        m_Delegate->aborted = true;
}

float iPhoneWWW::GetProgress() const
{
    // No estimate yet gives 0 and avoids dividing by zero. With one, 250 bytes of 1000 give 0.25.
    if (m_Delegate->estimated_size == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(m_Delegate->size) / static_cast<double>(m_Delegate->estimated_size));
}

float iPhoneWWW::GetUploadProgress() const
{
    return m_Delegate->uploadFinished ? 1.0f : m_Delegate->uploadProgress;
}

const char* iPhoneWWW::GetError()
{
    // Null means no error. The pointer is into the delegate's string, so copy the text to keep it.
    return m_Delegate->hasError ? m_Delegate->error.c_str() : nullptr;
}

std::string iPhoneWWW::GetResponseHeaders()
{
    return m_Delegate->header;
}

bool iPhoneWWW::IsReadyToRead()
{
    return m_Delegate->finished;
}

bool iPhoneWWW::BlockUntilDone()
{
    // Only a streamed archive has something to wait for: its worker, once every byte was handed
    // over (the transfer's events arrive on this thread, so it cannot wait for them).
    WebArchiveStream* stream = GetWebArchiveStream();
    if (!stream || !m_Delegate->finished)
        return false;
    stream->WaitAndUpdate();
    return true;
}

bool iPhoneWWW::IsPlatformDone() const
{
    return m_Delegate->finished;
}

uint64_t iPhoneWWW::GetExpectedSize()
{
    // Falls back to the header's figure while the delegate's estimate is zero.
    return m_Delegate->estimated_size ? m_Delegate->estimated_size : GetExpectedSizeFromHeader();
}

WWW* CreateIPhoneWWW(UrlLoader& loader, const char* url, const uint8_t* postData, int64_t postLength,
                     const WWWHeaders& headers, bool cached, int cacheVersion, uint32_t crc)
{
    // Uses the default timeouts, 60 seconds each. The destructor is protected, so callers can't
    // delete the result directly.
    return new iPhoneWWW(loader, url, postData, postLength, headers, cached, cacheVersion, crc, iPhoneWWW::Timeouts());
}
