pragma ComponentBehavior: Bound
import QtQuick

// A part of a page that its first frame does not show (a dialog, an
// overlay), from its own file: its types are loaded and it is built after
// the window has shown a frame, in slices between the frames that follow, so
// that the first frame waits for none of it; or at once, whatever has been
// shown, when `wanted` turns on. A part built so takes no focus. Once built,
// it stays.
Loader {
    id: root

    // The part's file.
    property url file
    // The part is needed now (it is to be shown).
    property bool wanted: false

    function build(): void {
        if (root.item)
            return;
        root.asynchronous = !root.wanted;
        // A build in slices still under way gives way to a whole one.
        if (root.wanted)
            root.source = "";
        root.source = root.file;
    }

    onWantedChanged: {
        if (root.wanted)
            root.build();
    }
    Component.onCompleted: {
        if (root.wanted)
            root.build();
    }

    Connections {
        target: root.Window.window
        enabled: root.source.toString() === ""
        function onFrameSwapped(): void {
            root.build();
        }
    }
}
