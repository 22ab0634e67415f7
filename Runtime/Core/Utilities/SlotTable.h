#pragma once
// The modules that fill the engine's upward slots, and the declaration of a table's members from
// its slot list. A table declares its members through one list, ORVUN_<TABLE>_SLOTS(SLOT), each
// entry SLOT(module, type, name): the same list makes the members (ORVUN_DECLARE_SLOT) and the
// table's rows for the inventory (ORVUN_LIST_SLOTS, SlotInventory.h), so a slot cannot exist
// without its row. A module that is not built yet leaves its slots empty on purpose; every other
// empty slot is a connection missing from its module's Connect function.

// name, whether this build has it, what the README calls it when it is not built. A module folder
// may exist before all of its part does: Network holds the network classes, Networking stands for
// the network layer that fills their slots; IMGUI is the GUI's event dispatcher, GUI the rest of it
// (both in Runtime/IMGUI).
#define ORVUN_SLOT_MODULES(MODULE)                                   \
    MODULE(Player, true, "")                                         \
    MODULE(Mono, true, "")                                           \
    MODULE(Graphics, true, "")                                       \
    MODULE(Shaders, true, "")                                        \
    MODULE(Meshes, true, "")                                         \
    MODULE(Rendering, true, "")                                      \
    MODULE(Text, true, "")                                           \
    MODULE(IMGUI, true, "")                                          \
    MODULE(Audio, true, "")                                          \
    MODULE(Animation, true, "")                                      \
    MODULE(Network, true, "")                                        \
    MODULE(Terrain, true, "")                                        \
    MODULE(Platform, true, "")                                       \
    MODULE(Shell, true, "")                                          \
    MODULE(GUI, true, "")                                            \
    MODULE(Particles, true, "")                                      \
    MODULE(Physics, true, "")                                        \
    MODULE(Physics2D, true, "")                                      \
    MODULE(Navigation, true, "")                                     \
    MODULE(Skinning, true, "")                                       \
    MODULE(Networking, true, "")                                     \
    MODULE(WebRequests, true, "")                                    \
    MODULE(WebArchives, true, "")                                    \
    MODULE(Skybox, true, "")                                         \
    MODULE(ProceduralMaterials, true, "")                            \
    MODULE(UnusedAssets, true, "")                                   \
    MODULE(HardwareStats, true, "")                                  \
    MODULE(GameCenter, true, "")

enum class SlotModule
{
#define ORVUN_SLOT_MODULE_ENUM(name, built, readmeName) name,
    ORVUN_SLOT_MODULES(ORVUN_SLOT_MODULE_ENUM)
#undef ORVUN_SLOT_MODULE_ENUM
};

struct SlotModuleInfo
{
    const char* name;
    bool built;
    const char* readmeName;
};
const SlotModuleInfo& GetSlotModuleInfo(SlotModule module);

// Lets a table member's type be any declarator, function pointers included.
template <class T>
using SlotType = T;
#define ORVUN_DECLARE_SLOT(module, type, name) SlotType<type> name = nullptr;
