#include "FileSizeLimit.h"

#include <csignal>
#include <sys/resource.h>

namespace kit {

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // Without this the write past the limit would kill the process.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    savedLimit_ = limit.rlim_cur;
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(savedLimit_);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, savedHandler_);
}

const char *FileSizeLimit::unavailableReason()
{
    return nullptr;
}

} // namespace kit
