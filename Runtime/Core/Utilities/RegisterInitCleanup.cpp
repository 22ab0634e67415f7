/*
 * Collects start-up and shutdown function pairs in a fixed table and runs them by order key.
 * Registration only appends; RunInit sorts the table, and RunCleanup walks that sorted table
 * backwards, so it relies on RunInit having run first.
 */
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"

#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// Its constructor is constexpr, so the table is constant-initialised: registrations from other
// files' static initialisers find it ready whatever their order.
InitCleanupTable s_Table;
}

bool InitCleanupTable::Register(int order, InitCleanupFunction startUp, InitCleanupFunction shutDown)
{
    if (m_Count == kMaxEntries)
    {
        ErrorString(FormatString("RegisterInitCleanup: the start-up table is full (%d entries)", kMaxEntries));
        return false;
    }
    m_Entries[m_Count++] = {order, startUp, shutDown};
    return true;
}

void InitCleanupTable::RunInit()
{
    // With A at order 2, B at 1 and C at 2 registered in turn, start-up runs B, A, C and cleanup
    // runs C, A, B.
    std::stable_sort(m_Entries, m_Entries + m_Count, [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // Either function of a pair may be null and is then skipped.
    for (int i = 0; i < m_Count; ++i)
        if (m_Entries[i].startUp)
            m_Entries[i].startUp();
}

void InitCleanupTable::RunCleanup()
{
    for (int i = m_Count - 1; i >= 0; --i)
        if (m_Entries[i].shutDown)
            m_Entries[i].shutDown();
}

bool RegisterInitCleanup(int order, InitCleanupFunction startUp, InitCleanupFunction shutDown)
{
    return s_Table.Register(order, startUp, shutDown);
}

void RunInitCallbacks()
{
    s_Table.RunInit();
}

void RunCleanupCallbacks()
{
    s_Table.RunCleanup();
}
