#pragma once

#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"

#include <QStandardPaths>
#include <QTemporaryDir>

// A fresh preference store in a temporary folder and an empty controller
// registry for each test.
struct TestStore {
    QTemporaryDir dir;

    TestStore()
    {
        QStandardPaths::setTestModeEnabled(true);
        ovantu::ControllerRegistry::instance().clear();
        ovantu::PreferenceStore::instance().resetForTesting();
        ovantu::PreferenceStore::instance().init(path());
    }
    ~TestStore()
    {
        ovantu::ControllerRegistry::instance().clear();
        ovantu::PreferenceStore::instance().resetForTesting();
    }
    QString path() const { return dir.filePath(QStringLiteral("preferences.ini")); }

    // Closes and reopens the same file, as a restart does.
    void reopen()
    {
        ovantu::PreferenceStore::instance().resetForTesting();
        ovantu::PreferenceStore::instance().init(path());
    }
};

// A test's temporary folder that holds the preference store opened in it: the
// store is closed (its last changes written) before the folder goes, so it
// never writes the file again into a folder that is gone.
struct StoreFolder : QTemporaryDir {
    StoreFolder() = default;
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;
    ~StoreFolder()
    {
        if (ovantu::PreferenceStore::instance().filePath().startsWith(path()))
            ovantu::PreferenceStore::instance().resetForTesting();
    }
};

#include "base/DebugLog.h"

#include <QStringList>

// Collects the debug log lines written while it lives.
class LogCapture {
public:
    explicit LogCapture(QStringList& lines)
        : m_previous(ovantu::setDebugLog([&lines](std::string_view text, std::optional<int>) {
              lines << QString::fromUtf8(text.data(), qsizetype(text.size()));
          }))
    {
    }
    ~LogCapture() { ovantu::setDebugLog(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

private:
    ovantu::DebugLogFunction m_previous;
};
