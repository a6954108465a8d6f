// HashSet<T>: a small separate-chaining hash set with a fixed number of buckets, offering
// insertion and iteration only. T needs a member hash() returning an unsigned 32-bit value and
// operator==; equal elements must have equal hashes.
#pragma once

#include "Base/Z3D_Enforce.h"

#include <cassert>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

namespace Zelk3D {

template <class T>
class HashSet
{
    using Bucket = std::list<T>;

public:
    // Walks buckets in ascending index and each bucket in insertion order, so the order depends
    // only on the hashes, the bucket count and the insertion order.
    class iterator
    {
    public:
        // Only the parts of an element that take no part in hash() and equality may be changed.
        T& operator*() const { return *m_element; }
        T* operator->() const { return &*m_element; }

        iterator& operator++()
        {
            ++m_element;
            skipEmpty();
            return *this;
        }

        // Both iterators must walk the same set.
        bool operator==(const iterator& rhs) const
        {
            assert(m_hashSet == rhs.m_hashSet);
            return m_bucket == rhs.m_bucket && m_element == rhs.m_element;
        }
        bool operator!=(const iterator& rhs) const { return !(*this == rhs); }

    private:
        friend class HashSet;

        iterator(HashSet* hashSet, std::size_t bucket, typename Bucket::iterator element)
            : m_hashSet(hashSet), m_bucket(bucket), m_element(element)
        {
        }

        // Moves past the ends of buckets, stopping at the end of the last one.
        void skipEmpty()
        {
            const std::size_t last = m_hashSet->m_buckets.size() - 1;
            while (m_bucket != last && m_element == m_hashSet->m_buckets[m_bucket].end()) {
                ++m_bucket;
                m_element = m_hashSet->m_buckets[m_bucket].begin();
            }
        }

        HashSet* m_hashSet;
        std::size_t m_bucket;
        typename Bucket::iterator m_element;
    };

    // The bucket count never changes: the caller sizes the table.
    explicit HashSet(int numBuckets) : m_count(0)
    {
        Z3D_ENFORCE(numBuckets >= 1, "A hash set needs at least one bucket");
        m_buckets.resize(static_cast<std::size_t>(numBuckets));
    }

    HashSet(const HashSet&) = delete;
    HashSet& operator=(const HashSet&) = delete;

    // (the stored equal element, false) when there is one; otherwise the value is appended to
    // its bucket and the result is (the new element, true). Stored elements never move.
    std::pair<iterator, bool> insert(const T& value)
    {
        const std::uint32_t hash = value.hash();
        const std::size_t index = hash % static_cast<std::uint32_t>(m_buckets.size());
        Bucket& bucket = m_buckets[index];
        for (auto it = bucket.begin(); it != bucket.end(); ++it) {
            if (*it == value) {
                return {iterator(this, index, it), false};
            }
        }
        bucket.push_back(value);
        ++m_count;
        return {iterator(this, index, std::prev(bucket.end())), true};
    }

    iterator begin()
    {
        iterator it(this, 0, m_buckets[0].begin());
        it.skipEmpty();
        return it;
    }

    iterator end()
    {
        const std::size_t last = m_buckets.size() - 1;
        return iterator(this, last, m_buckets[last].end());
    }

    // Number of elements stored.
    int size() const { return m_count; }

private:
    int m_count;
    std::vector<Bucket> m_buckets;
};

}  // namespace Zelk3D
