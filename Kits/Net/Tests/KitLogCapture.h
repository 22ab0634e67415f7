#pragma once
// Records the kit's error messages for the length of a test, in the order they were reported;
// the kit's threads report too, so the record is locked.

#include <mutex>
#include <string>
#include <vector>

#include "Kits/Net/FloodLog.h"
#include "Kits/Net/NetKit.h"

class KitLogCapture
{
public:
    KitLogCapture()
    {
        // What earlier senders were counted for goes out before the record starts.
        NetKit::HostileLog().Flush(true);
        {
            std::lock_guard<std::mutex> lock(Mutex());
            Store().clear();
        }
        NetKit::SetLogHandler(&Record);
    }
    ~KitLogCapture() { NetKit::SetLogHandler(nullptr); }

    std::vector<std::string> Messages() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Store();
    }
    bool Contains(const std::string& part) const
    {
        for (const std::string& message : Messages())
            if (message.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex s_Mutex;
        return s_Mutex;
    }
    static std::vector<std::string>& Store()
    {
        static std::vector<std::string> s_Messages;
        return s_Messages;
    }
    static void Record(const char* message, const char*, int)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Store().push_back(message);
    }
};
