#pragma once
// Whether the texts of a page can be read whole where they stand: every
// visible text (a Text, a field's TextInput or TextEdit) is looked at where
// it paints its glyphs (contentWidth × contentHeight placed by its
// alignment and padding, in scene coordinates), and fails
// - when that rect leaves the box of its nearest ancestor that draws a
//   surface (a filled or framed Rectangle, a control's background) or clips,
//   unless that ancestor is a view that scrolls the whole rect into sight;
//   likewise when a surface drawn around it (a stem's frame, a cell) leaves
//   the surface or view it stands on: a cut frame cuts the text it frames;
// - when a cell (an opaque Rectangle, a control's opaque background), a
//   field's text or a shown scroll bar drawn later than the text lies over
//   it (a translucent veil over a locked panel and a bare tap area over a
//   label do not hide it), or a shown scroll bar lies over a surface drawn
//   around it (a field's frame, a card) narrower than the bar's view;
// - when it lies beyond the window's edge and the view that scrolls it
//   into sight shows no standing bar that way (a page's bar, AlwaysOn), or
//   no view scrolls it at all;
// - when it is truncated (elided or cut to its line count) and no other way
//   to read it is named: a `wholeTextShownBy` property on the text, naming
//   where the whole text is shown.
// One pixel of tolerance everywhere.

#include <QString>
#include <QStringList>

class QQuickItem;

namespace ovantu::testsupport {

// One line per text that fails, naming the text, its rects and the reason.
QStringList textFitProblems(QQuickItem* root);

} // namespace ovantu::testsupport
