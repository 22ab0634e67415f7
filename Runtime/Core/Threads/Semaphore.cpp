/*
 * Wraps an unnamed POSIX semaphore, private to the process and starting at 0, and logs failures
 * instead of passing them to the caller.
 */
#include "Runtime/Core/Threads/Semaphore.h"

#include <cerrno>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// Reads errno, so call it directly after the failed operation, before another call can overwrite
// it.
void ReportSemaphoreFailure(const char* operation)
{
    ErrorString(FormatString("Failed to %s a semaphore (errno:%d)\n", operation, errno));
}
}

Semaphore::Semaphore()
{
    if (sem_init(&m_Semaphore, 0, 0) != 0)
        ReportSemaphoreFailure("open");
}

Semaphore::~Semaphore()
{
    if (sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close");
}

void Semaphore::WaitForSignal()
{
    // A signal handler interrupting the wait is not a failure: keep waiting.
    while (sem_wait(&m_Semaphore) != 0)
    {
        if (errno != EINTR)
        {
            ReportSemaphoreFailure("wait on");
            // Returns without having consumed a signal.
            return;
        }
    }
}

void Semaphore::Signal()
{
    if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to");
}

void Semaphore::Reset()
{
    // Ends when sem_trywait fails with anything but an interruption, normally EAGAIN at a count of
    // 0. errno is read only after a failure.
    while (sem_trywait(&m_Semaphore) == 0 || errno == EINTR)
    {
    }
}
