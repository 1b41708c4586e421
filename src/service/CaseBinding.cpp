#include "service/CaseBinding.h"

#include "base/DebugLog.h"
#include "frame/BaseController.h"
#include "frame/ControllerRegistry.h"
#include "frame/FeedbackServices.h"
#include "service/ApiRepository.h"
#include "service/BijiController.h"
#include "service/UserSessionController.h"

#include <algorithm>

namespace ovantu {
namespace {

constexpr int kToastMs = 1000;

void toast(const QString& text)
{
    sharedController<ToastService>()->show(text, kToastMs);
}

} // namespace

CaseBinding::CaseBinding(CaseRow row, QObject* page)
    : QObject(page), m_row(std::move(row)), m_biji(sharedController<BijiController>())
{
    sharedController<UserSessionController>();
    sharedController<BaseController>();
}

void CaseBinding::start(const QVariantMap& arguments)
{
    const QVariant navigated = arguments.value(QStringLiteral("isNavigated"));
    m_isNavigated = navigated.typeId() == QMetaType::Bool && navigated.toBool();
    bool ok = false;
    const qint64 id = arguments.value(QStringLiteral("id")).toLongLong(&ok);
    m_routeId = ok ? id : 0;
    const int index = arguments.value(QStringLiteral("index")).toInt(&ok);
    m_index = ok ? index : 0;
    m_caseId = m_routeId;
    m_record = CaseRecord::blank(m_caseId);
    m_heldChart = nullptr;
    m_loadedQuestion.clear();
    m_loadedJudgement.clear();
    m_loaded = false;
    emit changed();
}

void CaseBinding::setCaseId(qint64 caseId)
{
    if (caseId == m_caseId)
        return;
    m_caseId = caseId;
    // A case of this page's own insert or a new page's: nothing to open first.
    m_loaded = caseId == 0 ? false : m_loaded;
    if (caseId == 0)
        m_heldChart = nullptr;
    emit changed();
}

void CaseBinding::load()
{
    if (m_caseId == 0 || m_loading)
        return;
    m_loading = true;
    m_loaded = false;
    emit changed();
    auto replied = std::make_shared<bool>(false);
    m_biji->fetchCaseById(
        requestbodies::caseById(m_caseId), this,
        [this, replied](const ApiResponse<CaseRecord>& reply) {
            *replied = true;
            try {
                open(reply);
            } catch (const std::exception& error) {
                failLoad(error.what(), true);
            }
        },
        [this, replied] {
            m_loading = false;
            // Refused or failed: the service client has shown its message.
            if (!*replied)
                failLoad("the fetch was refused or failed", false);
            emit changed();
        });
}

void CaseBinding::open(const ApiResponse<CaseRecord>& reply)
{
    if (!reply.data) {
        failLoad("the reply holds no case", true);
        return;
    }
    const CaseRecord& stored = *reply.data;
    debugLog("getKvoCaseById==========" + stored.toJson().dump());
    m_loadedQuestion = QString::fromStdString(stored.wenShi);
    m_loadedJudgement = QString::fromStdString(stored.duanYu);
    if (m_row.setTexts)
        m_row.setTexts(m_loadedQuestion, m_loadedJudgement);
    m_record = stored;
    if (!stored.caseInfo.is_object()) {
        failLoad("caseInfo is no map", true);
        return;
    }
    const std::string word = m_row.word;
    const bool cast = m_row.loadChart(stored.caseInfo, [&word](const Json& record) {
        debugLog(word + "==========" + record.dump());
    });
    if (!cast) {
        failLoad("the stored chart cannot be cast", true);
        return;
    }
    // The chart as this page writes it, not as stored: a page's reader may
    // take a stored record into a new form (Mei Hua's numbers), which is still
    // the case's chart.
    try {
        m_heldChart = m_row.chartRecord();
    } catch (const std::exception& error) {
        // 保存 will fail to write the chart too, and send nothing.
        debugLog(m_row.word + ": the opened chart cannot be written: " + error.what());
        m_heldChart = nullptr;
    }
    m_loaded = true;
    emit changed();
}

void CaseBinding::failLoad(const std::string& why, bool showToast)
{
    debugLog(m_row.word + ": case " + std::to_string(m_caseId) + " not opened: " + why);
    m_loaded = false;
    m_heldChart = nullptr;
    try {
        if (m_row.showEmptyChart)
            m_row.showEmptyChart();
    } catch (const std::exception& error) {
        debugLog(std::string("empty chart: ") + error.what());
    }
    if (showToast)
        toast(QString::fromUtf8(kUnreadable));
    emit changed();
}

void CaseBinding::save()
{
    if (!canSave())
        return;
    // Logged out, the service would answer 401 and replace the page: the
    // typed texts would be lost. The dialog's login returns to this page.
    if (!sharedController<UserSessionController>()->isLoggedIn()) {
        sharedController<BaseController>()->showLoginRequiredDialog();
        return;
    }
    debugLog("----CustomButton----");
    const std::string wenShi = m_row.question ? m_row.question().toStdString() : std::string();
    const std::string duanYu = m_row.judgement ? m_row.judgement().toStdString() : std::string();
    try {
        const Json shown = m_row.chartRecord();
        if (m_caseId == 0)
            insert(wenShi, duanYu, shown, false);
        else if (shown == m_heldChart)
            update(wenShi, duanYu);
        else
            insert(wenShi, duanYu, shown, true);
    } catch (const std::exception& error) {
        // A chart record that cannot be written: nothing is sent.
        debugLog(std::string("----save failed----: ") + error.what());
        setSaving(false);
    }
}

void CaseBinding::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit changed();
}

void CaseBinding::update(const std::string& wenShi, const std::string& duanYu)
{
    const Json body = requestbodies::updateCase(m_caseId, wenShi, duanYu);
    debugLog("----postData----:" + body.dump());
    const qint64 caseId = m_caseId;
    setSaving(true);
    noteSend();
    m_biji->updateCase(
        body, this,
        [this, caseId, wenShi, duanYu](const IntResponse& reply) {
            try {
                if (reply.code == 200 && caseId == m_caseId)
                    writeBack(wenShi, duanYu);
                toast(QString::fromStdString(reply.msg));
            } catch (const std::exception& error) {
                debugLog(std::string("updateCase reply: ") + error.what());
            }
        },
        [this] { setSaving(false); });
}

void CaseBinding::insert(const std::string& wenShi, const std::string& duanYu, const Json& chart, bool asNew)
{
    const Json body = requestbodies::insertCase(m_row.dataType, wenShi, duanYu, chart);
    debugLog("----postData----:" + body.dump());
    setSaving(true);
    noteSend();
    m_biji->insertCase(
        body, this,
        [this, wenShi, duanYu, chart, asNew](const IntResponse& reply) {
            try {
                // A reply without an id leaves the page with the case it held
                // (none, or the old one): the next 保存 inserts again.
                if (reply.code == 200 && reply.data && *reply.data != 0)
                    hold(*reply.data, wenShi, duanYu, chart);
                // The library's list was fetched before this case existed.
                if (reply.code == 200)
                    m_biji->markListStale();
                toast(reply.code == 200 && asNew ? QString::fromUtf8(kSavedAsNew)
                                                 : QString::fromStdString(reply.msg));
            } catch (const std::exception& error) {
                debugLog(std::string("insertCase reply: ") + error.what());
            }
        },
        [this] { setSaving(false); });
}

void CaseBinding::hold(qint64 caseId, const std::string& wenShi, const std::string& duanYu, const Json& chart)
{
    m_caseId = caseId;
    m_record = CaseRecord::blank(caseId);
    m_record.dataType = m_row.dataType;
    m_record.wenShi = wenShi;
    m_record.duanYu = duanYu;
    m_record.caseInfo = chart;
    m_heldChart = chart;
    m_loaded = true;
    emit changed();
}

// Only a page opened from the case list writes into it, and into the row of
// its own case found by caseId: the row at the route's index may hold another
// case by now. A case no longer listed changes nothing.
void CaseBinding::writeBack(const std::string& wenShi, const std::string& duanYu)
{
    if (!m_isNavigated || m_routeId == 0)
        return;
    const auto& rows = m_biji->rows();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [this](const CaseRecord& row) { return row.caseId == m_caseId; });
    if (found == rows.end())
        return;
    m_record.wenShi = wenShi;
    m_record.duanYu = duanYu;
    // The listed row keeps what the service gave it (its times); only the texts change.
    CaseRecord row = *found;
    row.wenShi = wenShi;
    row.duanYu = duanYu;
    m_biji->replaceCaseAt(static_cast<int>(found - rows.begin()), row);
}

} // namespace ovantu
