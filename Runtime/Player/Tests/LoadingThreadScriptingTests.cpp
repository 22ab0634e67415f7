#include <gtest/gtest.h>

#include <mono/jit/jit.h>
#include <mono/metadata/mono-config.h>

#include <atomic>

#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Player/LoadingThreadScripting.h"

namespace
{
class AttachProbe : public PreloadManagerOperation
{
public:
    void RunOnLoadingThread() override
    {
        s_AttachedWhileLoading = IsCurrentThreadAttachedToScripting();
        SetProgress(1.0f);
        SetDone();
    }
    bool NeedsMainThreadIntegration() override { return false; }

    static std::atomic<bool> s_AttachedWhileLoading;
};
std::atomic<bool> AttachProbe::s_AttachedWhileLoading{false};
}

TEST(LoadingThreadScriptingTest, TheLoadingThreadRunsAttachedToTheMainThreadsDomain)
{
    mono_config_parse(nullptr);
    ASSERT_NE(nullptr, mono_jit_init_version("Loading Thread Test Domain", "v4.0.30319"));
    ConnectLoadingThreadToScripting();

    PreloadManager manager;
    AttachProbe* probe = new AttachProbe();
    manager.AddToQueue(probe);
    probe->Release();
    manager.WaitForAllAsyncOperationsToComplete();
    manager.StopThread();

    EXPECT_TRUE(AttachProbe::s_AttachedWhileLoading.load());
    SetPreloadThreadScripting(PreloadThreadScripting());
}
