/*
 * Keeps one locked first-in, first-out list for both kinds of entry, told apart by whether the
 * call is set. TakeNext hands work out without running it.
 */
#include "Classes/GameCenterResultQueue.h"

#include <utility>

void GameCenterResultQueue::QueueResult(const char* methodName, int argument)
{
    Mutex::AutoLock lock(m_Mutex);
    Entry entry;
    entry.result.methodName = methodName;
    entry.result.argument = argument;
    m_Entries.push_back(std::move(entry));
}

void GameCenterResultQueue::QueueDataCall(DataCall call)
{
    Mutex::AutoLock lock(m_Mutex);
    Entry entry;
    // The function must not be empty, or TakeNext would take the entry for a result with a null
    // name.
    entry.call = std::move(call);
    m_Entries.push_back(std::move(entry));
}

bool GameCenterResultQueue::TakeNext(std::vector<DataCall>& calls, Result& result)
{
    Mutex::AutoLock lock(m_Mutex);
    // With calls A and B, result R and call C waiting, this takes A, B and R and leaves C.
    while (!m_Entries.empty())
    {
        Entry entry = std::move(m_Entries.front());
        m_Entries.pop_front();
        if (!entry.call)
        {
            result = entry.result;
            return true;
        }
        calls.push_back(std::move(entry.call));
    }
    return false;
}

bool GameCenterResultQueue::IsEmpty() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Entries.empty();
}

void GameCenterResultQueue::Clear()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Entries.clear();
}
