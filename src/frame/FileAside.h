#pragma once

#include <QString>

namespace ovantu {

// The name keepFileAside would move `path` to now: "<path>.damaged-<yyyyMMdd-HHmmss>"
// (with "-2", "-3", ... when that name is taken). For a caller that must
// record the name before it moves the file.
QString freeAsideName(const QString& path);

// Renames the file (or folder) at `path` to "<path>.damaged-<yyyyMMdd-HHmmss>"
// beside it (with "-2", "-3", ... when that name is taken), so nothing of an
// unreadable file is lost and a fresh one can take its place. The new path,
// or an empty text when it cannot be moved.
QString keepFileAside(const QString& path);

} // namespace ovantu
