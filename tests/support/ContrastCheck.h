#pragma once
// Readability of a page as a user sees it: every visible text item (Text,
// Label, TextField, TextInput, TextEdit) of an enabled part of a window's item tree, its colour
// against the colour of the surface drawn under it, by the contrast ratio of
// the web content accessibility guidelines (at least 4.5 : 1 by default).
//
// The surface is read from a grab of the window: the most frequent colour
// inside the text's box, which is the ground the glyphs stand on (glyph
// pixels are few and antialiased into many colours). Texts whose colour a
// design fixes (marks in red, a fixed dark text on a fixed light cell) can be
// left out by colour.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace ovantu::testsupport {

// (L1 + 0.05) / (L2 + 0.05) of the relative luminances, lighter over darker;
// 1 for equal colours, 21 for black on white. Alpha is ignored.
double contrastRatio(const QColor& a, const QColor& b);

struct ContrastFinding {
    QString text;       // the item's text, cut to 24 characters
    QString where;      // object names and types from the window down
    QColor foreground;  // the text colour as drawn (item opacity applied)
    QColor background;  // the surface under it
    double ratio = 0;
    QRectF box;         // in window coordinates
};

class ContrastCheck {
public:
    // Leaves texts of this colour out (compared by RGB, alpha ignored).
    ContrastCheck& exclude(const QColor& colour);
    ContrastCheck& exclude(const QList<QColor>& colours);
    // When given, only texts of these colours are checked (e.g. the colours
    // of the current theme), less the excluded ones.
    ContrastCheck& onlyColours(const QList<QColor>& colours);
    ContrastCheck& minimumRatio(double ratio);

    // Every visible, non-empty text of the window's tree that is checked and
    // falls below the minimum. Grabs the window once (the caller lets
    // animations finish first).
    QList<ContrastFinding> findings(QQuickWindow* window) const;
    // The same over an already grabbed image of the window.
    QList<ContrastFinding> findings(QQuickItem* root, const QImage& grab) const;
    // How many texts the last call looked at (to make sure a check saw the page).
    int checkedCount() const { return m_checked; }

    // One line per finding, for a test's failure message.
    static QString describe(const QList<ContrastFinding>& findings);

private:
    bool isChecked(const QColor& colour) const;

    QList<QRgb> m_excluded;
    QList<QRgb> m_only;
    double m_minimum = 4.5;
    mutable int m_checked = 0;
};

} // namespace ovantu::testsupport
