#pragma once
// The side record of one tile slot for run-time off-mesh links: the links live here, never in the
// tile blob. A run-time link lives in the slot of the tile holding its start and is named by a
// reference whose polygon index lies past that tile's polygon count. Extra links join it to the
// ground polygons at its ends; each polygon of the slot heads a list of extra links to links.

#include <cstdint>

#include "Runtime/Navigation/Core/NavMeshTile.h"

struct DynamicOffMeshLink
{
    // The leading fields repeat NavMeshOffMeshConnection so that one reader serves both.
    float start[3];
    float end[3];
    float radius;
    float costOverride;
    uint16_t poly;
    uint8_t bidirectional;
    uint8_t side;
    uint32_t userValue;
    int32_t firstLink;
    float snappedStart[3];
    float snappedEnd[3];
    uint16_t linkKind;
    uint32_t flags;
    uint8_t area;
    int32_t next;  // in the active list or the free list
};

struct NavTileDynamicLinks
{
    int32_t polyCount;
    int32_t* polyLinks;  // per polygon, head of its extra links (-1 none)
    int32_t linkFree;
    int32_t linkCapacity;
    NavMeshLink* links;
    int32_t dynamicFree;
    int32_t dynamicCapacity;
    DynamicOffMeshLink* dynamicLinks;
    int32_t activeHead;
};
