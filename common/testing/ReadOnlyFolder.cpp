#include "ReadOnlyFolder.h"

#include <QFile>

namespace kit {

bool makeFolderReadOnly(const QString &folder)
{
    const QFileDevice::Permissions writable
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        return false;
    // Asking the file system is the only sure answer: rights, ACLs and
    // attributes differ by platform and by user.
    QFile probe(folder + QStringLiteral("/read-only-probe"));
    if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        probe.close();
        probe.remove();
        QFile::setPermissions(folder, writable);
        return false;
    }
    return true;
}

} // namespace kit
