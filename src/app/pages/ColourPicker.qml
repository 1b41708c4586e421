pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Ovantu.Controls

// A hue, saturation and value palette with a hue slider and a hexadecimal
// bar; no alpha. Reports every colour the user moves to.
Column {
    id: root

    property color startColour: "#000000"
    property real hue: 0
    property real saturation: 0
    property real value: 0
    readonly property color colour: Qt.hsva(root.hue, root.saturation, root.value, 1)

    signal moved(color colour)

    width: 260
    spacing: 10

    function load(c: color): void {
        root.hue = Math.max(0, c.hsvHue);
        root.saturation = c.hsvSaturation;
        root.value = c.hsvValue;
        hexField.text = root.hexText(c);
    }
    function hexText(c: color): string {
        return c.toString().slice(1);
    }
    function report(): void {
        hexField.text = root.hexText(root.colour);
        root.moved(root.colour);
    }

    Component.onCompleted: root.load(root.startColour)

    Rectangle {
        id: palette
        objectName: "palette"
        width: root.width
        height: root.width * 0.8
        color: Qt.hsva(root.hue, 1, 1, 1)
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#FFFFFFFF" }
                GradientStop { position: 1; color: "#00FFFFFF" }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "#00000000" }
                GradientStop { position: 1; color: "#FF000000" }
            }
        }
        Rectangle {
            x: root.saturation * palette.width - 6
            y: (1 - root.value) * palette.height - 6
            width: 12
            height: 12
            radius: 6
            color: "transparent"
            border.color: root.value > 0.5 ? "#000000" : "#FFFFFF"
            border.width: 2
        }
        MouseArea {
            anchors.fill: parent
            function pick(mouse: var): void {
                root.saturation = Math.min(1, Math.max(0, mouse.x / width));
                root.value = 1 - Math.min(1, Math.max(0, mouse.y / height));
                root.report();
            }
            onPressed: mouse => pick(mouse)
            onPositionChanged: mouse => pick(mouse)
        }
    }
    // The hue slider's groove shows the hues it picks from, red to red.
    QQC2.Slider {
        id: hueSlider
        objectName: "hueSlider"
        width: root.width
        from: 0
        to: 1
        value: root.hue
        onMoved: {
            root.hue = value;
            root.report();
        }
        background: Rectangle {
            objectName: "hueSpectrum"
            x: hueSlider.leftPadding
            y: hueSlider.topPadding + (hueSlider.availableHeight - height) / 2
            width: hueSlider.availableWidth
            height: 12
            radius: 6
            border.width: 1
            border.color: Theme.outlineVariant
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0 / 6; color: "#FF0000" }
                GradientStop { position: 1 / 6; color: "#FFFF00" }
                GradientStop { position: 2 / 6; color: "#00FF00" }
                GradientStop { position: 3 / 6; color: "#00FFFF" }
                GradientStop { position: 4 / 6; color: "#0000FF" }
                GradientStop { position: 5 / 6; color: "#FF00FF" }
                GradientStop { position: 6 / 6; color: "#FF0000" }
            }
        }
        handle: Rectangle {
            x: hueSlider.leftPadding + hueSlider.visualPosition * (hueSlider.availableWidth - width)
            y: hueSlider.topPadding + (hueSlider.availableHeight - height) / 2
            width: 20
            height: 20
            radius: 10
            color: Qt.hsva(root.hue, 1, 1, 1)
            border.width: 3
            border.color: "#FFFFFF"
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 1
                border.color: "#66000000"
            }
        }
    }
    QQC2.TextField {
        id: hexField
        objectName: "hexField"
        width: root.width
        placeholderText: "RRGGBB"
        color: Theme.onSurface
        // The value opens selected (to be replaced), readable in both themes.
        selectionColor: Theme.primary
        selectedTextColor: Theme.onPrimary
        FocusMark { textField: true; shown: FocusKeys.byKeyboard(hexField) }
        // Six or eight hexadecimal digits; an alpha part is dropped.
        onEditingFinished: {
            const digits = text.replace(/#/g, "");
            if (!/^([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/.test(digits))
                return;
            const c = Qt.color("#" + digits.slice(-6));
            root.load(c);
            root.moved(root.colour);
        }
    }
}
