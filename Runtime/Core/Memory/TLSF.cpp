/*
 * Manages a caller-supplied memory range as a chain of physically adjacent blocks, with the free
 * ones also kept in doubly linked lists by size class. Two levels of bitmaps tell which lists are
 * filled, so TakeSuitableBlock finds one by bit scans instead of searching. Allocation takes a
 * block, splits off a large enough surplus and marks the block used; release marks it free, merges
 * it with free neighbours and lists the result. A block's list follows from its size, so a listed
 * block must be removed before its size changes.
 */
#include "Runtime/Core/Memory/TLSF.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Sizes are multiples of 8, which leaves the low bits of the size word free for these flags.
constexpr size_t kFreeBit = 1;
constexpr size_t kPreviousFreeBit = 2;
constexpr size_t kFlagBits = kFreeBit | kPreviousFreeBit;
constexpr int kSecondLevelLog2 = 5;
constexpr int kFirstLevelShift = kSecondLevelLog2 + 3;
constexpr size_t kSmallBlockSize = size_t(1) << kFirstLevelShift;
// A used block costs its size word only.
constexpr size_t kBlockOverhead = sizeof(size_t);

struct Block
{
    // Valid only while the previous block is free: it occupies that block's last data word.
    Block* previousPhysical;
    size_t size;
    // Present only while the block is free: they occupy its first data words.
    Block* nextFree;
    Block* previousFree;
};

struct Control
{
    // Ends every free list in both directions, so links can be written without null tests.
    Block nullBlock;
    uint32_t firstLevelBitmap;
    uint32_t secondLevelBitmaps[kTlsfFirstLevelCount];
    Block* heads[kTlsfFirstLevelCount][kTlsfSecondLevelCount];
};

static_assert(sizeof(Control) == kTlsfControlSize, "control structure layout");
static_assert(sizeof(Block) - sizeof(Block*) == kTlsfMinBlockSize, "minimum block holds a free block's links");
static_assert(kSmallBlockSize / kTlsfAlignment == kTlsfSecondLevelCount, "class 0 lists step by the alignment");

constexpr size_t kDataOffset = offsetof(Block, size) + sizeof(size_t);

size_t SizeOf(const Block* block) { return block->size & ~kFlagBits; }
bool IsFree(const Block* block) { return (block->size & kFreeBit) != 0; }
bool IsPreviousFree(const Block* block) { return (block->size & kPreviousFreeBit) != 0; }
void SetSize(Block* block, size_t size) { block->size = size | (block->size & kFlagBits); }
char* DataOf(Block* block) { return reinterpret_cast<char*>(block) + kDataOffset; }
Block* BlockOf(void* data) { return reinterpret_cast<Block*>(static_cast<char*>(data) - kDataOffset); }

// The next block's header starts on the last word of this block's data.
Block* NextOf(Block* block)
{
    // Data at 1000 with size 64 puts the next header at 1056 and its data at 1072.
    return reinterpret_cast<Block*>(DataOf(block) + SizeOf(block) - sizeof(Block*));
}

Block* LinkNext(Block* block)
{
    Block* next = NextOf(block);
    next->previousPhysical = block;
    return next;
}

void MarkFree(Block* block)
{
    // Both sides record the state: the next block's flag and link let its release find this block
    // without a search.
    LinkNext(block)->size |= kPreviousFreeBit;
    block->size |= kFreeBit;
}

void MarkUsed(Block* block)
{
    NextOf(block)->size &= ~kPreviousFreeBit;
    block->size &= ~kFreeBit;
}

Control* ControlOf(tlsf_t heap) { return static_cast<Control*>(heap); }

Block* FirstBlock(tlsf_t heap)
{
    return reinterpret_cast<Block*>(static_cast<char*>(heap) + sizeof(Control) - sizeof(Block*));
}

int HighestBit(size_t value) { return 63 - __builtin_clzll(value); }
int LowestBit(uint32_t value) { return __builtin_ctz(value); }

void MapInsert(size_t size, int* firstLevel, int* secondLevel)
{
    if (size < kSmallBlockSize)
    {
        *firstLevel = 0;
        *secondLevel = static_cast<int>(size / kTlsfAlignment);
        return;
    }
    // 300 has highest bit 8, and 300 >> 3 is 37; dropping the leading 32 gives list 5 of class 1,
    // which holds 296 to 303.
    const int highest = HighestBit(size);
    *secondLevel = static_cast<int>(size >> (highest - kSecondLevelLog2)) ^ (1 << kSecondLevelLog2);
    *firstLevel = highest - (kFirstLevelShift - 1);
}

// Rounded up to the next list boundary, so that every block of the list found is large enough.
void MapSearch(size_t size, int* firstLevel, int* secondLevel)
{
    // 1000 gains 15 and maps to list 31 of class 2, whose blocks start at 1008; unrounded it would
    // map to list 30, which may hold a block of 992. Below 32 the shift would be negative.
    if (size >= (size_t(1) << kSecondLevelLog2))
        size += (size_t(1) << (HighestBit(size) - kSecondLevelLog2)) - 1;
    MapInsert(size, firstLevel, secondLevel);
}

void RemoveFree(Control* control, Block* block, int firstLevel, int secondLevel)
{
    Block* previous = block->previousFree;
    Block* next = block->nextFree;
    next->previousFree = previous;
    previous->nextFree = next;
    // Only removing the head can empty a list; then its bit is cleared, and the class bit too once
    // no list of the class remains filled.
    if (control->heads[firstLevel][secondLevel] != block)
        return;
    control->heads[firstLevel][secondLevel] = next;
    if (next != &control->nullBlock)
        return;
    control->secondLevelBitmaps[firstLevel] &= ~(1u << secondLevel);
    if (control->secondLevelBitmaps[firstLevel] == 0)
        control->firstLevelBitmap &= ~(1u << firstLevel);
}

void Remove(Control* control, Block* block)
{
    int firstLevel, secondLevel;
    MapInsert(SizeOf(block), &firstLevel, &secondLevel);
    RemoveFree(control, block, firstLevel, secondLevel);
}

void Insert(Control* control, Block* block)
{
    int firstLevel, secondLevel;
    MapInsert(SizeOf(block), &firstLevel, &secondLevel);
    Block* current = control->heads[firstLevel][secondLevel];
    block->nextFree = current;
    block->previousFree = &control->nullBlock;
    current->previousFree = block;
    control->heads[firstLevel][secondLevel] = block;
    control->firstLevelBitmap |= 1u << firstLevel;
    control->secondLevelBitmaps[firstLevel] |= 1u << secondLevel;
}

Block* TakeSuitableBlock(Control* control, size_t size)
{
    int firstLevel, secondLevel;
    MapSearch(size, &firstLevel, &secondLevel);
    uint32_t secondMap = control->secondLevelBitmaps[firstLevel] & (~0u << secondLevel);
    if (secondMap == 0)
    {
        // In a higher class every block is large enough, so its lowest filled list will do.
        // MapSearch yields at most class 23 here, which keeps the shift below 32.
        const uint32_t firstMap = control->firstLevelBitmap & (~0u << (firstLevel + 1));
        if (firstMap == 0)
            return nullptr;
        firstLevel = LowestBit(firstMap);
        secondMap = control->secondLevelBitmaps[firstLevel];
    }
    secondLevel = LowestBit(secondMap);
    Block* block = control->heads[firstLevel][secondLevel];
    RemoveFree(control, block, firstLevel, secondLevel);
    return block;
}

bool CanSplit(const Block* block, size_t size)
{
    // The remainder needs a size word and 24 data bytes: a block of 104 serving 64 leaves 104 - 72
    // = 32, while one of 88 is handed out whole.
    return SizeOf(block) >= sizeof(Block) + size;
}

// The block keeps `size` bytes; the rest, less its own size word, becomes a free block after it.
// The rest's previous-block word is the kept part's last data word, so it is left alone: the kept
// part is about to be used.
Block* Split(Block* block, size_t size)
{
    Block* rest = reinterpret_cast<Block*>(DataOf(block) + size - sizeof(Block*));
    // The old size is read here, so this precedes SetSize. The plain assignment also leaves the
    // previous-free flag clear, matching a kept part in use.
    rest->size = (SizeOf(block) - (size + kBlockOverhead)) | kFreeBit;
    SetSize(block, size);
    MarkFree(rest);
    return rest;
}

void Absorb(Block* block, Block* next)
{
    // The absorbed block's size word turns into data, so 32 and 64 join into 104. The block after
    // them must then point back to the merged one.
    SetSize(block, SizeOf(block) + SizeOf(next) + kBlockOverhead);
    LinkNext(block);
}

Block* MergePrevious(Control* control, Block* block)
{
    // The previousPhysical word holds user data unless this flag is set, so the flag is tested
    // before the word is read.
    if (!IsPreviousFree(block))
        return block;
    Block* previous = block->previousPhysical;
    Remove(control, previous);
    Absorb(previous, block);
    return previous;
}

Block* MergeNext(Control* control, Block* block)
{
    Block* next = NextOf(block);
    // The closing sentinel never carries the free bit, so merging stops at the end of the pool.
    if (IsFree(next))
    {
        Remove(control, next);
        Absorb(block, next);
    }
    return block;
}

// 0 for requests the heap can never serve.
size_t AdjustRequest(size_t size)
{
    if (size == 0 || size >= kTlsfMaxBlockSize)
        return 0;
    const size_t aligned = (size + kTlsfAlignment - 1) & ~(kTlsfAlignment - 1);
    return aligned < kTlsfMinBlockSize ? kTlsfMinBlockSize : aligned;
}

void PrintBlock(void* pointer, size_t size, int used, void*)
{
    printf("\t%p %s size: %x (%p)\n", pointer, used ? "used" : "free", static_cast<unsigned>(size),
           static_cast<void*>(BlockOf(pointer)));
}

int CheckPhysicalBlocks(tlsf_t heap)
{
    int status = 0;
    bool previousFree = false;
    for (Block* block = FirstBlock(heap);; block = NextOf(block))
    {
        // Each block's record of its predecessor must agree with the state just seen; the sentinel
        // is tested too before the loop ends.
        status -= IsPreviousFree(block) != previousFree;
        if (SizeOf(block) == 0)
            break;
        // A damaged size cannot be walked past.
        if (SizeOf(block) % kTlsfAlignment != 0 || SizeOf(block) < kTlsfMinBlockSize)
            return status - 1;
        previousFree = IsFree(block);
    }
    return status;
}

int CheckFreeList(Control* control, int firstLevel, int secondLevel)
{
    int status = 0;
    const bool firstBit = (control->firstLevelBitmap & (1u << firstLevel)) != 0;
    const uint32_t secondMap = control->secondLevelBitmaps[firstLevel];
    const bool secondBit = (secondMap & (1u << secondLevel)) != 0;
    // Tested once per list, so one wrong class bit lowers the status by 32.
    status -= firstBit != (secondMap != 0);
    Block* block = control->heads[firstLevel][secondLevel];
    status -= secondBit != (block != &control->nullBlock);
    for (; block != &control->nullBlock; block = block->nextFree)
    {
        int mappedFirst, mappedSecond;
        MapInsert(SizeOf(block), &mappedFirst, &mappedSecond);
        status -= !IsFree(block);
        // Release merges neighbours at once, so a free block beside another free one counts as
        // damage.
        status -= IsPreviousFree(block);
        status -= IsFree(NextOf(block));
        status -= !IsPreviousFree(NextOf(block));
        status -= SizeOf(block) < kTlsfMinBlockSize;
        status -= mappedFirst != firstLevel || mappedSecond != secondLevel;
    }
    return status;
}
}

tlsf_t tlsf_create(void* memory, size_t bytes)
{
    if (reinterpret_cast<uintptr_t>(memory) % kTlsfAlignment != 0)
    {
        printf("tlsf_create: Memory must be aligned to %u bytes.\n", static_cast<unsigned>(kTlsfAlignment));
        return nullptr;
    }
    // Smaller sizes are caught first because the subtraction would wrap. 6320 bytes leave a pool
    // of 24, the smallest accepted; 6319 leave 23, rounded down to 16, which is refused.
    const size_t pool = bytes < kTlsfPoolOverhead ? 0 : (bytes - kTlsfPoolOverhead) & ~(kTlsfAlignment - 1);
    if (pool < kTlsfMinBlockSize || pool > kTlsfMaxBlockSize)
    {
        printf("tlsf_create: Pool size must be between %u and %u bytes.\n", static_cast<unsigned>(kTlsfMinHeapBytes),
               static_cast<unsigned>(kTlsfMaxHeapBytes));
        return nullptr;
    }

    Control* control = new (memory) Control;
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.previousFree = &control->nullBlock;
    control->firstLevelBitmap = 0;
    for (int firstLevel = 0; firstLevel < kTlsfFirstLevelCount; ++firstLevel)
    {
        control->secondLevelBitmaps[firstLevel] = 0;
        for (int secondLevel = 0; secondLevel < kTlsfSecondLevelCount; ++secondLevel)
            control->heads[firstLevel][secondLevel] = &control->nullBlock;
    }

    // The first block's unused previous-block word overlaps the control structure's last word.
    Block* block = FirstBlock(memory);
    block->size = pool | kFreeBit;
    Insert(control, block);
    Block* sentinel = LinkNext(block);
    // Size 0 ends the physical walks, and the flag reflects the free first block.
    sentinel->size = kPreviousFreeBit;
    return memory;
}

// The heap holds nothing outside the caller's memory, so there is nothing to give back; that
// memory stays the caller's.
void tlsf_dispose(tlsf_t)
{
}

void* tlsf_allocate(tlsf_t heap, size_t size)
{
    const size_t request = AdjustRequest(size);
    if (request == 0)
        return nullptr;
    Control* control = ControlOf(heap);
    Block* block = TakeSuitableBlock(control, request);
    if (!block)
        return nullptr;
    if (CanSplit(block, request))
        Insert(control, Split(block, request));
    MarkUsed(block);
    return DataOf(block);
}

void tlsf_release(tlsf_t heap, void* pointer)
{
    if (!pointer)
        return;
    Control* control = ControlOf(heap);
    Block* block = BlockOf(pointer);
    // Absorb relinks the following block without touching its flag, so the flag is set here,
    // before merging.
    MarkFree(block);
    block = MergePrevious(control, block);
    block = MergeNext(control, block);
    Insert(control, block);
}

void* tlsf_resize(tlsf_t heap, void* pointer, size_t size)
{
    if (pointer && size == 0)
    {
        tlsf_release(heap, pointer);
        return nullptr;
    }
    if (!pointer)
        return tlsf_allocate(heap, size);
    // No block can grow this far; the block stays as it is.
    const size_t request = AdjustRequest(size);
    if (request == 0)
        return nullptr;

    Control* control = ControlOf(heap);
    Block* block = BlockOf(pointer);
    Block* next = NextOf(block);
    const size_t current = SizeOf(block);
    if (request > current)
    {
        // Growing in place takes all of a free neighbour plus its size word: 64 with a free 32
        // behind it can reach 104.
        if (!IsFree(next) || current + SizeOf(next) + kBlockOverhead < request)
        {
            void* moved = tlsf_allocate(heap, size);
            if (moved)
            {
                memcpy(moved, pointer, current < size ? current : size);
                tlsf_release(heap, pointer);
            }
            return moved;
        }
        MergeNext(control, block);
        // The absorbed neighbour was free, so the block beyond still flags a free predecessor
        // until this clears it.
        MarkUsed(block);
    }
    // Shrinking and surplus growth both end here; the cut-off part joins a free neighbour first,
    // so that two free blocks never lie side by side.
    if (CanSplit(block, request))
        Insert(control, MergeNext(control, Split(block, request)));
    return pointer;
}

int tlsf_check_heap(tlsf_t heap)
{
    Control* control = ControlOf(heap);
    int status = CheckPhysicalBlocks(heap);
    for (int firstLevel = 0; firstLevel < kTlsfFirstLevelCount; ++firstLevel)
        for (int secondLevel = 0; secondLevel < kTlsfSecondLevelCount; ++secondLevel)
            status += CheckFreeList(control, firstLevel, secondLevel);
    return status;
}

void tlsf_walk_blocks(tlsf_t heap, tlsf_walker walker, void* user)
{
    if (!walker)
        walker = PrintBlock;
    // The size word is read again after the walker returns, so the walker must not release or
    // resize the block. The sentinel's size 0 ends the loop.
    for (Block* block = FirstBlock(heap); SizeOf(block) >= kTlsfAlignment; block = NextOf(block))
        walker(DataOf(block), SizeOf(block), !IsFree(block), user);
}
