#pragma once
// Where a test writes its files: a folder of its own under the temporary
// folder (TMPDIR when set), made on first use and removed when the test
// ends, so two runs side by side never write the same name. Screenshots go
// there too, unless OVANTU_TEST_SHOTS names a folder to keep them in for a
// look.
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace ovantu::testsupport {

// The test's own temporary folder.
inline QString testFolder()
{
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("ovantu-test-XXXXXX")));
    return dir.path();
}

// `name` (which may hold sub-folders, made here) inside `folder`.
inline QString fileIn(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

// A file of the test's own, e.g. testFile("prefs.ini").
inline QString testFile(const QString& name)
{
    return fileIn(testFolder(), name);
}

// Where the screenshot `name` (e.g. "bazi_form_dark.png") is saved: in
// $OVANTU_TEST_SHOTS when it is set, else in the test's own folder.
inline QString shotFile(const QString& name)
{
    const QString kept = qEnvironmentVariable("OVANTU_TEST_SHOTS");
    return fileIn(kept.isEmpty() ? testFolder() : kept, name);
}

} // namespace ovantu::testsupport
