/*
 * Looks up the commentary for a cast's lessons and turns it into rows for display. setSiKe only
 * stores the lessons, so initState has to run after it to rebuild the rows and readings from the
 * new key. The subject readings arrive as one delimited string, which subjectReadings splits into
 * pairs.
 */
#include "liuren/pages/LiuRenLessonViewState.h"

#include "base/DebugLog.h"
#include "liuren/LessonCommentary.h"

#include <QVariantMap>

namespace ovantu::liurenpages {
namespace {

std::vector<std::string> splitAt(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        // The search resumes after the whole separator, whose size is in bytes: "：" takes three in
        // UTF-8.
        start = at + separator.size();
    }
    // The rest is added even when empty, so the result has at least one part and callers may read
    // parts[0] unchecked.
    parts.push_back(text.substr(start));
    return parts;
}

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

std::vector<std::pair<std::string, std::string>> subjectReadings(const std::string& fenleizhan)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& item : splitAt(fenleizhan, "|")) {
        const auto parts = splitAt(item, "：");
        // An item without "：" becomes a subject with an empty reading; in "a：b：c" only a and b are
        // used.
        out.emplace_back(parts[0], parts.size() > 1 ? parts[1] : std::string());
    }
    return out;
}

LiuRenLessonViewState::LiuRenLessonViewState(QObject* parent)
    : QObject(parent)
{
}

void LiuRenLessonViewState::setSiKe(const QStringList& siKe)
{
    if (siKe == m_siKe)
        return;
    m_siKe = siKe;
    emit changed();
}

QString LiuRenLessonViewState::lessonKey() const
{
    // The key joins entries 0, 4 and 1 in that order; value() gives an empty string for a missing
    // entry, so a short list is no error.
    return m_siKe.value(0) + m_siKe.value(4) + m_siKe.value(1);
}

void LiuRenLessonViewState::initState()
{
    const liuren::LiuRenLessonEntry* entry = liuren::lessonCommentaryOf(lessonKey().toStdString());
    m_found = entry != nullptr;
    m_rows.clear();
    m_readings.clear();
    // A key the table lacks (never from a cast plate) shows the labels alone.
    const auto field = [entry](const char* name) { return entry ? entry->field(name) : std::string_view(); };
    static const std::pair<const char*, const char*> kRows[] = {
        {"课名：", "keming"}, {"课体：", "keti"},   {"课义：", "keyi"},
        {"解曰：", "jiepan"}, {"断曰：", "duanyu"}, {"毕法云：", "bifayun"},
    };
    for (const auto& [label, key] : kRows)
        m_rows.append(QVariantMap{{"label", QString::fromUtf8(label)}, {"text", qs(field(key))}});
    const std::string fenleizhan(field("fenleizhan"));
    debugLog("===========fenleizhan:" + fenleizhan);
    // The check is needed because splitting an empty text still yields one part, which would add a
    // blank reading.
    if (entry) {
        for (const auto& [subject, reading] : subjectReadings(fenleizhan))
            m_readings.append(QVariantMap{{"subject", QString::fromStdString(subject)},
                                          {"reading", QString::fromStdString(reading)}});
    }
    emit changed();
}

} // namespace ovantu::liurenpages
