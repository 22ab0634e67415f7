#pragma once
// The Game Center answers waiting for the main thread. The service's completion handlers run on
// its worker, where no script may be called and no texture made: they queue what they have, and
// the player loop's end of frame (DispatchGameCenterResult) takes it. Two kinds of entry, kept in
// one order: data calls (the lists and images a request brings, made into managed records on the
// main thread) and results (a named static method of the managed platform with one integer, or
// none). Each frame runs the data calls ahead of the first result, then that result.
//
// Any thread may queue; only the main thread takes.

#include <deque>
#include <functional>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"

class GameCenterResultQueue
{
public:
    // The result's method is called without an argument.
    static constexpr int kNoArgument = -1000;

    using DataCall = std::function<void()>;

    struct Result
    {
        // A static text.
        const char* methodName = nullptr;
        int argument = kNoArgument;
    };

    void QueueResult(const char* methodName, int argument = kNoArgument);
    void QueueDataCall(DataCall call);

    // Takes the data calls ahead of the first result, and that result: true when there was one.
    // The caller runs them after the lock is released, so that they may queue more.
    bool TakeNext(std::vector<DataCall>& calls, Result& result);
    bool IsEmpty() const;
    void Clear();

private:
    struct Entry
    {
        Result result;
        // Empty for a result.
        DataCall call;
    };

    mutable Mutex m_Mutex;
    std::deque<Entry> m_Entries;
};
