#pragma once
// Status words, polygon references and tile references shared by the whole navigation core. A
// status is negative (bit 31) exactly when it reports failure; success and in-progress results may
// carry detail bits in the low 24 bits.

#include <cstdint>

typedef uint32_t NavStatus;
typedef uint32_t NavPolyRef;
typedef uint32_t NavTileRef;

constexpr NavStatus kNavFailure = 0x80000000u;
constexpr NavStatus kNavSuccess = 0x40000000u;
constexpr NavStatus kNavInProgress = 0x20000000u;
constexpr NavStatus kNavStatusDetailMask = 0x00FFFFFFu;
constexpr NavStatus kNavWrongMagic = 0x01;
constexpr NavStatus kNavWrongVersion = 0x02;
constexpr NavStatus kNavOutOfMemory = 0x04;
constexpr NavStatus kNavInvalidParam = 0x08;
constexpr NavStatus kNavBufferTooSmall = 0x10;
constexpr NavStatus kNavOutOfNodes = 0x20;
constexpr NavStatus kNavPartialResult = 0x40;

inline bool NavStatusFailed(NavStatus status)
{
    return (status & kNavFailure) != 0;
}

inline bool NavStatusSucceeded(NavStatus status)
{
    return (status & kNavSuccess) != 0;
}

inline bool NavStatusInProgress(NavStatus status)
{
    return (status & kNavInProgress) != 0;
}

inline bool NavStatusDetail(NavStatus status, NavStatus detail)
{
    return (status & detail) != 0;
}
