// A 256 MB loopback download through the engine's web request (the worker thread, the main
// queue's events, the growing buffer) beside plain libcurl writing into one buffer on the calling
// thread, from the same loopback server in the same run.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

#include "Classes/iPhoneWWW.h"
#include "Kits/Host/MainQueue.h"
#include "Kits/Host/UrlConnection.h"
#include "Testing/LoopbackHttpServer.h"

namespace
{
const uint64_t kBytes = 256ull << 20;

LoopbackHttpServer& Server()
{
    static LoopbackHttpServer s_Server;
    return s_Server;
}

std::string Path(bool announced)
{
    return "/bytes/" + std::to_string(kBytes) + (announced ? "" : "?length=0");
}

size_t Append(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void PlainCurl(benchmark::State& state)
{
    const std::string url = Server().Url(Path(state.range(0) != 0));
    for (auto _ : state)
    {
        std::string body;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(easy) != CURLE_OK || body.size() != kBytes)
            state.SkipWithError("the plain download failed");
        curl_easy_cleanup(easy);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void ThroughWWW(benchmark::State& state)
{
    const std::string url = Server().Url(Path(state.range(0) != 0));
    MainQueue queue;
    UrlLoader loader(queue);
    for (auto _ : state)
    {
        WWW* www = new iPhoneWWW(loader, url.c_str(), nullptr, -1, WWWHeaders(), false, 0, 0, iPhoneWWW::Timeouts());
        while (!www->IsDone())
            queue.RunPending();
        if (www->GetError() || www->GetSize() != kBytes)
            state.SkipWithError("the download failed");
        benchmark::DoNotOptimize(www->GetData());
        www->Release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
}  // namespace

// The argument says whether the server announces the length.
BENCHMARK(PlainCurl)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ThroughWWW)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
