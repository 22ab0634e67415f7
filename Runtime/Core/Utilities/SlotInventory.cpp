/*
 * Gathers the rows of the registered slot tables and reports the empty slots of built modules.
 * Tables add a lister function during static initialisation; each query calls the listers afresh,
 * so the result shows the slots at that moment.
 */
#include "Runtime/Core/Utilities/SlotInventory.h"

#include "Runtime/Core/Logging/Log.h"

namespace
{
// Expanded from the same list as the SlotModule enum, so a module's enum value is its index here.
const SlotModuleInfo kModules[] = {
#define ORVUN_SLOT_MODULE_INFO(name, built, readmeName) {#name, built, readmeName},
    ORVUN_SLOT_MODULES(ORVUN_SLOT_MODULE_INFO)
#undef ORVUN_SLOT_MODULE_INFO
};

// Filled from static initialisers of the tables' files, so it must exist before the first.
std::vector<SlotTableLister>& Listers()
{
    // A function-local static is constructed on first call, whichever file registers first.
    static std::vector<SlotTableLister> s_Listers;
    return s_Listers;
}
}  // namespace

const SlotModuleInfo& GetSlotModuleInfo(SlotModule module)
{
    return kModules[int(module)];
}

bool RegisterSlotTable(SlotTableLister lister)
{
    Listers().push_back(lister);
    // The result lets a namespace-scope constant's initialiser make the call, as ORVUN_LIST_SLOTS
    // does.
    return true;
}

std::vector<SlotRow> ListSlots()
{
    std::vector<SlotRow> rows;
    for (SlotTableLister lister : Listers())
        lister(rows);
    return rows;
}

std::vector<SlotRow> ListEmptySlots()
{
    std::vector<SlotRow> empty;
    for (const SlotRow& row : ListSlots())
        if (!row.filled && GetSlotModuleInfo(row.module).built)
            empty.push_back(row);
    return empty;
}

int ReportEmptySlots()
{
    const std::vector<SlotRow> empty = ListEmptySlots();
    for (const SlotRow& row : empty)
    {
        const std::string message = std::string("slot empty: ") + row.table + "::" + row.slot + " (module " +
                                    GetSlotModuleInfo(row.module).name +
                                    "): the module's Connect function does not fill it, so the engine runs without it";
        ErrorString(message);
    }
    return int(empty.size());
}
