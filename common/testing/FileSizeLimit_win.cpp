/*
 * Leaves the process unchanged and returns a non-null reason, by which a test knows to skip.
 */
#include "FileSizeLimit.h"

namespace kit {

FileSizeLimit::FileSizeLimit(qint64) { }

FileSizeLimit::~FileSizeLimit() = default;

const char *FileSizeLimit::unavailableReason()
{
    return "Windows has no per-process file size limit to make a write fail half way";
}

} // namespace kit
