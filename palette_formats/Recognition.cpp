/*
 * Tells the kind of a palette source from its first four bytes and its length, by tests whose
 * order decides between overlapping matches.
 */
#include "Recognition.h"

#include <QFile>

namespace palfmt {

SourceKind recognise(QByteArrayView signature, qint64 fileLength)
{
    Q_ASSERT(signature.size() == 4);
    if (signature == QByteArrayView("JASC"))
        return SourceKind::Jasc;
    if (signature == QByteArrayView("RIFF"))
        return SourceKind::Riff;
    // Stands before the "BM" and "GIF8" tests, so a 1024-byte file whose first colours happen to
    // spell those letters still counts as a tileset.
    if (fileLength == 1024)
        return SourceKind::Tileset;
    if (signature.indexOf(QByteArrayView("BM")) >= 0)
        return SourceKind::Bitmap;
    if (signature == QByteArrayView("GIF8"))
        return SourceKind::Gif;
    return SourceKind::Animation;
}

Result<SourceKind> recogniseFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error { ErrorCode::CannotOpen, file.errorString() };
    const QByteArray signature = file.read(4);
    if (signature.size() < 4)
        return Error { ErrorCode::TooShort, QStringLiteral("fewer than four bytes") };
    return recognise(signature, file.size());
}

} // namespace palfmt
