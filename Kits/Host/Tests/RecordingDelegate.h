/*
 * Appends an entry for each launch, lifecycle or memory call in the order they come, so a test can
 * compare the whole sequence; a hook lets it act inside the launch call.
 */
#pragma once
// An application delegate that records the calls it gets, by name.

#include <functional>
#include <string>
#include <vector>

#include "Kits/Host/ApplicationDelegate.h"

class RecordingDelegate : public ApplicationDelegate
{
public:
    void DidFinishLaunching(Application&) override
    {
        // Recorded before the hook runs, so onLaunch already finds this entry in calls.
        calls.push_back("DidFinishLaunching");
        if (onLaunch)
            onLaunch();
    }
    void WillResignActive(Application&) override { calls.push_back("WillResignActive"); }
    void DidEnterBackground(Application&) override { calls.push_back("DidEnterBackground"); }
    void WillEnterForeground(Application&) override { calls.push_back("WillEnterForeground"); }
    void DidBecomeActive(Application&) override { calls.push_back("DidBecomeActive"); }
    void DidReceiveMemoryWarning(Application&) override { calls.push_back("DidReceiveMemoryWarning"); }
    void WillTerminate(Application&) override { calls.push_back("WillTerminate"); }

    std::vector<std::string> calls;
    // May stay empty: the launch call tests it first, since calling an empty std::function throws.
    std::function<void()> onLaunch;
};
