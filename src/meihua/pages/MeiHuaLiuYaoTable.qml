pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.LiuYao

// The Mei Hua twin of the Liu Yao line table: the changed hexagram always
// shown (it repeats the main one when no line moves), no red glyphs (the
// ○ / × marks show the moving lines), the platform's default font.
LiuYaoLineTable {
    showChanged: true
    redMovingLines: false
    movingFlags: []
}
