/*
 * Gives a test a private folder whose lifetime is that of the object, with helpers that take paths
 * relative to it.
 */
#pragma once
// A fresh folder under /tmp for one test, removed with everything in it afterwards.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder
{
public:
    TempFolder()
    {
        // A writable array, because mkdtemp replaces the X characters in place; on failure the
        // path stays empty and the destructor removes nothing.
        char pattern[] = "/tmp/orvun-host-XXXXXX";
        m_Path = mkdtemp(pattern) ? pattern : "";
    }
    ~TempFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, ignored);
    }
    // A copy would delete the folder while the other object still used it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& relative) const { return m_Path + "/" + relative; }

    // Writes a file below the folder, making its parent folders.
    void Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path path = m_Path + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(m_Path + "/" + relative); }

    // Takes a full path, not one relative to the folder.
    static bool IsFolder(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

private:
    std::string m_Path;
};
