#pragma once
// The inventory of every slot of the tables that include ORVUN_LIST_SLOTS in their own file, and
// the check at the end of start-up that names the empty ones of the modules this build has.

#include <vector>

#include "Runtime/Core/Utilities/SlotTable.h"

struct SlotRow
{
    const char* table;
    const char* slot;
    SlotModule module;
    bool filled;
};

// A table's rows as they stand now; a table without an instance yet adds none.
typedef void (*SlotTableLister)(std::vector<SlotRow>& rows);
bool RegisterSlotTable(SlotTableLister lister);

// Inside the file owning the table: instance is an expression giving a pointer to it (null when
// there is none yet).
#define ORVUN_SLOT_ROW(module, type, name) \
    rows.push_back(SlotRow{s_SlotTableName, #name, SlotModule::module, table->name != nullptr});
#define ORVUN_LIST_SLOTS(Table, instance, LIST)                                   \
    namespace                                                                     \
    {                                                                             \
    void List##Table##Slots(std::vector<SlotRow>& rows)                           \
    {                                                                             \
        static const char* const s_SlotTableName = #Table;                        \
        const Table* table = (instance);                                          \
        if (!table)                                                               \
            return;                                                               \
        LIST(ORVUN_SLOT_ROW)                                                      \
    }                                                                             \
    const bool s_##Table##SlotsListed = RegisterSlotTable(&List##Table##Slots);   \
    }

// Every registered table's rows.
std::vector<SlotRow> ListSlots();
// The slots of built modules that are empty now.
std::vector<SlotRow> ListEmptySlots();
// Logs one error for each empty slot of a built module ("slot empty: ..."); the number logged.
int ReportEmptySlots();
