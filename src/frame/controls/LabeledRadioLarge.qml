pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.Controls

// The labelled radio with a 22 × 20 box at scale 1 and its own active colour.
LabeledRadio {
    boxWidth: 22
    boxHeight: 20
    scaleFactor: 1.0
}
