#pragma once

#include <QFile>
#include <QString>

namespace ovantu::server {

// The service's own log: each line, stamped with the UTC time, on the
// standard output (flushed at once, so a reader sees it while the service
// runs) and appended to the log file when one is given.
class ServiceLog {
public:
    // False when the log file cannot be opened for appending.
    bool openFile(const QString& path);
    void write(const QString& line);

private:
    QFile m_file;
};

} // namespace ovantu::server
