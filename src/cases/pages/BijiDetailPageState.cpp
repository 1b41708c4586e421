#include "cases/pages/BijiDetailPageState.h"

#include "frame/FeedbackServices.h"
#include "service/ApiRepository.h"
#include "service/BijiController.h"

#include <QDateTime>

#include <algorithm>

namespace ovantu {
namespace {

qsizetype characterCount(const QString& text)
{
    return static_cast<qsizetype>(text.toUcs4().size());
}

} // namespace

BijiDetailPageState::BijiDetailPageState(QObject* parent)
    : PageState(parent), m_biji(shared<BijiController>()),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void BijiDetailPageState::setTitle(const QString& text)
{
    if (text == m_title)
        return;
    if (characterCount(text) <= kTitleMaxLength)
        m_title = text;
    emit textsChanged(); // also for a refused text, so the field shows the kept one
}

void BijiDetailPageState::setContent(const QString& text)
{
    if (text == m_content)
        return;
    if (characterCount(text) <= kContentMaxLength)
        m_content = text;
    emit textsChanged();
}

void BijiDetailPageState::initState(const QVariantMap& arguments)
{
    m_title.clear();
    m_content.clear();
    m_record = CaseRecord::blank();
    m_id = arguments.value(QStringLiteral("id")).toLongLong();
    m_loaded = false;
    emit textsChanged();
    emit stateChanged();
    if (m_id != 0)
        loadNote();
}

void BijiDetailPageState::loadNote()
{
    m_loadingNote = true;
    emit stateChanged();
    m_biji->fetchCaseById(
        requestbodies::caseById(m_id), this,
        [this](const ApiResponse<CaseRecord>& reply) {
            if (reply.code == 200 && reply.data) {
                m_record = *reply.data;
                m_title = QString::fromStdString(m_record.wenShi);
                m_content = QString::fromStdString(m_record.duanYu);
                m_loaded = true;
                emit textsChanged();
            }
        },
        [this] {
            m_loadingNote = false;
            emit stateChanged();
        });
}

// The list row of this note, found by its caseId: the row at the route's index
// may hold another case by now. A note no longer listed changes nothing.
void BijiDetailPageState::writeBack()
{
    const auto& rows = m_biji->rows();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [this](const CaseRecord& row) { return row.caseId == m_id; });
    if (found != rows.end())
        m_biji->replaceCaseAt(static_cast<int>(found - rows.begin()), m_record);
}

void BijiDetailPageState::saveNote()
{
    if (!canSave())
        return;
    auto* toast = shared<ToastService>();
    if (m_title.isEmpty()) {
        toast->show(QStringLiteral("标题不能为空"));
        return;
    }
    if (m_content.isEmpty()) {
        toast->show(QStringLiteral("内容不能为空"));
        return;
    }
    const std::string title = m_title.toStdString();
    const std::string content = m_content.toStdString();
    m_saving = true;
    noteSend();
    emit stateChanged();
    const auto finish = [this](bool ok, const std::string& msg) {
        if (ok) {
            shared<ToastService>()->show(QString::fromStdString(msg));
            emit saved();
        }
    };
    // The press is over when its request has ended, whatever the reply.
    const auto ended = [this] {
        m_saving = false;
        emit stateChanged();
    };
    if (m_id != 0) {
        nlohmann::ordered_json body = nlohmann::ordered_json::object();
        body["caseId"] = m_id;
        body["wenShi"] = title;
        body["duanYu"] = content;
        m_biji->updateCase(body, this, [this, title, content, finish](const IntResponse& reply) {
            const bool ok = reply.code == 200;
            if (ok) {
                m_record.wenShi = title;
                m_record.duanYu = content;
                writeBack();
            }
            finish(ok, reply.msg);
        }, ended);
        return;
    }
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["dataType"] = 0;
    body["wenShi"] = title;
    body["duanYu"] = content;
    m_biji->insertCase(body, this, [this, title, content, finish](const IntResponse& reply) {
        const bool ok = reply.code == 200 && reply.data.has_value();
        if (ok) {
            m_id = *reply.data;
            m_loaded = true;
            m_record.caseId = m_id;
            m_record.wenShi = title;
            m_record.duanYu = content;
            m_record.createdTm = m_clock();
            m_biji->insertCaseAtHead(m_record);
        }
        finish(ok, reply.msg);
    }, ended);
}

} // namespace ovantu
