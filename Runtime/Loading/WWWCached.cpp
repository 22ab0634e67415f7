#include "Runtime/Loading/WWWCached.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/AssetBundle.h"

namespace
{
const char kOnlyAsBundle[] = "WWWCached data can only be accessed using the assetBundle property!";
constexpr double kWaitStepSeconds = 0.05;
}  // namespace

WWWCached::WWWCached(const char* url, int cacheVersion, uint32_t crc)
    : WWW(false, cacheVersion, crc), m_Url(url ? url : ""), m_ShownUrl(UrlWithoutCredentials(m_Url))
{
    StartDownload();
}

WWWCached::~WWWCached()
{
    if (m_Download)
        m_Download->Release();
}

void WWWCached::StartDownload()
{
    if (m_Download)
        m_Download->Release();
    // The address as given may carry a password: the log shows it without.
    ConsolePrintf("starting www download: %s\n", m_ShownUrl.c_str());
    m_Download = WWW::Create(m_Url.c_str(), nullptr, 0, WWWHeaders(), false, GetCacheVersion(), GetExpectedCRC());
    if (m_Download)
        m_Download->SetThreadPriority(GetThreadPriority());
    else
    {
        m_Error = "The download of '" + m_ShownUrl + "' could not be started.";
        m_Done = true;
    }
}

void WWWCached::FailWithDownloadError() const
{
    const char* error = m_Download->GetError();
    // The download goes now: an empty text would read as no error at all.
    m_Error = error && *error ? error : "The download of '" + m_ShownUrl + "' failed.";
    m_Done = true;
    m_Download->Release();
    m_Download = nullptr;
}

bool WWWCached::IsPlatformDone() const
{
    if (m_Done)
        return true;
    if (!m_Download || !m_Download->IsDone())
        return false;
    if (!m_Download->GetError())
        return true;
    FailWithDownloadError();
    return false;
}

const uint8_t* WWWCached::GetData()
{
    ErrorString(kOnlyAsBundle);
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData() const
{
    ErrorString(kOnlyAsBundle);
    return nullptr;
}

uint64_t WWWCached::GetSize()
{
    ErrorString(kOnlyAsBundle);
    return 0;
}

uint64_t WWWCached::GetPartialSize() const
{
    ErrorString(kOnlyAsBundle);
    return 0;
}

double WWWCached::GetETA() const
{
    return m_Download ? m_Download->GetETA() : 0.0;
}

float WWWCached::GetProgress() const
{
    return m_Download ? m_Download->GetProgress() : 0.0f;
}

const char* WWWCached::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    return m_Download ? m_Download->GetError() : nullptr;
}

bool WWWCached::IsReadyToRead()
{
    if (const char* error = GetError())
    {
        ErrorString(FormatString("You are trying to load data from a www stream which had the following error when "
                                 "downloading.\n%s",
                                 error));
        return false;
    }
    return m_Download ? m_Download->IsReadyToRead() : true;
}

// Kept here as well, so that the priority reads back and a later download starts with it.
void WWWCached::SetThreadPriority(int priority)
{
    WWW::SetThreadPriority(priority);
    if (m_Download)
        m_Download->SetThreadPriority(priority);
}

bool WWWCached::BlockUntilDone()
{
    while (!IsDone())
    {
        // The transfer's events arrive on this thread: with nothing else to wait for, sleeping
        // could never see it end.
        if (!m_Download || !m_Download->BlockUntilDone())
            return false;
        Thread::Sleep(kWaitStepSeconds);
    }
    return true;
}

void WWWCached::Cancel()
{
    if (m_Download)
        m_Download->Cancel();
    m_Done = true;
}

AssetBundle* WWWCached::TakeAssetBundle()
{
    BlockUntilDone();
    if (m_Download && !m_Download->IsCached())
        return GetBundleOfDownload(*m_Download);
    return nullptr;
}

AssetBundle* GetBundleOfDownload(WWW& www)
{
    if (!www.IsReadyToRead())
        return nullptr;
    www.BlockUntilDone();
    // A platform download asked to cache reports the cached type too, but has no bundle of its own.
    if (WWWCached* cached = www.GetType() == WWW::kCached ? dynamic_cast<WWWCached*>(&www) : nullptr)
        return cached->TakeAssetBundle();
    return AssetBundle::CreateFromArchive(www.GetWebArchiveStream(), www.GetUrl(), true);
}

AssetBundle* ExtractAssetBundle(WWW& www)
{
    return www.IsDone() ? GetBundleOfDownload(www) : nullptr;
}
