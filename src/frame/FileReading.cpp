/*
 * Reads a whole file into memory up to a byte limit, or returns a problem kind and text without
 * partial bytes. The file's metadata is checked before it is opened.
 */
#include "frame/FileReading.h"

#include <QFile>
#include <QFileInfo>

namespace ovantu {

FileBytes readFileBytes(const QString& path, qint64 maxBytes)
{
    const auto refused = [](FileBytes::Problem problem, const QString& error) {
        return FileBytes{std::nullopt, problem, error};
    };
    const QFileInfo info(path);
    if (!info.exists())
        return refused(FileBytes::Problem::Missing, QStringLiteral("File does not exist"));
    if (!info.isFile())
        return refused(FileBytes::Problem::NotRegular, QStringLiteral("not a regular file"));
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(maxBytes);
    if (info.size() > maxBytes)
        return refused(FileBytes::Problem::TooLarge, tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(FileBytes::Problem::Unreadable, file.errorString());
    QByteArray bytes;
    bytes.reserve(info.size());
    char piece[64 * 1024];
    for (;;) {
        const qint64 n = file.read(piece, sizeof piece);
        if (n < 0)
            return refused(FileBytes::Problem::Unreadable, file.errorString());
        if (n == 0)
            break;
        // The size checked earlier can be out of date if the file grows meanwhile, so the limit is
        // tested again before each piece is added. A file of exactly maxBytes still passes.
        if (bytes.size() + n > maxBytes)
            return refused(FileBytes::Problem::TooLarge, tooLarge);
        bytes.append(piece, n);
    }
    return {std::move(bytes), FileBytes::Problem::None, {}};
}

} // namespace ovantu
