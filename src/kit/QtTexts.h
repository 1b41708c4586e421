#pragma once
// The models' UTF-8 text lists as Qt lists.

#include <QStringList>

#include <string>
#include <vector>

namespace ovantu::kit {

inline QStringList toQStringList(const std::vector<std::string>& texts)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& t : texts)
        out.append(QString::fromStdString(t));
    return out;
}

} // namespace ovantu::kit
