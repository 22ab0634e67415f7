/*
 * Runs HTTP transfers through libcurl's multi interface on a worker thread and reports them
 * through the main queue. Start wraps a request in a Transfer, puts it in the added list under the
 * mutex and wakes the worker; Run begins it, drives it and ends it, while libcurl's callbacks post
 * what arrives to the delegate. Cancel silences the connection on the main thread at once but
 * leaves removal of the handle to the worker. SendSynchronous bypasses the worker and shares just
 * the option setup and the cookie store.
 */
#include "Kits/Host/UrlConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "Kits/Host/MainQueue.h"

namespace
{
// Large pieces: fewer events to post, and the receiving buffer grows in fewer steps.
const long kReceiveBufferSize = 512 * 1024;
const long kMaximumRedirects = 10;

// Has to run before any other libcurl call here, so both the loader's constructor and
// SendSynchronous call it first. call_once makes a second thread wait until the first has finished
// the global setup.
void InitializeCurlOnce()
{
    static std::once_flag s_Once;
    std::call_once(s_Once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One mutex for each kind of shared data, so locking one kind does not block another. A value past
// the end falls back to the first mutex rather than indexing outside the array.
std::mutex& ShareMutex(curl_lock_data data)
{
    static std::mutex s_Mutexes[CURL_LOCK_DATA_LAST];
    return s_Mutexes[data < CURL_LOCK_DATA_LAST ? data : CURL_LOCK_DATA_NONE];
}

// The access kind is ignored: readers exclude each other too, which a plain mutex needs because
// the unlock callback is not told which kind of access ends.
void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*)
{
    ShareMutex(data).lock();
}

void UnlockShare(CURL*, curl_lock_data data, void*)
{
    ShareMutex(data).unlock();
}

// One cookie store, in memory only, for every transfer of the run (every loader's worker and the
// synchronous requests): servers keep their sessions in cookies, which a phone's URL loading keeps
// by default. Nothing is read from or written to disk.
CURLSH* SharedCookies()
{
    // Built once by the first transfer and never cleaned up, so it outlives each handle that
    // refers to it.
    static CURLSH* s_Share = [] {
        CURLSH* share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &LockShare);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &UnlockShare);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        return share;
    }();
    return s_Share;
}

// Strips blanks and line ends from both sides. For "  a b\r\n" begin is 2 and end is 4, so 3
// characters, "a b", remain; text of nothing but blanks gives an empty string.
std::string Trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The caller owns the list and frees it with curl_slist_free_all, after the handle that uses it is
// cleaned up. Appending copies the text, so the local line may go out of scope.
curl_slist* MakeHeaderList(const UrlRequest& request)
{
    curl_slist* list = nullptr;
    for (const auto& header : request.headers)
    {
        if (!IsSendableHeader(header.first, header.second))
            continue;
        // "Name:" alone would remove the library's own field; "Name;" sends it empty.
        const std::string line = header.second.empty() ? header.first + ";" : header.first + ": " + header.second;
        list = curl_slist_append(list, line.c_str());
    }
    // Bodies go at once: no wait for a "100 Continue" the server may never send.
    return curl_slist_append(list, "Expect:");
}

// The options every transfer shares, sync or not. `headers` and the request must outlive the handle.
void Configure(CURL* easy, const UrlRequest& request, curl_slist* headers, char* errorBuffer)
{
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // Timeouts must not use signals, since transfers run on threads other than the main one.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Narrower than the line above: a request may name a file itself, but a server cannot redirect
    // to one.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaximumRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
    // Together with the next option this is the idle timeout: the transfer fails once its speed
    // has stayed under 1 byte per second for idleTimeoutSeconds.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, request.idleTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // An empty file name turns the cookie engine on without reading any file.
    curl_easy_setopt(easy, CURLOPT_SHARE, SharedCookies());
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    if (request.post)
    {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl reads the body in place without copying it, and the explicit size below lets the
        // body contain NUL bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    if (request.hasCredentials)
    {
        // Sent only when the server asks, and only to the request's own host (the library's
        // default keeps them from a redirect elsewhere).
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
        curl_easy_setopt(easy, CURLOPT_USERNAME, request.user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, request.password.c_str());
    }
}

// The buffer has to start zeroed, as both callers do: libcurl fills it only when it has details,
// and an empty one selects the generic text for the code.
std::string ErrorText(CURLcode code, const char* errorBuffer)
{
    return errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
}

int ResponseStatus(CURL* easy)
{
    // libcurl writes a long through this pointer, so an int cannot be passed directly. It stays 0
    // when no status was received.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
}
// One started request. Start creates it on the main thread; once it is in the added list the
// worker owns it and frees it, in End or when Run shuts down. Its reference keeps the connection
// alive even if the caller drops theirs, and its copy of the request keeps the body in place for
// libcurl.
struct Transfer
{
    std::shared_ptr<UrlConnection> connection;
    UrlRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpResponseHead head;
    bool responsePosted = false;
    // The last upload count reported. It starts at -1 so that a first count of 0 is reported too.
    curl_off_t uploaded = -1;
};
}  // namespace

// State shared by the loader, its connections and the worker. Each connection holds a reference,
// so Cancel can still reach it after the loader is gone.
struct UrlConnection::Core
{
    explicit Core(MainQueue& mainQueue) : queue(mainQueue) {}

    MainQueue& queue;
    // Guards added and stopping, and the creation of the worker thread.
    std::mutex mutex;
    std::vector<Transfer*> added;  // waiting for the worker
    bool stopping = false;
    std::atomic<bool> anyCancelled{false};
    // Started and not yet finished by the worker (its last event posted, or dropped as cancelled).
    std::atomic<size_t> inFlight{0};
    // Driven by the worker alone; other threads only call curl_multi_wakeup on it, which libcurl
    // allows from any thread.
    CURLM* multi = nullptr;
    std::thread worker;

    // Worker side.
    std::vector<Transfer*> running;

    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        static_cast<Transfer*>(user)->head.AddLine(data, size * count);
        return size * count;
    }

    static size_t OnData(char* data, size_t size, size_t count, void* user)
    {
        Transfer& transfer = *static_cast<Transfer*>(user);
        // Taking fewer bytes than offered makes libcurl fail the transfer. Complete then sees the
        // cancelled mark and posts nothing.
        if (transfer.connection->m_Cancelled)
            return 0;
        // Libcurl does not pass on the body of a redirect it follows, so the first bytes to arrive
        // here belong to the final response, and its head must be queued before them.
        PostResponse(transfer);
        // libcurl reuses its buffer after this returns, while the event runs later on another
        // thread, so the event carries its own copy.
        std::vector<uint8_t> chunk(data, data + size * count);
        Post(transfer, [chunk = std::move(chunk)](UrlConnectionDelegate& delegate) {
            delegate.DidReceiveData(chunk.data(), chunk.size());
        });
        return size * count;
    }

    // libcurl calls this regularly even while no data moves, which lets a cancelled transfer stop
    // early; a nonzero result aborts it. The total is 0 without an upload. For a 1000-byte body
    // the delegate may see 0, 400 and 1000 of 1000, and a repeated count is not posted again.
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t total, curl_off_t now)
    {
        Transfer& transfer = *static_cast<Transfer*>(user);
        if (transfer.connection->m_Cancelled)
            return 1;
        if (total > 0 && now != transfer.uploaded)
        {
            transfer.uploaded = now;
            Post(transfer, [now, total](UrlConnectionDelegate& delegate) { delegate.DidSendBodyData(now, total); });
        }
        return 0;
    }

    // Queues one delegate call for the main thread. The event holds the connection, and m_Ended is
    // tested when the event runs rather than when it is posted, so a Cancel in between silences
    // events already queued. Pass ends for the last event.
    template <class Call>
    static void Post(Transfer& transfer, Call call, bool ends = false)
    {
        std::shared_ptr<UrlConnection> connection = transfer.connection;
        connection->m_Core->queue.Post([connection, call = std::move(call), ends] {
            if (connection->m_Ended)
                return;
            // The delegate may cancel or drop its connection inside the call.
            std::shared_ptr<UrlConnectionDelegate> delegate = connection->m_Delegate;
            if (ends)
            {
                // Set before the call, so that HasEnded is already true inside the final callback
                // and a Cancel made there does nothing.
                connection->m_Ended = true;
                connection->m_Delegate.reset();
            }
            call(*delegate);
        });
    }

    // Posts the response head once, from whichever comes first: the first body bytes or
    // completion. The length stays -1 when libcurl does not know it, and the headers are copied
    // because the transfer may be freed before the event runs.
    static void PostResponse(Transfer& transfer)
    {
        if (transfer.responsePosted)
            return;
        transfer.responsePosted = true;
        curl_off_t length = -1;
        curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        const int status = transfer.head.statusSeen ? ResponseStatus(transfer.easy) : 0;
        const int64_t expected = length;
        Post(transfer, [status, headers = transfer.head.headers, expected](UrlConnectionDelegate& delegate) {
            delegate.DidReceiveResponse(status, headers, expected);
        });
    }

    // Worker only, called with the mutex held. All options are set before the handle joins the
    // multi handle, since the transfer can start with the next perform.
    void Begin(Transfer* transfer)
    {
        transfer->easy = curl_easy_init();
        transfer->headers = MakeHeaderList(transfer->request);
        CURL* easy = transfer->easy;
        Configure(easy, transfer->request, transfer->headers, transfer->errorBuffer);
        // Lets Run get from a finished handle back to its transfer.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer);
        // Progress reports are off by default, and OnProgress would not be called without this.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer);
        curl_multi_add_handle(multi, easy);
        running.push_back(transfer);
    }

    // The handle leaves the multi handle before it is cleaned up, and the header list is freed
    // after the handle that uses it. The count drops last: once WaitForTransfers reads 0, the
    // final events are already in the queue.
    void End(Transfer* transfer)
    {
        curl_multi_remove_handle(multi, transfer->easy);
        curl_easy_cleanup(transfer->easy);
        curl_slist_free_all(transfer->headers);
        running.erase(std::find(running.begin(), running.end(), transfer));
        delete transfer;
        --inFlight;
    }

    void Complete(Transfer* transfer, CURLcode result)
    {
        if (!transfer->connection->m_Cancelled)
        {
            // A response without a body never reached OnData, so its head is posted here. A
            // failure after a status line reports the head and then the error; one before it, such
            // as an unknown host, reports just the error.
            if (result == CURLE_OK || transfer->head.statusSeen)
                PostResponse(*transfer);
            if (result == CURLE_OK)
                Post(*transfer, [](UrlConnectionDelegate& delegate) { delegate.DidFinishLoading(); }, true);
            else
                Post(*transfer, [error = ErrorText(result, transfer->errorBuffer)](UrlConnectionDelegate& delegate) {
                    delegate.DidFail(error);
                }, true);
        }
        End(transfer);
    }

    // The worker's loop: take new transfers, remove cancelled ones, let libcurl work, complete
    // what finished, then sleep. Performing happens outside the lock, so Start does not wait for
    // network work.
    void Run()
    {
        for (;;)
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping)
                    break;
                for (Transfer* transfer : added)
                    Begin(transfer);
                added.clear();
            }
            // The flag is cleared before the scan. A Cancel that arrives during the scan sets it
            // again and is handled on the next round, whereas clearing it afterwards could lose
            // that one.
            if (anyCancelled.exchange(false))
            {
                // Collected first because End erases from running, which would break the loop over
                // it.
                std::vector<Transfer*> cancelled;
                for (Transfer* transfer : running)
                    if (transfer->connection->m_Cancelled)
                        cancelled.push_back(transfer);
                for (Transfer* transfer : cancelled)
                    End(transfer);
            }
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
            {
                if (message->msg != CURLMSG_DONE)
                    continue;
                Transfer* transfer = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
                // The result is read before the call, since the message is no longer valid once
                // End removes the handle.
                Complete(transfer, message->data.result);
            }
            // Sleeps for up to a second, or until there is socket activity or a wakeup. A wakeup
            // sent just before this call is remembered and makes it return at once, so a new
            // transfer does not wait out the second.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // On shutdown, unfinished transfers are freed without a final event.
        while (!running.empty())
            End(running.back());
        std::lock_guard<std::mutex> lock(mutex);
        // These never reached Begin, so they have no handle or header list to free.
        for (Transfer* transfer : added)
            delete transfer;
        added.clear();
    }
};

void UrlConnection::Cancel()
{
    if (m_Ended)
        return;
    m_Ended = true;
    m_Delegate.reset();
    // Marked before anyCancelled is raised, so a worker that sees the flag also finds this
    // connection.
    m_Cancelled = true;
    m_Core->anyCancelled = true;
    curl_multi_wakeup(m_Core->multi);
}

UrlLoader::UrlLoader(MainQueue& queue) : m_Core(std::make_shared<UrlConnection::Core>(queue))
{
    InitializeCurlOnce();
    m_Core->multi = curl_multi_init();
}

UrlLoader::~UrlLoader()
{
    {
        std::lock_guard<std::mutex> lock(m_Core->mutex);
        m_Core->stopping = true;
    }
    curl_multi_wakeup(m_Core->multi);
    // No thread exists if nothing was ever started. The join must come before the cleanup below,
    // because Run still uses the multi handle while it removes its transfers.
    if (m_Core->worker.joinable())
        m_Core->worker.join();
    curl_multi_cleanup(m_Core->multi);
    // A connection may outlive the loader; its Cancel then passes null, which curl_multi_wakeup
    // rejects with an error code.
    m_Core->multi = nullptr;
}

std::shared_ptr<UrlConnection> UrlLoader::Start(const UrlRequest& request,
                                                std::shared_ptr<UrlConnectionDelegate> delegate)
{
    auto connection = std::make_shared<UrlConnection>();
    connection->m_Core = m_Core;
    connection->m_Delegate = std::move(delegate);
    auto* transfer = new Transfer;
    transfer->connection = connection;
    transfer->request = request;
    // Counted before the worker can see the transfer; otherwise a quick End could take the count
    // below zero and wrap it.
    ++m_Core->inFlight;
    {
        std::lock_guard<std::mutex> lock(m_Core->mutex);
        m_Core->added.push_back(transfer);
        // The first Start creates the thread and later ones reuse it. The new thread waits at the
        // mutex until this block ends. Its raw pointer to the core stays valid because the
        // destructor joins it before releasing the core.
        if (!m_Core->worker.joinable())
            m_Core->worker = std::thread([core = m_Core.get()] { core->Run(); });
    }
    curl_multi_wakeup(m_Core->multi);
    return connection;
}

bool UrlLoader::WaitForTransfers(std::chrono::milliseconds limit, const std::function<bool()>& otherWorkBusy)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The other work is asked about only once no transfer is in flight. With a limit of 0 this is
    // a plain test: true when idle, false when busy.
    while (m_Core->inFlight.load() != 0 || otherWorkBusy())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

namespace
{
size_t AppendBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}
}  // namespace

// Blocks until the transfer ends. A 404 still gives ok with status 404; a connection that breaks
// midway gives ok false, an error text and whatever part of the body had arrived.
UrlResponse UrlLoader::SendSynchronous(const UrlRequest& request)
{
    InitializeCurlOnce();
    UrlResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* easy = curl_easy_init();
    curl_slist* headers = MakeHeaderList(request);
    Configure(easy, request, headers, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &response.body);
    const CURLcode result = curl_easy_perform(easy);
    response.ok = result == CURLE_OK;
    response.status = ResponseStatus(easy);
    if (!response.ok)
        response.error = ErrorText(result, errorBuffer);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    return response;
}

// Splits at the first colon, so "Host: a:80" gives "Host" and "a:80". A line "X: a" followed by "
// b" becomes the single value "a b". The blank line that closes the headers has no colon and is
// dropped.
void HttpResponseHead::AddLine(const char* data, size_t size)
{
    const std::string line(data, size);
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        statusSeen = true;
        headers.clear();
        return;
    }
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t'))
    {
        if (!headers.empty())
            headers.back().second += " " + Trim(line);
        return;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return;
    headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
}

bool IsSendableHeader(const std::string& name, const std::string& value)
{
    if (name.empty())
        return false;
    // Unsigned, so that bytes above 127 compare as large values and are refused rather than
    // turning negative.
    for (unsigned char c : name)
        if (c <= ' ' || c >= 127 || c == ':')
            return false;
    // The length 3 keeps the NUL in the search set. A CR or LF inside a value would end the field
    // early and let the rest pass as another header.
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// Listed codes return their own phrase; others fall to the ranges below, so 418 gives "Client
// Error" and 600 gives "Unknown". The strings are static and must not be freed.
const char* HttpStatusPhrase(int status)
{
    switch (status)
    {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Content";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 511: return "Network Authentication Required";
    default: break;
    }
    if (status >= 100 && status < 200)
        return "Informational";
    if (status >= 200 && status < 300)
        return "Success";
    if (status >= 300 && status < 400)
        return "Redirection";
    if (status >= 400 && status < 500)
        return "Client Error";
    if (status >= 500 && status < 600)
        return "Server Error";
    return "Unknown";
}
