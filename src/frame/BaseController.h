#pragma once

#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"

#include <QStringList>
#include <QVariantList>

namespace ovantu {

// The chosen region [province, city, district, longitude, latitude], its two
// true-solar-time correction rows (longitude row first, then the equation-of-
// time row of the chosen date), the avatar stamp, and the login-required
// dialog. One instance shared by every page that registers it.
class BaseController : public SharedController {
    Q_OBJECT
    Q_PROPERTY(QStringList region READ region NOTIFY regionChanged)
    Q_PROPERTY(QVariantList timeCorrections READ timeCorrectionList NOTIFY timeCorrectionsChanged)
    Q_PROPERTY(QString avatarStamp READ avatarStamp NOTIFY avatarStampChanged)
    Q_PROPERTY(bool loginDialogOpen READ isLoginDialogOpen NOTIFY loginDialogOpenChanged)
public:
    static QStringList defaultRegion();
    static QList<TextMap> defaultTimeCorrections();
    static constexpr auto kDefaultAvatarStamp = "1719117172731";

    BaseController();

    void onInit() override;

    QStringList region() const { return m_region; }
    QList<TextMap> timeCorrections() const { return m_timeCorrections; }
    // The rows as {"opt", "date"} maps for QML.
    QVariantList timeCorrectionList() const;
    QString avatarStamp() const { return m_avatarStamp; }

    // An empty list is ignored (logged only).
    Q_INVOKABLE void setRegion(const QStringList& region);
    void setTimeCorrections(const QList<TextMap>& rows);
    Q_INVOKABLE void setTimeCorrections(const QVariantList& rows);
    // After an avatar upload: the stamp becomes the decimal text of `seconds`
    // and "groupRandomNumber" holds the integer.
    Q_INVOKABLE void setAvatarStamp(qint64 seconds);

    // Asks the root page to show the dialog "提示" / "需要先登录才能操作" with
    // "取消" and "去登录".
    Q_INVOKABLE void showLoginRequiredDialog();
    bool isLoginDialogOpen() const { return m_loginDialogOpen; }
    // The dialog's outcome: true for "去登录", which opens the login route;
    // false for "取消" or a tap outside the dialog.
    Q_INVOKABLE void closeLoginRequiredDialog(bool goToLogin);

signals:
    void regionChanged();
    void timeCorrectionsChanged();
    void avatarStampChanged();
    void loginDialogOpenChanged();

private:
    QStringList m_region;
    QList<TextMap> m_timeCorrections;
    QString m_avatarStamp;
    bool m_loginDialogOpen = false;
};

} // namespace ovantu
