// A process out of file descriptors, for tests of saves that cannot open their file: a failure
// the super-user meets too, unlike a read-only folder.
#pragma once

namespace Zelk3D::TestSupport {

// While it lives, every attempt of this process to open a file fails with "Too many open files"
// (the descriptors open already stay usable); the limit comes back on destruction.
class NoFileOpens
{
public:
    NoFileOpens();
    ~NoFileOpens();
    NoFileOpens(const NoFileOpens&) = delete;
    NoFileOpens& operator=(const NoFileOpens&) = delete;

private:
    unsigned long long m_limit;
};

}  // namespace Zelk3D::TestSupport
