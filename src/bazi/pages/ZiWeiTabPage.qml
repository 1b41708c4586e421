pragma ComponentBehavior: Bound
import QtQuick
import Ovantu.BaZi.Pages

// The 紫微 module tab: the BaZi form and chart, through the same route.
BaZiTabPage {
}
