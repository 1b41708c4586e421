#pragma once

#include <QString>

namespace ovantu {

// Renames the file (or folder) at `path` to "<path>.damaged-<yyyyMMdd-HHmmss>"
// beside it (with "-2", "-3", ... when that name is taken), so nothing of an
// unreadable file is lost and a fresh one can take its place. The new path,
// or an empty text when it cannot be moved.
QString keepFileAside(const QString& path);

} // namespace ovantu
