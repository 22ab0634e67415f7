#pragma once
// The application's sandbox: a home folder with "Documents", "Library" and "Library/Caches".
// Each folder is made (with its parents) the first time it is asked for.

#include <string>

class Sandbox
{
public:
    // The home given by --home is kept as given (made absolute).
    explicit Sandbox(const std::string& home);

    // The default home of a bundle (its identifier already checked as a folder name):
    // "<data home>/<identifier>", where the data home is
    // $XDG_DATA_HOME when that is an absolute path, else $HOME/.local/share. False, with the
    // reason in `error`, when neither variable gives a folder.
    static bool GetDefaultHome(const std::string& bundleIdentifier, std::string& home, std::string& error);

    const std::string& GetHome() const { return m_Home; }

    // The folder's path, or the empty text with the reason in LastError() when it cannot be made.
    std::string GetDocumentsDirectory() { return Ensure("/Documents"); }
    std::string GetLibraryDirectory() { return Ensure("/Library"); }
    std::string GetCachesDirectory() { return Ensure("/Library/Caches"); }

    const std::string& LastError() const { return m_LastError; }

private:
    std::string Ensure(const char* relative);

    std::string m_Home;
    std::string m_LastError;
};
