#pragma once
// The 直指 sheet's state: the commentary entry of the chart's lesson key, as
// the six labelled rows and the subject readings the sheet lays out.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <string>
#include <utility>
#include <vector>

namespace ovantu::liurenpages {

// The subject readings of a "fenleizhan" text: items split at every "|" (empty
// items kept); the subject is the text before the first "：" (the whole item
// without one), the reading the text between the first and a second "：".
std::vector<std::pair<std::string, std::string>> subjectReadings(const std::string& fenleizhan);

class LiuRenLessonViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList siKe READ siKe WRITE setSiKe NOTIFY changed)
    Q_PROPERTY(QString lessonKey READ lessonKey NOTIFY changed)
    // Six maps {label, text}: 课名 课体 课义 解曰 断曰 毕法云.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // Maps {subject, reading}, one per item of "fenleizhan".
    Q_PROPERTY(QVariantList readings READ readings NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)

public:
    explicit LiuRenLessonViewState(QObject* parent = nullptr);

    QStringList siKe() const { return m_siKe; }
    void setSiKe(const QStringList& siKe);
    // Looks the entry up once for the lessons set.
    Q_INVOKABLE void initState();

    QString lessonKey() const;
    QVariantList rows() const { return m_rows; }
    QVariantList readings() const { return m_readings; }
    bool found() const { return m_found; }

signals:
    void changed();

private:
    QStringList m_siKe;
    QVariantList m_rows;
    QVariantList m_readings;
    bool m_found = false;
};

} // namespace ovantu::liurenpages
