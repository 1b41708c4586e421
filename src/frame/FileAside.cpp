/*
 * Finds an unused time-stamped name beside a file and renames the file to it.
 */
#include "frame/FileAside.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace ovantu {

QString freeAsideName(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    // exists() follows links and reports a dangling one as absent, so links are tested separately
    // to count such a name as taken.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    return aside;
}

QString keepFileAside(const QString& path)
{
    const QString aside = freeAsideName(path);
    return QDir().rename(path, aside) ? aside : QString();
}

} // namespace ovantu
