#pragma once
// A fresh folder for one test (or one test binary) under the temporary folder ($TMPDIR, /tmp when
// unset), removed with everything in it when the object goes, so a test leaves nothing behind
// whether it passes or fails. Every test, fixture and tool of the project makes its temporary
// folders through this class; it stands below every module and uses only the C++ library.
//
// Only the process that made a folder removes it: a forked death-test child that ends normally
// leaves its parent's folder alone. A child that re-runs the binary makes folders of its own;
// one that ends with _Exit calls Remove first, since no destructor runs then.

#include <string>

class TempFolder
{
public:
    // The folder's name starts with "orvun-<purpose>-". A folder that cannot be made ends the
    // process with the reason on standard error: no test could run without it.
    explicit TempFolder(const std::string& purpose);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& relative) const { return m_Path + "/" + relative; }

    // Writes a file below the folder, making its parent folders; false when it could not be written.
    bool Write(const std::string& relative, const std::string& bytes) const;
    bool MakeFolder(const std::string& relative) const;
    // Removes the folder and everything in it now, read-only parts included; true when it is gone.
    bool Remove();

    static bool IsFolder(const std::string& path);
    // $TMPDIR, or /tmp when it is unset or empty.
    static std::string SystemTemporaryFolder();

private:
    std::string m_Path;
    int m_Owner;
};
