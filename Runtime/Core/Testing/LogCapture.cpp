/*
 * Live captures form a stack linked through m_Previous. The constructor puts its object on top and
 * installs one shared hook, which formats each console text into the topmost capture alone, and
 * the destructor gives the top back to the capture below. Nested captures must therefore end in
 * the reverse order of their creation.
 */
#include "Runtime/Core/Testing/LogCapture.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
LogCapture* s_Active = nullptr;
Mutex s_Lock;
}

LogCapture::LogCapture(bool passThrough) : m_PassThrough(passThrough)
{
    Mutex::AutoLock lock(s_Lock);
    m_Previous = s_Active;
    s_Active = this;
    SetConsolePrintHook(Hook);
}

LogCapture::~LogCapture()
{
    Mutex::AutoLock lock(s_Lock);
    s_Active = m_Previous;
    // The hook stays installed while an outer capture remains, since all captures share it.
    SetConsolePrintHook(m_Previous ? Hook : nullptr);
}

int LogCapture::Hook(int kind, const char* format, va_list args)
{
    Mutex::AutoLock lock(s_Lock);
    if (!s_Active)
        return 1;
    s_Active->m_Entries.push_back({kind, FormatStringV(format, args)});
    // 1 lets the console print the text too, 0 keeps it in the capture.
    return s_Active->m_PassThrough ? 1 : 0;
}

std::vector<std::string> LogCapture::Messages() const
{
    std::vector<std::string> messages;
    for (const Entry& entry : m_Entries)
    {
        size_t end = entry.text.rfind(" \n(");
        messages.push_back(end == std::string::npos ? entry.text : entry.text.substr(0, end));
        std::string& message = messages.back();
        // A report's text is the message, a line break and the (usually empty) stack.
        if (end != std::string::npos && !message.empty() && message.back() == '\n')
            message.pop_back();
    }
    return messages;
}

int LogCapture::Count(const std::string& text) const
{
    int count = 0;
    for (const Entry& entry : m_Entries)
        count += entry.text.find(text) != std::string::npos;
    return count;
}

std::string LogCapture::AllText() const
{
    std::string all;
    for (const Entry& entry : m_Entries)
        all += entry.text;
    return all;
}
