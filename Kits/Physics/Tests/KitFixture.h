/*
 * Gives each test a fresh SDK and scene and takes them down again with a leak check. The SDK is
 * created with the address of the fixture's allocator and stream, so its allocations are counted
 * and its reports land in a list the tests read. Helpers build shape descriptors, turn them into
 * actors and advance the scene. A memory stream carries cooked data from the cooking calls to the
 * SDK. At tear-down the SDK goes first, and the count of live blocks must then be zero.
 */
#pragma once
// A live SDK and scene for the kit's tests, with an allocator that counts what Bullet holds and
// an output stream that keeps every report.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxMaterial.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Kits/Physics/PhysicsKit.h"

// The malloc overloads and a realloc of null all end in malloc(size), so a block is counted in one
// place. The counters are atomic so that allocations from several threads still add up.
class CountingAllocator : public NxUserAllocator
{
public:
    void* mallocDEBUG(size_t size, const char*, int) override { return malloc(size); }
    void* mallocDEBUG(size_t size, const char*, int, const char*, int) override { return malloc(size); }
    void* malloc(size_t size, int) override { return malloc(size); }
    void* malloc(size_t size) override
    {
        ++live;
        ++total;
        void* block = std::malloc(size);  // 16-byte aligned on this platform
        misaligned += reinterpret_cast<uintptr_t>(block) % 16 != 0;
        return block;
    }
    void* realloc(void* memory, size_t size) override
    {
        if (!memory)
            return malloc(size);
        // A resized block is still one block even if it moves, so live and total stay as they are.
        return std::realloc(memory, size);
    }
    void free(void* memory) override
    {
        // Freeing null must not lower live, since no malloc raised it.
        if (!memory)
            return;
        --live;
        std::free(memory);
    }
    void check() override {}

    std::atomic<long> live{0};
    std::atomic<long> total{0};
    std::atomic<long> misaligned{0};
};

class RecordingStream : public NxUserOutputStream
{
public:
    // Code 1 with message "x" is kept as "1 x". Asserts and prints go into the same list, so a
    // test that counts errors counts them too.
    void reportError(int code, const char* message, const char*, int) override
    {
        errors.push_back(std::to_string(code) + " " + message);
    }
    int reportAssertViolation(const char* message, const char*, int) override
    {
        errors.push_back(std::string("assert ") + message);
        return 0;
    }
    void print(const char* message) override { errors.push_back(message); }

    std::vector<std::string> errors;
};

// Takes half extents: {0.5, 0.5, 0.5} gives a box one unit wide.
inline NxShapeDesc BoxShape(NxVec3 halfExtents, NxVec3 localPosition = {})
{
    NxShapeDesc desc;
    desc.type = kNxShapeBox;
    desc.dimensions = halfExtents;
    desc.localPose.position = localPosition;
    return desc;
}

inline NxShapeDesc SphereShape(float radius)
{
    NxShapeDesc desc;
    desc.type = kNxShapeSphere;
    desc.radius = radius;
    return desc;
}

// The height is the distance between the cap centres, so the full length is height + 2 * radius: 3
// for radius 0.5 and height 2. Axis 0 lays it along x, 1 along y.
inline NxShapeDesc CapsuleShape(float radius, float height, int axis)
{
    NxShapeDesc desc;
    desc.type = kNxShapeCapsule;
    desc.radius = radius;
    desc.height = height;
    desc.axis = axis;
    return desc;
}

// The bytes a cooking writes, read back from the start.
class ByteStream : public NxStream
{
public:
    uint8_t readByte() const override { return Read<uint8_t>(); }
    uint16_t readWord() const override { return Read<uint16_t>(); }
    uint32_t readDword() const override { return Read<uint32_t>(); }
    float readFloat() const override { return Read<float>(); }
    double readDouble() const override { return Read<double>(); }
    // All or nothing: a read past the end copies nothing and leaves the position alone, so the
    // typed reads return zero there.
    bool readBuffer(void* buffer, uint32_t size) const override
    {
        if (position + size > bytes.size())
            return false;
        std::memcpy(buffer, bytes.data() + position, size);
        position += size;
        return true;
    }
    NxStream& storeByte(uint8_t v) override { return storeBuffer(&v, 1); }
    NxStream& storeWord(uint16_t v) override { return storeBuffer(&v, 2); }
    NxStream& storeDword(uint32_t v) override { return storeBuffer(&v, 4); }
    NxStream& storeFloat(float v) override { return storeBuffer(&v, 4); }
    NxStream& storeDouble(double v) override { return storeBuffer(&v, 8); }
    // Writes append at the end and do not move the read position, so a freshly cooked stream can
    // be read without a rewind. Values keep the machine's own byte order.
    NxStream& storeBuffer(const void* buffer, uint32_t size) override
    {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + size);
        return *this;
    }

    std::vector<uint8_t> bytes;
    // Mutable because the read methods are const. A second read of the same bytes needs it set
    // back to 0.
    mutable size_t position = 0;

private:
    template <class T>
    T Read() const
    {
        T value{};
        readBuffer(&value, sizeof(value));
        return value;
    }
};

class KitTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, which is
    // why TearDown checks sdk for null.
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(kNxSDKVersion, &allocator, &stream, NxPhysicsSDKDesc(), nullptr);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity = NxVec3{0.0f, -9.81f, 0.0f};
        scene = sdk->createScene(desc);
        ASSERT_NE(scene, nullptr);
        scene->setActorGroupPairFlags(0, 0, kNxNotifyOnStartTouch | kNxNotifyOnEndTouch | kNxNotifyOnTouch);
    }

    void TearDown() override
    {
        if (sdk)
            sdk->release();
        // Must come after the release: the scene and any actors, joints or meshes a test left
        // behind have to go with the SDK for this to reach zero.
        EXPECT_EQ(allocator.live.load(), 0) << "Bullet blocks left after the SDK went";
        NxShutdownKit();
    }

    NxActor* StaticActor(const NxShapeDesc& shape, NxVec3 position)
    {
        NxActorDesc desc;
        desc.globalPose.position = position;
        desc.shapes.push_back(shape);
        return scene->createActor(desc);
    }

    NxActor* DynamicActor(const NxShapeDesc& shape, NxVec3 position, float mass = 1.0f)
    {
        NxBodyDesc body;
        body.mass = mass;
        NxActorDesc desc;
        desc.globalPose.position = position;
        desc.shapes.push_back(shape);
        // The descriptor points at the local body, which therefore has to live until createActor
        // returns. StaticActor leaves this pointer unset.
        desc.body = &body;
        return scene->createActor(desc);
    }

    // 60 steps make one second by default. Each step is simulated, flushed and fetched before the
    // next begins. A failed ASSERT leaves this method only, and the calling test goes on.
    void Step(int steps, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < steps; ++i)
        {
            ASSERT_TRUE(scene->simulate(dt));
            scene->flushStream();
            ASSERT_TRUE(scene->fetchResults(1, true));
        }
    }

    CountingAllocator allocator;
    RecordingStream stream;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};
