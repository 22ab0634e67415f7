#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <random>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
TEST(DynamicArrayTest, RandomOperationsMatchAVector)
{
    std::mt19937 random(1234);
    dynamic_array<int> array;
    std::vector<int> model;
    for (int step = 0; step < 20000; ++step)
    {
        switch (random() % 6)
        {
        case 0:
        case 1:
            array.push_back(step);
            model.push_back(step);
            break;
        case 2:
        {
            size_t size = random() % 64;
            array.resize_initialized(size, -step);
            model.resize(size, -step);
            break;
        }
        case 3:
            array.reserve(random() % 128);
            break;
        case 4:
            array.shrink_to_fit();
            EXPECT_EQ(array.size(), array.capacity());
            break;
        case 5:
        {
            dynamic_array<int> copy(array);
            array = std::move(copy);
            break;
        }
        }
        ASSERT_EQ(model.size(), array.size());
        ASSERT_GE(array.capacity(), array.size());
        ASSERT_TRUE(std::equal(model.begin(), model.end(), array.begin()));
    }
}

TEST(DynamicArrayTest, ExternalMemoryIsNeverFreedAndGrowingCopiesIt)
{
    int storage[4] = {1, 2, 3, 4};
    {
        dynamic_array<int> view;
        view.assign_external(storage, storage + 4);
        EXPECT_FALSE(view.owns_data());
        EXPECT_EQ(storage, view.data());
        view.shrink_to_fit();
        EXPECT_EQ(storage, view.data());
        view.push_back(5);
        EXPECT_TRUE(view.owns_data());
        EXPECT_NE(storage, view.data());
        EXPECT_EQ(5u, view.size());
        EXPECT_EQ(3, view[2]);
    }
    dynamic_array<int> empty;
    empty.assign_external(storage, storage);
    EXPECT_FALSE(empty.owns_data());
    EXPECT_EQ(1, storage[0]);
}

// Appending one of the array's own elements when it must grow, as code repeating a triangle's
// indices does: the element is read before its buffer is freed (the sanitizer builds catch a read
// after the free).
TEST(DynamicArrayTest, PushingBackAnOwnElementSurvivesTheGrowth)
{
    dynamic_array<uint16_t> values;
    values.push_back(7);
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_EQ(values.size(), values.capacity()) << "each push grows the buffer";
        values.push_back(values[values.size() - 1]);
        values.shrink_to_fit();
    }
    for (uint16_t value : values)
        EXPECT_EQ(7, value);
}

TEST(DynamicArrayTest, ReserveIsExactAndClearReleases)
{
    dynamic_array<double> array(kMemSerialization);
    array.reserve(10);
    EXPECT_EQ(10u, array.capacity());
    array.resize_uninitialized(3);
    array.reserve(2);
    EXPECT_EQ(10u, array.capacity());
    array.clear();
    EXPECT_EQ(0u, array.size());
    EXPECT_EQ(0u, array.capacity());
    EXPECT_EQ(nullptr, array.data());
    EXPECT_EQ(kMemSerialization, array.label());
}
}

namespace
{
TEST(DynamicArrayGrowthTest, FailedGrowthLeavesTheArrayAsItWas)
{
    dynamic_array<int64_t> values(kMemDefault);
    values.push_back(7);
    values.push_back(8);
    LogCapture capture;
    // Representable in bytes, far beyond any heap: the memory manager reports and refuses it.
    EXPECT_FALSE(values.try_reserve(SIZE_MAX / sizeof(int64_t) / 2));
    // The report goes once to the console and once through the logging entry.
    EXPECT_EQ(2, capture.Count("Could not allocate memory: System out of memory!"));
    // Not even representable in bytes: refused before asking for memory.
    EXPECT_FALSE(values.try_reserve(SIZE_MAX / sizeof(int64_t) + 1));
    EXPECT_THROW(values.reserve(SIZE_MAX / sizeof(int64_t) + 1), std::bad_alloc);
    ASSERT_EQ(2u, values.size());
    EXPECT_EQ(7, values[0]);
    EXPECT_EQ(8, values[1]);
    EXPECT_TRUE(values.try_push_back(9));
    EXPECT_EQ(3u, values.size());
}
}
