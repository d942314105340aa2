/*
 * Saves and loads whole files as raw bytes, without line-end translation.
 */
#include "TestFiles.h"

#include <QFile>

namespace kit {

bool writeTestFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QFile buffers writes, so a full disk may show only at the flush.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray readTestFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace kit
