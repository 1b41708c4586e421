#include "cases/pages/CaseExportPageState.h"

#include "base/DebugLog.h"
#include "cases/CaseTexts.h"
#include "frame/AppConfig.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "service/ApiRepository.h"
#include "service/BijiController.h"
#include "service/ServiceFeedback.h"
#include "service/UserSessionController.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimeZone>

#include <cstdio>
#include <exception>

namespace ovantu {
namespace {

constexpr int kSavedToastMs = 3000;

QString failureText(const QString& reason)
{
    return QStringLiteral("导出失败\n") + reason;
}

} // namespace

CaseExportPageState::CaseExportPageState(QObject* parent)
    : PageState(parent), m_biji(shared<BijiController>()), m_session(shared<UserSessionController>()),
      m_clock([] { return QDateTime::currentDateTime().toTimeZone(QTimeZone(8 * 3600)); })
{
}

QString CaseExportPageState::downloadFolder() const
{
    if (!m_downloadFolder.isEmpty())
        return m_downloadFolder;
    return AppConfig::instance().downloadFolder();
}

void CaseExportPageState::exportCases(int dataType)
{
    const cases::ExportKind* kind = cases::exportKindOf(dataType);
    if (!kind)
        return;
    showLoadingWithSafetyDismissal();
    const auto query = requestbodies::caseListQuery(1, 1, 100000, dataType, "", true);
    m_biji->repository().getCaseList(
        query, this,
        [this, kind](const ApiReply& reply) {
            serviceFeedback().dismissLoading();
            std::optional<CasePage> page;
            try {
                const auto response = ApiResponse<CasePage>::fromJson(reply.body, CasePage::fromJson);
                debugLog("--=resData.dataresData.dataresData.data=--" + std::to_string(response.code) + "------" +
                         response.msg + "--" + std::to_string(response.data ? response.data->list.size() : 0) + "-");
                if (response.code == 200)
                    page = response.data;
            } catch (const std::exception& error) {
                debugLog(std::string("请求失败: ") + error.what());
            }
            if (!page)
                return;
            cases::CaseExportBuilder builder(*kind, m_session->userName().toStdString(),
                                             shared<SettingsController>()->isZiShi());
            for (const CaseRecord& record : page->list)
                builder.append(record);
            saveExportFile(QString::fromUtf8(kind->title.data(), static_cast<qsizetype>(kind->title.size())),
                           builder.text(), builder.skipped());
        },
        [](const QString& message) {
            serviceFeedback().dismissLoading();
            debugLog("请求失败: " + message.toStdString());
        });
}

QString CaseExportPageState::saveExportFile(const QString& title, const std::string& text, int skipped)
{
    auto* toast = shared<ToastService>();
    const QString folder = downloadFolder();
    if (folder.isEmpty()) {
        std::puts("无法获取 Downloads 目录");
        toast->show(failureText(QStringLiteral("无法获取下载目录")));
        emit exportFailed(QStringLiteral("无法获取下载目录"));
        return {};
    }
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        const QString reason = QStringLiteral("无法创建下载目录：") + folder;
        toast->show(failureText(reason));
        emit exportFailed(reason);
        return {};
    }
    const QDateTime now = m_clock();
    const calendar::DateTime stamp{now.date().year(), now.date().month(), now.date().day(),
                                   now.time().hour(), now.time().minute(), now.time().second(), 0};
    // Only constants and the clock name the file: no user or service text.
    const QString name = QString::fromStdString(cases::exportFileName(title.toStdString(), stamp));
    const QString path = QDir(folder).filePath(name);
    debugLog(path.toStdString());
    QSaveFile file(path);
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        toast->show(failureText(reason));
        emit exportFailed(reason);
        return {};
    }
    QString message = QStringLiteral("文件已保存到电脑的下载目录中\n") + path;
    if (skipped > 0)
        message += QStringLiteral("\n已跳过无法读取的案例：") + QString::number(skipped);
    toast->show(message, kSavedToastMs);
    std::printf("文件已保存: %s\n", path.toUtf8().constData());
    std::fflush(stdout);
    emit exported(path);
    return path;
}

} // namespace ovantu
