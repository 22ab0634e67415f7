#pragma once
// Makes writes past a size fail as on a full disk, for the life of the object: the process's file
// size limit is lowered and the signal such writes raise is ignored, so that they fail with
// EFBIG instead of ending the process. Both are put back when the object goes.

#include <sys/resource.h>

#include <csignal>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_Saved.rlim_cur = m_Saved.rlim_max = RLIM_INFINITY;
        getrlimit(RLIMIT_FSIZE, &m_Saved);
        m_PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = m_Saved;
        limited.rlim_cur = bytes;
        m_Applied = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_Saved);
        std::signal(SIGXFSZ, m_PreviousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool IsApplied() const { return m_Applied; }

private:
    struct rlimit m_Saved;
    void (*m_PreviousHandler)(int);
    bool m_Applied = false;
};
