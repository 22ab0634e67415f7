#pragma once
// Two-level segregated fit heap: constant-time allocation and release with immediate coalescing of
// neighbouring free blocks. A heap lives entirely inside the memory it manages (its control
// structure first, then one pool of blocks); it has no lock and allocates nothing itself.

#include <cstddef>

typedef void* tlsf_t;
// Visits one block: its data pointer, its size, whether it is in use.
typedef void (*tlsf_walker)(void* pointer, size_t size, int used, void* user);

// Sizes, links and the block size word are 8-byte words, so data and block sizes are 8-aligned.
constexpr size_t kTlsfAlignment = 8;
// A free block's data must hold both free-list links and the next block's previous-block word.
constexpr size_t kTlsfMinBlockSize = 24;
constexpr size_t kTlsfMaxBlockSize = size_t(1) << 30;
constexpr int kTlsfSecondLevelCount = 32;
// Class 0 holds sizes below 256; class f >= 1 holds [2^(f+7), 2^(f+8)), so the largest block
// (2^30) and every request below it, even after search rounding, map to a class.
constexpr int kTlsfFirstLevelCount = 24;
// Null block (32), first-level bitmap (4), 24 second-level bitmaps (96), padding (4), list heads.
constexpr size_t kTlsfControlSize = 32 + 4 + 96 + 4 + kTlsfFirstLevelCount * kTlsfSecondLevelCount * 8;
// The control structure plus the size words of the first block and of the closing sentinel.
constexpr size_t kTlsfPoolOverhead = kTlsfControlSize + 2 * sizeof(size_t);
constexpr size_t kTlsfMinHeapBytes = kTlsfPoolOverhead + kTlsfMinBlockSize;
constexpr size_t kTlsfMaxHeapBytes = kTlsfPoolOverhead + kTlsfMaxBlockSize;

tlsf_t tlsf_create(void* memory, size_t bytes);
void tlsf_dispose(tlsf_t heap);
void* tlsf_allocate(tlsf_t heap, size_t size);
void tlsf_release(tlsf_t heap, void* pointer);
void* tlsf_resize(tlsf_t heap, void* pointer, size_t size);
// 0 when consistent, otherwise minus the number of failed tests.
int tlsf_check_heap(tlsf_t heap);
// Every block of the pool in address order; with no walker each block is printed to standard output.
void tlsf_walk_blocks(tlsf_t heap, tlsf_walker walker, void* user);
