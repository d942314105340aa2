/*
 * Calls the work directly and turns exceptions into the same texts that the forking variant gives,
 * so a test can expect one answer.
 */
#include "MemoryHeadroom.h"

#include <new>

namespace kit {

QString runWithMemoryHeadroom(qint64, bool, const std::function<QByteArray()> &work)
{
    try {
        return QString::fromUtf8(work());
    } catch (const std::bad_alloc &) {
        return QStringLiteral("reader ran out of memory");
    } catch (...) {
        return QStringLiteral("reader threw");
    }
}

} // namespace kit
