#pragma once
// Records what reaches the console while it lives, so that tests assert the messages they expect
// instead of muting them. Restores the previous console print hook when destroyed.

#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"

class LogCapture
{
public:
    struct Entry
    {
        int kind;
        std::string text;
    };

    // With passThrough the text also reaches standard output.
    explicit LogCapture(bool passThrough = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return m_Entries; }
    // The messages of reports, without the file-and-line block; plain console text as written.
    std::vector<std::string> Messages() const;
    // How many entries contain the text.
    int Count(const std::string& text) const;
    bool Contains(const std::string& text) const { return Count(text) > 0; }
    std::string AllText() const;
    void Clear() { m_Entries.clear(); }

private:
    static int Hook(int kind, const char* format, va_list args);

    std::vector<Entry> m_Entries;
    bool m_PassThrough;
    LogCapture* m_Previous;
};
