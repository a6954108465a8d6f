// Lowers the soft limit of open descriptors to the lowest free one.
#include "Support/NoFileOpens.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Zelk3D::TestSupport {

NoFileOpens::NoFileOpens()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    m_limit = limit.rlim_cur;
    // A new descriptor takes the lowest free number: with the limit there, none is free.
    const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowest >= 0) {
        ::close(lowest);
        limit.rlim_cur = static_cast<rlim_t>(lowest);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

NoFileOpens::~NoFileOpens()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_limit);
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace Zelk3D::TestSupport
