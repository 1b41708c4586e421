#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace ovantu {

// The bytes of a local file, or why there are none.
struct FileBytes {
    enum class Problem { None, Missing, NotRegular, TooLarge, Unreadable };
    std::optional<QByteArray> bytes;
    Problem problem = Problem::None;
    // "File does not exist", "not a regular file", "larger than N bytes", or
    // the platform's reason; empty when the bytes were read.
    QString error;
};

// The whole of the file at `path` when it is a regular file (or a link to
// one) of at most `maxBytes`. Anything else that can stand at a path (a
// folder, a FIFO, a device, a socket) is refused without being opened, since
// opening or reading it may block for ever; a larger file is refused before
// a byte of it is read, and one that grows while being read is refused too.
FileBytes readFileBytes(const QString& path, qint64 maxBytes);

} // namespace ovantu
