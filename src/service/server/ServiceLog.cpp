/*
 * Writes each line as UTF-8 text to standard output first and then to the log file, if openFile
 * has succeeded; lines written before that reach standard output alone.
 */
#include "service/server/ServiceLog.h"

#include <QDateTime>

#include <cstdio>

namespace ovantu::server {

bool ServiceLog::openFile(const QString& path)
{
    m_file.setFileName(path);
    // Append keeps the lines of earlier runs.
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void ServiceLog::write(const QString& line)
{
    const QByteArray text = (QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QLatin1Char(' ') + line
                             + QLatin1Char('\n'))
                                .toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
    if (m_file.isOpen()) {
        m_file.write(text);
        m_file.flush();
    }
}

} // namespace ovantu::server
