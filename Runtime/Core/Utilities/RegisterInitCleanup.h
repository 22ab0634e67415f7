#pragma once
// The table through which source modules set up and tear down their process-wide state: filled
// by static initialisers, run once by the runtime's start-up and unwound once at its shutdown.

typedef void (*InitCleanupFunction)();

class InitCleanupTable
{
public:
    static constexpr int kMaxEntries = 40;

    constexpr InitCleanupTable() = default;

    // False, with an error, when the table is full.
    bool Register(int order, InitCleanupFunction startUp, InitCleanupFunction shutDown);
    // Sorts by order key (registration order among equal keys) and calls every start-up function.
    void RunInit();
    // Calls every shutdown function in reverse table order.
    void RunCleanup();
    int GetCount() const { return m_Count; }

private:
    struct Entry
    {
        int order;
        InitCleanupFunction startUp;
        InitCleanupFunction shutDown;
    };

    Entry m_Entries[kMaxEntries] = {};
    int m_Count = 0;
};

// The process's table; safe to call from static initialisers of any source file.
bool RegisterInitCleanup(int order, InitCleanupFunction startUp, InitCleanupFunction shutDown);
void RunInitCallbacks();
void RunCleanupCallbacks();
