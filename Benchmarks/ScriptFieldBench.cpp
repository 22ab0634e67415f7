// Reading the stored form of 10,000 script components, whose fields are found by reflection on
// every pass, beside 10,000 native components of a class with the same stored fields and the same
// bytes.
//
// Ratio to read: BM_ReadScriptComponents / BM_ReadNativeComponents (both per 10,000 components).

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
// Times ReadObjectFromMemory over two sets of live objects, one of script components and one of
// NativeMover. Each set is built once, on first use, and carries a single stored image written
// from its first object; every object of the set is then read from that image. NativeMover has to
// be registered before its set is built, because the objects are created by class ID.
constexpr int kComponentCount = 10000;

// The script component's stored form with the script's twenty fields as native members.
class NativeMover : public Behaviour
{
public:
    typedef Behaviour Super;
    // A class ID the engine leaves free.
    static constexpr int kClassID = 233;

    explicit NativeMover(MemoryLabel label) : Behaviour(label) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(NativeMover)

    static void RegisterClass() { RegisterObjectClass<NativeMover, Behaviour>(GetTypeString()); }

    // The script reference and the name come ahead of the twenty fields, in the order Transfer
    // visits them.
    PPtr<MonoScript> m_Script;
    std::string m_Name;
    // Twenty fields in four groups: 8 ints, 6 floats, 4 vectors and 2 quaternions, or 32 + 24 + 48
    // + 32 = 136 bytes of values.
    SInt32 a[8] = {};
    float f[6] = {};
    Vector3f v[4];
    Quaternionf q[2];
};

// One template serves both writing and reading, so the order of the calls is the byte layout.
// Moving, adding or dropping a call changes the stored form and must be matched in the script
// class.
template <class TransferFunction>
void NativeMover::Transfer(TransferFunction& transfer)
{
    static const char* const kIntNames[8] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7"};
    static const char* const kFloatNames[6] = {"f0", "f1", "f2", "f3", "f4", "f5"};
    static const char* const kVectorNames[4] = {"v0", "v1", "v2", "v3"};
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script");
    transfer.Transfer(m_Name, "m_Name");
    // The name has a variable length, so padding follows it to bring the ints back to an aligned
    // offset.
    transfer.Align();
    // Elements are passed one at a time under their own names, so no array length is stored and
    // the layout is that of separate fields.
    for (int i = 0; i < 8; ++i)
        transfer.Transfer(a[i], kIntNames[i]);
    for (int i = 0; i < 6; ++i)
        transfer.Transfer(f[i], kFloatNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(v[i], kVectorNames[i]);
    transfer.Transfer(q[0], "q0");
    transfer.Transfer(q[1], "q1");
}

IMPLEMENT_OBJECT_SERIALIZE(NativeMover)

void AnnounceBenchClasses()
{
    // Hands over RegisterClass as a callback instead of running it here.
    ClassRegistry::RegisterClassCallbacks(NativeMover::kClassID, &NativeMover::RegisterClass, nullptr, nullptr,
                                          nullptr);
}

struct Components
{
    // Plain pointers; nothing in this benchmark deletes the objects, and they are read again on
    // every pass.
    std::vector<Object*> objects;
    dynamic_array<UInt8> bytes{kMemSerialization};
};

Components& ScriptComponents()
{
    // The lambda runs only on the first call, so later calls return the same 10,000 objects and
    // image.
    static Components s_Components = [] {
        Components made;
        MonoClass* klass = ScriptingHost::Manager().FindClass("ScriptFieldBench", "Mover");
        MonoScript* script = ScriptingHost::Manager().CreateMonoScriptForClass(klass);
        for (int i = 0; i < kComponentCount; ++i)
        {
            MonoBehaviour* component = CheckedObjectCast<MonoBehaviour>(
                CreateObjectFromClassId(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            // The script is set before anything is written, since it decides which fields the
            // component stores.
            component->SetScript(PPtr<MonoScript>(script));
            made.objects.push_back(component);
        }
        // The components are all made alike, so the image of the first one serves for the whole
        // set.
        WriteObjectToMemory(*made.objects[0], made.bytes, kNoTransferOptions);
        return made;
    }();
    return s_Components;
}

Components& NativeComponents()
{
    static Components s_Components = [] {
        Components made;
        for (int i = 0; i < kComponentCount; ++i)
            made.objects.push_back(CreateObjectFromClassId(NativeMover::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        WriteObjectToMemory(*made.objects[0], made.bytes, kNoTransferOptions);
        return made;
    }();
    return s_Components;
}

// Both forms must be the same bytes for the ratio to mean anything.
void CheckSameByteCounts()
{
    // Compares sizes, not contents. Asking for both sets also builds them, if that has not
    // happened yet.
    if (ScriptComponents().bytes.size() != NativeComponents().bytes.size())
        ErrorString("The script and native components store different byte counts");
}

// One iteration is a full pass over the 10,000 objects. The set arrives as an argument, so
// building it falls before the timed loop.
void ReadAll(benchmark::State& state, Components& components)
{
    for (auto _ : state)
        for (Object* object : components.objects)
            ReadObjectFromMemory(*object, components.bytes, kNoTransferOptions);
    state.SetItemsProcessed(state.iterations() * kComponentCount);
    // The size of one component's image, not of a whole pass.
    state.counters["bytes"] = static_cast<double>(components.bytes.size());
}

void BM_ReadNativeComponents(benchmark::State& state)
{
    ReadAll(state, NativeComponents());
}
BENCHMARK(BM_ReadNativeComponents)->Unit(benchmark::kMillisecond);

void BM_ReadScriptComponents(benchmark::State& state)
{
    ReadAll(state, ScriptComponents());
}
BENCHMARK(BM_ReadScriptComponents)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    // The host gets both functions as callbacks, because the size check needs a running script
    // manager to find the class and create its components.
    return RunBenchmarksInScriptingHost(argc, argv, "ScriptFieldBenchScripts.dll", &AnnounceBenchClasses,
                                        &CheckSameByteCounts);
}
