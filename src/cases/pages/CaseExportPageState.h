#pragma once

#include "frame/PageState.h"

#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>

namespace ovantu {

class BijiController;
class UserSessionController;

// The state of the 案例导出 page: one export per system (Liu Yao, Da Liu Ren,
// Qi Men) writes every saved case of that system into one text file in the
// download folder (AppConfig::downloadFolder(), the user's Downloads unless
// configured).
class CaseExportPageState : public PageState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CaseExportPageState(QObject* parent = nullptr);

    Q_INVOKABLE void exportLiuYaoCases() { exportCases(1); }
    Q_INVOKABLE void exportLiuRenCases() { exportCases(2); }
    Q_INVOKABLE void exportQiMenCases() { exportCases(4); }
    // Fetches all cases of the dataType (1, 2 or 4) and writes the file.
    Q_INVOKABLE void exportCases(int dataType);

    // Writes the text as "<title>-yyyy-MM-dd_HH-mm-ss.txt" into the Downloads
    // folder (made when missing); toasts the path, or "导出失败" and the reason.
    // Returns the path written, "" on failure.
    QString saveExportFile(const QString& title, const std::string& text, int skipped = 0);

    // Test seams: the folder used instead of the platform's Downloads folder
    // (a path that is no folder stands for "no Downloads location"), and the clock.
    void setDownloadFolderForTesting(const QString& folder) { m_downloadFolder = folder; }
    void setClockForTesting(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    // The file of an export was written (path) or could not be (reason).
    void exported(const QString& path);
    void exportFailed(const QString& reason);

private:
    QString downloadFolder() const;

    BijiController* m_biji;
    UserSessionController* m_session;
    QString m_downloadFolder;
    std::function<QDateTime()> m_clock;
};

} // namespace ovantu
