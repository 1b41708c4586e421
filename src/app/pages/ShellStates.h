#pragma once

#include "frame/ControllerRegistry.h"
#include "frame/PageState.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <functional>
#include <span>

namespace ovantu {

class ApiRepository;
class LibraryLogic;
class SettingsController;

// Asks the platform to open `url` in the external application that handles
// it (the browser for web addresses); true when the platform accepted.
bool openExternalUrl(const QString& url);

// A policy page address as the about page opens it: `base`, "?t=" and the
// whole seconds since the epoch of `epochMs`, then "&theme=dark" only when
// the stored int "theme" is 0.
QString policyUrl(const QString& base, qint64 epochMs);

// The one way out of the application: after `delayMs` the preference store
// is synced, the windows are asked to close and the process ends with the
// code. Tests install a handler that records the code instead.
class ExitService : public SharedController {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
public:
    using Handler = std::function<void(int code)>;

    static ExitService* create(QQmlEngine*, QJSEngine*);

    bool pending() const { return m_pending; }
    Q_INVOKABLE void exitAfter(int delayMs, int code = 0);
    // Replaces how the process ends; an empty handler restores the default.
    static void setHandler(Handler handler);

signals:
    void pendingChanged();
    // Right before the process ends (after the store is synced).
    void aboutToExit();

private:
    bool m_pending = false;
};

// Configuration and links for the pages of this module.
class ShellLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString config(const QString& key) const;
    Q_INVOKABLE bool open(const QString& url) const;
    // The configured policy page ("agreementUrl", "privacyUrl") with the
    // time and theme suffix.
    Q_INVOKABLE QString policy(const QString& key) const;
    Q_INVOKABLE bool openPolicy(const QString& key) const;
    Q_INVOKABLE QString appVersion() const;
};

// The home shell: the selected rail entry and the login check of every tap.
class HomePageState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QStringList railLabels READ railLabels CONSTANT)
public:
    explicit HomePageState(QObject* parent = nullptr);

    int selectedIndex() const { return m_selected; }
    QStringList railLabels() const;
    Q_INVOKABLE void onTabTap(int index);
    // Posts "/userCenter/isLogin" and ignores the answer.
    Q_INVOKABLE void checkLogin();

signals:
    void selectedIndexChanged();
    // Every tap rebuilds the shell, also a tap on the selected entry.
    void rebuilt();

private:
    ApiRepository* m_repository;
    int m_selected = 0;
};

// The consent gate of "/init".
class ConsentState : public PageState {
    Q_OBJECT
    QML_ELEMENT
public:
    using PageState::PageState;
    // True when "isAgree" is already stored true (logged either way).
    Q_INVOKABLE bool consentGiven() const;
    // "同意": stores the consent and replaces the page by the home shell.
    Q_INVOKABLE void agree();
    // "不同意": stores the refusal and ends the application.
    Q_INVOKABLE void disagree();
    Q_INVOKABLE void refuseBack() const;
    Q_INVOKABLE void openLink(const QString& label, const QString& key) const;
};

// The function settings page: copies of the values read once, the
// exclusive 错综 / 参卦 pair, and the menu labels.
class FunctionSettingsState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    explicit FunctionSettingsState(QObject* parent = nullptr);

    int revision() const { return m_revision; }
    Q_INVOKABLE bool switchValue(const QString& key) const;
    Q_INVOKABLE void setSwitch(const QString& key, bool value);
    // The label of a menu row ("" for a stored value outside its list).
    Q_INVOKABLE QString menuLabel(const QString& key) const;
    Q_INVOKABLE void chooseMenu(const QString& key, int value);
    // The labels of the list a menu key uses, in value order.
    Q_INVOKABLE QStringList menuItems(const QString& key) const;
    // Read at every build.
    Q_INVOKABLE QString serviceModeText() const;

    static QString labelOf(const QString& key, qint64 value);

signals:
    void changed();

private:
    void storeBool(const QString& key, bool value);
    SettingsController* m_settings;
    QVariantMap m_bools;
    QVariantMap m_labels;
    int m_revision = 0;
};

// The trigram colour page.
class TrigramColourState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList colours READ colours NOTIFY coloursChanged)
    Q_PROPERTY(QStringList names READ names CONSTANT)
public:
    explicit TrigramColourState(QObject* parent = nullptr);

    QVariantList colours() const;
    QStringList names() const;
    // Top line first: true for yang.
    Q_INVOKABLE QVariantList linesOf(int index) const;
    Q_INVOKABLE QString hexOf(int index) const;
    // The store step: the colour made opaque, stored as six digits.
    Q_INVOKABLE void store(int index, const QColor& colour);
    Q_INVOKABLE void restoreDefaults();
    Q_INVOKABLE void readColours();

    static QString colourToHex(const QColor& colour);

signals:
    void coloursChanged();

private:
    SettingsController* m_settings;
    QList<QColor> m_colours;
};

// The module order page.
class ModuleSettingsState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int revision READ revision NOTIFY switchesChanged)
public:
    explicit ModuleSettingsState(QObject* parent = nullptr);

    QStringList rows() const { return m_rows; }
    int revision() const { return m_revision; }
    Q_INVOKABLE bool shown(const QString& name) const;
    Q_INVOKABLE void onReorder(int oldIndex, int newIndex);
    // False (with the toast) when it would hide the last shown module.
    Q_INVOKABLE bool onSwitch(const QString& name, bool value);
    // "确定" of 完成: the application ends after 300 ms.
    Q_INVOKABLE void confirmRestart();

signals:
    void rowsChanged();
    void switchesChanged();

private:
    LibraryLogic* m_logic;
    QStringList m_rows;
    int m_revision = 0;
};

// The service mode page.
class ServiceModeState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int selectedMode READ selectedMode NOTIFY selectedModeChanged)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY selectedModeChanged)
public:
    explicit ServiceModeState(QObject* parent = nullptr);
    ~ServiceModeState() override;

    int selectedMode() const { return m_selected; }
    QString confirmText() const;
    // False when `mode` is already selected (nothing happens); else the
    // mode is stored at once and the page opens its confirmation.
    Q_INVOKABLE bool select(int mode);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void continueSwitch();

signals:
    void selectedModeChanged();

protected:
    // A window closed while the question is open answers it as 取消 would
    // for the store: the mode stored before it is written back, so the next
    // start does not switch without consent.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save(int mode);
    void setQuestionOpen(bool open);
    void writeBackUnanswered();
    SettingsController* m_settings;
    int m_selected = 0;
    int m_previous = 0;
    bool m_questionOpen = false;
};

} // namespace ovantu
