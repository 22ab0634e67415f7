#pragma once
// The internal calls behind the managed Application class (levels, quitting, player settings,
// versions, frame rate, the script log callback, the loading priority, the user's authorizations)
// and Debug.isDebugBuild.

#include <string>

// What the bindings ask of the application shell, which fills the entries at start-up. An empty
// entry is reported when a script asks for it.
struct ApplicationServices
{
    // The device language's number, 40 for any other language.
    int (*systemLanguage)() = nullptr;
    // 0 none, 1 carrier data, 2 local network.
    int (*internetReachability)() = nullptr;
    void (*openURL)(const std::string& url) = nullptr;
    // Records the screenshot taken at the end of the frame; a later request replaces it.
    void (*requestScreenshot)(const std::string& path, int sizeFactor) = nullptr;
};

ApplicationServices& GetApplicationServices();

// Hands them to the script runtime; called before it starts.
void RegisterApplicationBindings();
