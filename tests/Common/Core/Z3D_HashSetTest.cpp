// The hash set's insertion results and its iteration order, which depends only on hashes,
// the bucket count and the insertion order.
#include "Common/Core/Z3D_HashSet.h"

#include "Base/Z3D_Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Zelk3D;

namespace {

// Equal by key; the hash is given, so tests decide the bucket. The payload is free to change.
struct Item
{
    // Tests choose the hash directly and so choose the bucket. Equality looks only at key, so h
    // and payload can differ between equal items.
    std::uint32_t h;
    int key;
    int payload = 0;
    std::uint32_t hash() const { return h; }
    bool operator==(const Item& other) const { return key == other.key; }
};

std::vector<int> walk(HashSet<Item>& set)
{
    std::vector<int> keys;
    for (HashSet<Item>::iterator it = set.begin(); it != set.end(); ++it) {
        // Keys in iteration order.
        keys.push_back((*it).key);
    }
    return keys;
}

}  // namespace

TEST(HashSet, SecondInsertFindsTheStoredElement)
{
    HashSet<Item> set(7);
    const auto first = set.insert({3, 1});
    EXPECT_TRUE(first.second);
    (*first.first).payload = 42;
    const auto second = set.insert({3, 1, 99});
    EXPECT_FALSE(second.second);
    // A duplicate key returns the iterator to the element already stored and false, and the new
    // payload 99 is dropped.
    EXPECT_TRUE(second.first == first.first);
    EXPECT_EQ((*second.first).payload, 42);  // the stored copy, not the new value
    EXPECT_EQ(set.size(), 1);
}

TEST(HashSet, IterationOrder)
{
    struct Case
    {
        const char* name;
        int buckets;
        std::vector<Item> inserted;
        std::vector<int> order;
    } cases[] = {
        {"empty", 4, {}, {}},
        {"one bucket keeps insertion order", 1, {{9, 1}, {2, 2}, {7, 3}}, {1, 2, 3}},
        {"equal hashes share a bucket in insertion order", 5, {{6, 1}, {6, 2}, {1, 3}}, {1, 2, 3}},
        {"ascending buckets, skipping empty ones", 6, {{4, 1}, {0, 2}, {13, 3}, {1, 4}, {7, 5}}, {2, 3, 4, 5, 1}},
        {"only the last bucket", 3, {{5, 1}, {2, 2}}, {1, 2}},
        {"only the first bucket, empty run after it", 8, {{0, 1}, {16, 2}}, {1, 2}},
        {"large hashes wrap unsigned", 3, {{0xFFFFFFFFu, 1}, {0x80000000u, 2}}, {1, 2}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        HashSet<Item> set(c.buckets);
        for (const Item& item : c.inserted) {
            EXPECT_TRUE(set.insert(item).second);
        }
        EXPECT_EQ(walk(set), c.order);
        EXPECT_EQ(set.size(), static_cast<int>(c.order.size()));
        EXPECT_EQ(set.begin() == set.end(), c.order.empty());
    }
}

TEST(HashSet, ElementsStayInPlaceAcrossInsertions)
{
    HashSet<Item> set(2);
    const auto kept = set.insert({0, 1});
    // Address of the stored element, compared after 198 more insertions into just 2 buckets.
    Item* address = &*kept.first;
    for (int key = 2; key < 200; ++key) {
        set.insert({static_cast<std::uint32_t>(key), key});
    }
    EXPECT_EQ(&*kept.first, address);
    EXPECT_EQ(kept.first->key, 1);
    EXPECT_EQ(set.size(), 199);
    EXPECT_EQ(walk(set).size(), 199u);
}

TEST(HashSet, ZeroBucketsFail)
{
    try {
        HashSet<Item> set(0);
        ADD_FAILURE() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(),
                  "Enforcement 'numBuckets >= 1' failed with message 'A hash set needs at least one bucket' in file "
                  "'src/Common/Core/Z3D_HashSet.h'");
        // The code is checked as given.
        EXPECT_EQ(e.code(), 72);
    }
}
