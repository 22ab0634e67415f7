#pragma once
// Linking procedural materials: the materials ready in one run are pushed into one linker run of
// the kit, each generated texture gets a composed output in the layout its texture needs, and
// every material linked shares the resulting engine handle.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Kits/Substance/SubstanceKit.h"

class ProceduralMaterial;

struct LinkedSubstancePackage
{
    uint8_t* data = nullptr;
    bool dataOwnedByArchive = false;
    Substance::Handle* handle = nullptr;
    int workingCacheLevel = 0;
    int requestedCacheLevel = 4;
    int users = 0;
};

// Links the materials in one run; each gets a shared package or is marked broken. Runs are
// serialised: the kit learns which material a collision belongs to from one global.
void PackSubstances(Substance::Context* context, const std::vector<ProceduralMaterial*>& materials);
void ReleaseLinkedPackage(ProceduralMaterial& material);
