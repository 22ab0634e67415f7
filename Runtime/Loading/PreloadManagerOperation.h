#pragma once
// An operation of the loading queue: read on the loading thread, then (when it needs it)
// integrated on the main thread, then handed back to whoever waits on it.

#include <atomic>

#include "Runtime/Loading/AsyncOperation.h"

class PreloadManagerOperation : public AsyncOperation
{
public:
    bool IsDone() override { return m_Done.load(std::memory_order_acquire); }
    float GetProgress() override { return m_Progress.load(std::memory_order_acquire); }
    int GetPriority() override { return m_Priority.load(std::memory_order_acquire); }
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_release); }

    virtual void RunOnLoadingThread() = 0;
    virtual void IntegrateOnMainThread() {}
    virtual bool NeedsMainThreadIntegration() { return true; }
    virtual bool MustCompleteNextFrame() { return false; }

protected:
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_release); }
    // Written after the final progress, so a reader that sees done also sees that progress.
    void SetDone() { m_Done.store(true, std::memory_order_seq_cst); }

private:
    std::atomic<int> m_Priority{0};
    std::atomic<bool> m_Done{false};
    std::atomic<float> m_Progress{0.0f};
};
