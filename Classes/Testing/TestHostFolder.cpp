/*
 * Lays out a temporary folder as a bundle and a device description, starts a host on it, and steps
 * that host's work by hand. The writer and the starter share only the relative names under the
 * folder, so the folder is written first and a renamed path changes in both.
 */
#include "Classes/Testing/TestHostFolder.h"

#include <chrono>
#include <thread>

#include "Classes/ScriptMessageQueue.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/HostOptions.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Testing/TempFolder.h"

void WriteTestHostFolder(const TempFolder& folder, const std::string& bundleIdentifier, int screenWidth,
                         int screenHeight)
{
    // The identifier goes into the JSON unescaped, so it must hold no quotes or backslashes.
    folder.Write("Game.app/Info.json", "{\"CFBundleIdentifier\":\"" + bundleIdentifier + "\"}");
    folder.MakeFolder("Game.app/Data");
    folder.Write("device.json", "{\"screenWidth\":" + std::to_string(screenWidth) +
                                    ",\"screenHeight\":" + std::to_string(screenHeight) + "}");
}

void StartTestHost(Host& host, const std::string& folder)
{
    HostOptions options;
    options.bundlePath = folder + "/Game.app";
    options.home = folder + "/home";
    options.devicePath = folder + "/device.json";
    std::string error;
    // A failed start is only logged: the caller gets no result and carries on.
    if (!host.Start(options, error))
        ErrorString("The test host could not start: " + error);
}

void RunTestHostTurn(Host& host)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Runs before the dispatch below, so script messages queued by this work go out in the same
    // turn.
    host.GetMainQueue().RunPending();
    DispatchScriptMessages();
    GetPlayerLoopServices().updateWebArchiveStreams();
    GetPreloadManager().UpdatePreloadingPerFrame();
}
