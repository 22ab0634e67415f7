#pragma once
// The procedural-material system with the real kit and its real worker thread, on a device of the
// test's: a package of two graphs, materials made of them, and frames run until the worker is done.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Shaders/Testing/ProceduralTesting.h"
#include "ShaderLabFixture.h"

// 4 x 4 outputs: a fill of the tint, a checker of two colours; an image input of 16-bit RGBA.
const char kPackage[] = "orvun-package 1\n"
                        "graph tile\n"
                        "input 1 tint 3 1 0 0 1\n"
                        "input 2 $outputsize 8 2 2\n"
                        "input 3 $time 0 0\n"
                        "output 10 diffuse fill tint\n"
                        "graph picture\n"
                        "image 5 photo 16 64 32\n"
                        "input 6 $outputsize 8 2 2\n"
                        "output 11 shown image photo\n";

template <class Device>
class SubstanceSystemTestOn : public ShaderLabTestOn<Device>
{
protected:
    void SetUp() override
    {
        ShaderLabTestOn<Device>::SetUp();
        CreateSubstanceSystem();
        ASSERT_NE(nullptr, GetSubstanceSystem());
        m_Archive = this->template Create<SubstanceArchive>();
        m_Archive->SetPackageData(reinterpret_cast<const uint8_t*>(kPackage), strlen(kPackage));
    }

    SubstanceSystem& System() { return *GetSubstanceSystem(); }

    static SubstanceInput Input(const char* name, int internalType, uint32_t index, uint32_t identifier,
                                std::set<uint32_t> altered, std::vector<float> value = {})
    {
        return MakeSubstanceInput(name, internalType, index, identifier, std::move(altered), value);
    }

    // A readable material of the "tile" graph, red, its one output kept in memory.
    ProceduralMaterial* Tile(uint32_t flags = kProceduralReadable)
    {
        return Make("tile", 10,
                    {Input("tint", 3, 0, 1, {10}, {1, 0, 0, 1}), Input("$outputsize", 8, 1, 2, {10}, {2, 2}),
                     Input("$time", 0, 2, 3, {10})},
                    flags);
    }

    ProceduralMaterial* Make(const char* prototype, uint32_t output, std::vector<SubstanceInput> inputs, uint32_t flags)
    {
        ProceduralTexture* texture = this->template Create<ProceduralTexture>();
        texture->SetName(prototype);
        texture->SetPackageOutputID(output);
        texture->SetFormat(1);
        ProceduralMaterial* material = this->template Create<ProceduralMaterial>();
        material->SetName(prototype);
        material->SetPrototypeName(prototype);
        material->SetPackage(m_Archive);
        material->GetTextureReferences().push_back(texture);
        material->GetInputs() = std::move(inputs);
        material->SetFlag(flags, true);
        material->BuildTextureLists();
        return material;
    }

    // Frames until the predicate holds: each integrates (which wakes the worker) and sleeps a
    // little. False after ten seconds.
    template <class Predicate>
    bool RunFramesUntil(Predicate done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            System().Integrate(false, m_Time);
            Thread::Sleep(0.001);
        }
        return true;
    }

    void Generate(ProceduralMaterial* material)
    {
        int before = System().GetComputedRequestCount();
        material->RebuildTextures();
        ASSERT_TRUE(RunFramesUntil([&] {
            return System().GetComputedRequestCount() > before && !System().IsMaterialQueued(material);
        }));
    }

    static uint32_t FirstPixel(ProceduralMaterial* material)
    {
        ColorRGBABytes pixel[1] = {};
        EXPECT_TRUE(material->GetTextures()[0]->GetPixels32(pixel, 1));
        uint32_t word = 0;
        memcpy(&word, pixel, 4);
        return word;
    }

    SubstanceArchive* m_Archive = nullptr;
    float m_Time = 0.0f;   // what the frames pass as the time
};

class SubstanceSystemTest : public SubstanceSystemTestOn<RecordingGfxDevice>
{
protected:
    RecordingGfxDevice* MakeDevice() override { return new RecordingGfxDevice(); }
};

