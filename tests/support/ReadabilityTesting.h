#pragma once
// A chart page, panel or sheet readable as a user sees it: every visible text
// against the surface under it (ContrastCheck), less the colours the design
// fixes for its marks; a picture of the window under /tmp for a look.
#include "ContrastCheck.h"

#include <QDebug>
#include <QQuickItem>

#include <algorithm>
#include <QDir>
#include <QPair>
#include <QQuickWindow>
#include <QString>
#include <QTest>

namespace ovantu::testsupport {

struct Readability {
    // Text colours the design fixes (marks): left out wherever they stand.
    QList<QColor> fixedColours;
    // A text colour on a surface colour the design fixes as a pair (a
    // button's label on the button's own fill): left out on that surface only.
    QList<QPair<QColor, QColor>> fixedPairs;
};

// What is unreadable in `window` ("" when all is readable, or a line saying
// that fewer than `minimumTexts` texts were seen); saves the window's grab as
// /tmp/<picture>.png and writes each finding to the test log. With `root`,
// only the texts under it (a sheet over the page, whose covered texts do not
// count).
inline QString unreadableTexts(QQuickWindow* window, const Readability& design, int minimumTexts,
                               const QString& picture, QQuickItem* root = nullptr)
{
    QTest::qWait(50);
    const QImage grab = window->grabWindow();
    grab.save(QDir::temp().filePath(picture + QStringLiteral(".png")));
    ContrastCheck check;
    check.exclude(design.fixedColours);
    QList<ContrastFinding> findings;
    for (const ContrastFinding& f : check.findings(root ? root : window->contentItem(), grab)) {
        const bool fixedPair = std::any_of(design.fixedPairs.cbegin(), design.fixedPairs.cend(), [&](const auto& p) {
            return p.first.rgb() == f.foreground.rgb() && p.second.rgb() == f.background.rgb();
        });
        if (!fixedPair)
            findings.append(f);
    }
    if (!findings.isEmpty()) {
        const QString text = picture + QStringLiteral(":\n") + ContrastCheck::describe(findings);
        qWarning().noquote() << text;
        return text;
    }
    if (check.checkedCount() < minimumTexts)
        return picture + QStringLiteral(": only %1 texts seen").arg(check.checkedCount());
    return {};
}

} // namespace ovantu::testsupport
