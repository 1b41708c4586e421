#pragma once
// A chart page, panel or sheet readable as a user sees it: every visible text
// against the surface under it (ContrastCheck), less the colours the design
// fixes for its marks; a picture of the window in the test's own folder for a look.
#include "TestFolder.h"
#include "Settle.h"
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
    // Text colours the design fixes (marks, chosen for light cards): left out
    // on light surfaces only. On a dark surface, which is the dark theme's
    // (a surface the design fixes stays light), a mark takes the theme's
    // lighter tone of its hue (Theme.mark) and is checked like any text.
    QList<QColor> fixedColours;
    // A text colour on a surface colour the design fixes as a pair (a
    // button's label on the button's own fill): left out on that surface only.
    QList<QPair<QColor, QColor>> fixedPairs;
};

// What is unreadable in `window` ("" when all is readable, or a line saying
// that fewer than `minimumTexts` texts were seen); saves the window's grab as
// <picture>.png (shotFile) and writes each finding to the test log. With `root`,
// only the texts under it (a sheet over the page, whose covered texts do not
// count).
inline QString unreadableTexts(QQuickWindow* window, const Readability& design, int minimumTexts,
                               const QString& picture, QQuickItem* root = nullptr)
{
    if (!ovantu::testsupport::waitSettled(window))
        return QStringLiteral("the window did not come to rest");
    const QImage grab = window->grabWindow();
    grab.save(ovantu::testsupport::shotFile(picture + QStringLiteral(".png")));
    ContrastCheck check;
    QList<ContrastFinding> findings;
    for (const ContrastFinding& f : check.findings(root ? root : window->contentItem(), grab)) {
        const bool fixedMark = std::any_of(design.fixedColours.cbegin(), design.fixedColours.cend(),
                                           [&](const QColor& c) { return c.rgb() == f.foreground.rgb(); });
        // A surface lighter than mid grey: more contrast to black than to white.
        const bool lightSurface = contrastRatio(f.background, Qt::black) > contrastRatio(f.background, Qt::white);
        if (fixedMark && lightSurface)
            continue;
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
