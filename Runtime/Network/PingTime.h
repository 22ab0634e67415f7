#pragma once
// One ping measurement, shared by the script's Ping object and the ping worker thread. Every
// member is read and written under the object's own mutex; the reference count too, and the
// release that brings it to 0 deletes the object.

#include <string>

#include "Runtime/Core/Threads/Mutex.h"

class PingTime
{
public:
    // Count 1 (the creator's), time -1, not done.
    explicit PingTime(const std::string& ip);
    PingTime(const PingTime&) = delete;
    PingTime& operator=(const PingTime&) = delete;

    int GetTime();
    bool GetIsDone();
    std::string GetIP();
    void Retain();
    void Release();

    // The worker's side.
    void Begin();
    void Finish(int time);

private:
    ~PingTime() = default;

    Mutex m_Mutex;
    int m_Time = -1;
    bool m_Done = false;
    std::string m_IP;
    int m_RefCount = 1;
};

// Measures one ICMP echo to the ping's address on the calling thread (the ping worker), with a 1
// second receive time-out, then releases the worker's reference. Whatever goes wrong, the ping
// ends done with time -1, and the reason is logged once.
void PingWorker(PingTime* ping);
