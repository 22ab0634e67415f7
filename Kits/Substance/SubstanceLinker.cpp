/*
 * Joins parsed packages into one set of graphs and writes the chosen part as linked data. Packages
 * are pushed first, because composed outputs, constants and selections all refer to identifiers
 * that a push has registered. Inputs, plain outputs and composed outputs share one identifier
 * space per handle, and a clash is settled by renumbering the newcomer. Linking reads the
 * accumulated state without changing it, so more can be pushed or selected and linked again
 * afterwards.
 */
#include <algorithm>
#include <new>
#include <set>

#include "Kits/Substance/SubstanceGraph.h"
#include "Kits/Substance/SubstanceKit.h"

namespace Substance
{
struct LinkerContext
{
    CollisionCallback collision = nullptr;
};

struct LinkerHandle
{
    // Borrowed: releasing the handle leaves the context alive, and pushes read the collision
    // callback through it, so the context has to outlive the handle's pushes.
    LinkerContext* context = nullptr;
    std::vector<Graph> graphs;
    std::vector<ComposedOutput> composed;
    // Holds the identifiers of inputs, plain outputs and composed outputs together; whatever adds
    // one of these must also insert its identifier here, or NewIdentifier could hand it out twice.
    std::set<uint32_t> identifiers;
    // May hold plain and composed output identifiers, but no inputs; LinkerHandleSelectOutputs
    // enforces that.
    std::set<uint32_t> selected;
    std::vector<uint8_t> linked;

    // The set is ordered, so its last element is the largest identifier: with 1-5 and 10-13 in use
    // the result is 14, and the gap 6-9 stays unused. The caller must insert the result before
    // asking for another.
    uint32_t NewIdentifier() const { return identifiers.empty() ? 1 : *identifiers.rbegin() + 1; }
    // Searches the graphs alone, so a composed output's identifier gives false and composed
    // outputs cannot be stacked on each other.
    bool IsPlainOutput(uint32_t identifier) const
    {
        for (const Graph& graph : graphs)
            for (const GraphOutput& output : graph.outputs)
                if (output.identifier == identifier)
                    return true;
        return false;
    }
};

int LinkerContextInit(LinkerContext** context, uint32_t version, uint32_t)
{
    if (!context)
        return kErrorArgument;
    *context = nullptr;
    if (version != kLinkerVersion)
        return kErrorVersion;
    *context = new (std::nothrow) LinkerContext;
    return *context ? kOK : kErrorMemory;
}

int LinkerContextSetCallback(LinkerContext* context, uint32_t slot, void* function)
{
    if (!context || slot != kLinkerCallbackCollision)
        return kErrorArgument;
    // A null function switches the notification off, since the push tests the pointer before
    // calling it.
    context->collision = reinterpret_cast<CollisionCallback>(function);
    return kOK;
}

int LinkerContextRelease(LinkerContext* context)
{
    if (!context)
        return kErrorArgument;
    delete context;
    return kOK;
}

int LinkerHandleInit(LinkerHandle** handle, LinkerContext* context)
{
    if (!handle || !context)
        return kErrorArgument;
    *handle = new (std::nothrow) LinkerHandle;
    if (!*handle)
        return kErrorMemory;
    (*handle)->context = context;
    return kOK;
}

int LinkerHandleRelease(LinkerHandle* handle)
{
    if (!handle)
        return kErrorArgument;
    delete handle;
    return kOK;
}

int LinkerHandlePushAssemblyMemory(LinkerHandle* handle, const void* bytes, size_t length)
{
    if (!handle || (!bytes && length))
        return kErrorArgument;
    // Parsing goes into a local list, so a malformed package or one graph too many leaves the
    // handle as it was.
    std::vector<Graph> graphs;
    std::string error;
    if (!ReadPackage(static_cast<const char*>(bytes), length, graphs, error))
        return kErrorData;
    // The limit covers all pushes together: 60 graphs held and 5 new ones make 65, above 64, and
    // the whole package is refused.
    if (handle->graphs.size() + graphs.size() > kMaxGraphs)
        return kErrorData;
    // A second push of the same package gets fresh identifiers; the owner learns each through the
    // collision callback.
    for (Graph& graph : graphs)
    {
        for (GraphInput& input : graph.inputs)
        {
            if (handle->identifiers.count(input.identifier))
            {
                uint32_t previous = input.identifier;
                // Renumbering leaves the graph intact because operands refer to inputs by name. A
                // fresh number can equal one declared later in the same package: with 1-13 taken,
                // input 1 becomes 14, and a following output 14 then collides and becomes 15.
                input.identifier = handle->NewIdentifier();
                if (handle->context->collision)
                    handle->context->collision(kCollisionInput, previous, input.identifier);
            }
            handle->identifiers.insert(input.identifier);
        }
        for (GraphOutput& output : graph.outputs)
        {
            if (handle->identifiers.count(output.identifier))
            {
                uint32_t previous = output.identifier;
                output.identifier = handle->NewIdentifier();
                if (handle->context->collision)
                    handle->context->collision(kCollisionOutput, previous, output.identifier);
            }
            handle->identifiers.insert(output.identifier);
        }
        handle->graphs.push_back(std::move(graph));
    }
    return kOK;
}

int LinkerHandleCreateComposedOutput(LinkerHandle* handle, uint32_t* identifier, uint32_t format, uint32_t,
                                     uint32_t, const ComposedChannels* channels)
{
    if (!handle || !identifier || !channels)
        return kErrorArgument;
    if (format != kOutputRGBA8)
        return kErrorArgument;
    // All four channels need a valid source, even when several read the same output.
    for (const ChannelSource& source : channels->channels)
        if (source.channel > 3 || !handle->IsPlainOutput(source.outputIdentifier))
            return kErrorArgument;
    ComposedOutput out;
    out.identifier = handle->NewIdentifier();
    out.format = format;
    out.channels = *channels;
    handle->identifiers.insert(out.identifier);
    handle->composed.push_back(out);
    *identifier = out.identifier;
    return kOK;
}

int LinkerHandleSetConstantInput(LinkerHandle* handle, uint32_t inputIdentifier, const int32_t values[4])
{
    if (!handle || !values)
        return kErrorArgument;
    for (Graph& graph : handle->graphs)
    {
        for (GraphInput& input : graph.inputs)
        {
            // Image inputs hold no numeric values to fix, so their identifier ends in the argument
            // error below, like an unknown one.
            if (input.identifier != inputIdentifier || input.type == kInputImage)
                continue;
            // Identifiers are unique within the handle, so the first match is the one meant. All
            // four values are stored as floats, whatever the component count.
            input.constant = true;
            for (int i = 0; i < 4; ++i)
                input.values[i] = float(values[i]);
            return kOK;
        }
    }
    return kErrorArgument;
}

int LinkerHandleSelectOutputs(LinkerHandle* handle, uint32_t mode, uint32_t identifier)
{
    if (!handle)
        return kErrorArgument;
    // Clearing requires identifier 0; a clear that names an output is refused as an argument
    // error.
    if (mode == kSelectClear && identifier == 0)
    {
        handle->selected.clear();
        return kOK;
    }
    if (mode != kSelectSelect || !handle->identifiers.count(identifier))
        return kErrorArgument;
    // The identifier set does not tell kinds apart, so inputs are searched for and refused here;
    // what remains is a plain or composed output.
    bool isInput = false;
    for (const Graph& graph : handle->graphs)
        for (const GraphInput& input : graph.inputs)
            isInput = isInput || input.identifier == identifier;
    if (isInput)
        return kErrorArgument;
    handle->selected.insert(identifier);
    return kOK;
}

// Linked data keeps the selected outputs, every composed output built only from selected outputs
// (or selected itself), and the graphs those read.
int LinkerHandleLink(LinkerHandle* handle, const uint8_t** data, size_t* length)
{
    if (!handle || !data || !length)
        return kErrorArgument;
    if (handle->selected.empty())
        return kErrorState;
    std::vector<ComposedOutput> composed;
    // Starts from the selection and grows by the sources of kept composed outputs, so a source
    // that was not selected itself is still written when a selected composed output reads it.
    std::set<uint32_t> used = handle->selected;
    for (const ComposedOutput& out : handle->composed)
    {
        bool keep = handle->selected.count(out.identifier) != 0;
        if (!keep)
        {
            keep = true;
            for (const ChannelSource& source : out.channels.channels)
                keep = keep && handle->selected.count(source.outputIdentifier) != 0;
        }
        if (!keep)
            continue;
        composed.push_back(out);
        for (const ChannelSource& source : out.channels.channels)
            used.insert(source.outputIdentifier);
    }
    std::vector<Graph> graphs;
    for (const Graph& graph : handle->graphs)
    {
        // One used output keeps the graph with all its inputs; the outputs not in use are then
        // erased from the copy, not from the handle's own graph.
        bool needed = std::any_of(graph.outputs.begin(), graph.outputs.end(),
                                  [&](const GraphOutput& output) { return used.count(output.identifier) != 0; });
        if (!needed)
            continue;
        graphs.push_back(graph);
        std::vector<GraphOutput>& outputs = graphs.back().outputs;
        outputs.erase(std::remove_if(outputs.begin(), outputs.end(),
                                     [&](const GraphOutput& output) { return used.count(output.identifier) == 0; }),
                      outputs.end());
    }
    // The handle owns the bytes and the caller receives a pointer into them, which is why the
    // result is stored in a member.
    handle->linked = WriteLinkedData(graphs, composed);
    *data = handle->linked.data();
    *length = handle->linked.size();
    return kOK;
}
}
