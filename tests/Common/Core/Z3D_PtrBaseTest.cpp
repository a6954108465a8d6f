// Life cycles of shared, weak and scoped pointers: release counts, self-assignment, casts.
#include "Common/Core/Z3D_PtrBase.h"

#include <gtest/gtest.h>

using namespace Zelk3D;

namespace {

// Counts how often objects are released, so tests can see exactly when the counter frees one.
struct Tracked : SharedObject
{
    explicit Tracked(int* releases) : releases(releases) {}
    // Counts the call, then leaves the real work to SharedObject::release. The counter therefore
    // shows how often an owner gave the object up.
    void release() override
    {
        ++*releases;
        SharedObject::release();
    }
    int* releases;
};

// A subclass of Tracked, so casts down the hierarchy can be checked.
struct Derived : Tracked
{
    using Tracked::Tracked;
};

// Unrelated to Tracked, so a dynamic cast to it fails.
struct Other : SharedObject
{
};

// Runs f and returns a copy of the E it throws. When nothing is thrown, the test is marked failed
// and a placeholder E is returned so the caller's checks still run.
template <class E, class F>
E catchException(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e;
    }
    ADD_FAILURE() << "no exception";
    return E("none");
}

}  // namespace

TEST(SharedPtr, EmptyPointerDereferenceThrows)
{
    SharedPtr<Tracked> empty;
    EXPECT_TRUE(empty.isNull());
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.get(), nullptr);
    // Dereferencing an empty SharedPtr throws NullPointerException with code -1.
    auto e = catchException<NullPointerException>([&] { (void)empty->releases; });
    EXPECT_EQ(e.message(), "Unable to dereference pointer");
    EXPECT_EQ(e.code(), -1);
    // An empty pointer still holds a counter. The copy joins it, so the count reads 2 although no
    // object exists.
    SharedPtr<Tracked> copy = empty;
    EXPECT_EQ(copy.useCount(), 2);
}

TEST(SharedPtr, LastOwnerReleasesOnce)
{
    int releases = 0;
    {
        SharedPtr<Tracked> a(new Tracked(&releases));
        {
            SharedPtr<Tracked> b = a;
            EXPECT_EQ(a.useCount(), 2);
        }
        EXPECT_EQ(releases, 0);
        a = a;  // self-assignment keeps counts and object
        // b is gone, so the count is 1 both before and after the self-assignment, and nothing was
        // released.
        EXPECT_EQ(a.useCount(), 1);
        EXPECT_EQ(releases, 0);
    }
    EXPECT_EQ(releases, 1);
}

TEST(SharedPtr, AssigningEmptyOverOnlyOwnerReleases)
{
    int releases = 0;
    SharedPtr<Tracked> a(new Tracked(&releases));
    // Assigning an empty pointer over the only owner drops the count to zero and releases the
    // object at once.
    a = SharedPtr<Tracked>();
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(a.isNull());
}

TEST(SharedPtr, ResetWithHeldObjectChangesNothing)
{
    int releases = 0;
    SharedPtr<Tracked> a(new Tracked(&releases));
    Tracked* raw = a.get();
    // Resetting to the object already held changes nothing. Resetting to a new object releases the
    // old one.
    a.reset(raw);
    EXPECT_EQ(a.get(), raw);
    EXPECT_EQ(releases, 0);
    a.reset(new Tracked(&releases));
    EXPECT_EQ(releases, 1);
}

TEST(SharedPtr, FailedDynamicCastKeepsObjectAlive)
{
    int releases = 0;
    SharedPtr<SharedObject> base(new Tracked(&releases));
    {
        // The failed cast yields a null pointer that still shares base's counter.
        SharedPtr<Other> other = dynamicPtrCast<Other>(base);
        EXPECT_TRUE(other.isNull());
        base = SharedPtr<SharedObject>();
        EXPECT_EQ(releases, 0);  // the failed cast still owns the object
    }
    EXPECT_EQ(releases, 1);
}

TEST(SharedPtr, CastsShareTheCounter)
{
    int releases = 0;
    SharedPtr<Tracked> base(new Derived(&releases));
    SharedPtr<Derived> derived = staticPtrCast<Derived>(base);
    SharedPtr<Derived> checked = dynamicPtrCast<Derived>(base);
    EXPECT_EQ(derived.get(), checked.get());
    // base, derived and checked share one counter, so the count is 3. The converting copy makes it
    // 4.
    EXPECT_EQ(base.useCount(), 3);
    SharedPtr<Tracked> up = derived;  // converting copy
    EXPECT_EQ(base.useCount(), 4);
}

TEST(WeakPtr, KeepsOnlyTheCounter)
{
    int releases = 0;
    WeakPtr<Tracked> weak;
    {
        SharedPtr<Tracked> a(new Tracked(&releases));
        weak = a;
        // A weak holder does not add to the count, so the object goes as soon as a leaves scope.
        EXPECT_EQ(a.useCount(), 1);
    }
    EXPECT_EQ(releases, 1);  // released though a weak holder remains
}

TEST(SharedPtr, NullObjectOwnsACounterAndReleasesNothing)
{
    // Constructing from nullptr still creates a counter, starting at 1 and shared by copies.
    SharedPtr<Tracked> fromNull(static_cast<Tracked*>(nullptr));
    EXPECT_TRUE(fromNull.isNull());
    EXPECT_EQ(fromNull.useCount(), 1);
    {
        SharedPtr<Tracked> copy = fromNull;
        EXPECT_EQ(fromNull.useCount(), 2);
    }
    EXPECT_EQ(fromNull.useCount(), 1);
    int releases = 0;
    fromNull.reset(new Tracked(&releases));
    fromNull.reset();
    // Only the object given to reset is released. The null object before it added nothing to the
    // count.
    EXPECT_EQ(releases, 1);
}

TEST(WeakPtr, AssignmentsMoveBetweenCountersSafely)
{
    int releases = 0;
    WeakPtr<Tracked> first;
    WeakPtr<Tracked> second;
    {
        SharedPtr<Tracked> owner(new Tracked(&releases));
        first = owner;
        second = first;
        first = first;  // the gain comes before the loss
        SharedPtr<Tracked> other(new Tracked(&releases));
        // first moves to other's counter, which leaves second as the only weak holder of owner's
        // counter.
        first = other;  // leaves the first counter to the second weak holder
        EXPECT_EQ(owner.useCount(), 1);
        EXPECT_EQ(other.useCount(), 1);
    }
    // Both objects are released when their owners leave scope, even though weak holders remain.
    EXPECT_EQ(releases, 2);
    // Both counters outlive their objects while weak holders remain; they go with the last one.
    WeakPtr<Tracked> third(second);
    second = WeakPtr<Tracked>();
    // third leaves owner's counter, which has no other holder left, and joins other's counter,
    // which first also holds.
    third = first;
}

TEST(ScopedPtr, ResetReleaseAndDereference)
{
    int releases = 0;
    struct Deleted
    {
        explicit Deleted(int* n) : n(n) {}
        ~Deleted() { ++*n; }
        int* n;
    };
    {
        ScopedPtr<Deleted> p(new Deleted(&releases));
        Deleted* raw = p.get();
        // Resetting a ScopedPtr to the pointer it already owns deletes nothing.
        p.reset(raw);
        EXPECT_EQ(releases, 0);
        // release hands out the object without deleting it and leaves p null, so deleting it is up
        // to the caller.
        Deleted* given = p.release();
        EXPECT_EQ(p.get(), nullptr);
        delete given;
        EXPECT_EQ(releases, 1);
        auto e = catchException<NullPointerException>([&] { (void)p->n; });
        // ScopedPtr's message for a null dereference differs from SharedPtr's.
        EXPECT_EQ(e.message(), "Unable to dereference a null-pointer");
        // This object is deleted when p leaves scope, which brings the count to 2.
        p.reset(new Deleted(&releases));
    }
    EXPECT_EQ(releases, 2);
}

TEST(ScopedArray, NegativeIndexThrows)
{
    ScopedArray<int> a(new int[1]{42});
    EXPECT_EQ(a[0], 42);
    // Only a negative index is tried. It throws OutOfBoundsException with code -1.
    auto e = catchException<OutOfBoundsException>([&] { (void)a[-1]; });
    EXPECT_EQ(e.message(), "The array is indexed outside the boundaries");
    EXPECT_EQ(e.code(), -1);
}
