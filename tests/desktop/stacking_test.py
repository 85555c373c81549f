"""Every window Keyzel95 opens while its palette is shown stays above the palette and has the
focus, with "Keep on Top" on and off; the About box at start-up comes first and has the focus,
and the About box at exit stands above the palette until it is closed."""
import desktoptest
from desktoptest import wait_for

SETTINGS = """[Keyzel]
Languages=Seven,Unlisted
KeySize=45
PasteFormat=plainText
Seven=éüßàçèñ,5,"DejaVu Sans",12
"""

# Keys that open a window from the palette, the window's title, and the keys that close it.
WINDOWS = [
    ("alt+l", "Keyzel Language Selection", "Escape"),
    ("alt+m o", "Keyzel Options", "Escape"),
    ("alt+h a", "Keyzel95 About", "Return"),
    ("alt+h h", "Information", "Return"),  # no help file in the program folder
]


class StackingTest(desktoptest.DesktopTest):
    def assert_above_and_focused(self, window, palette):
        display = self.display
        title = display.title(window)
        owner = display.transient_for(window)
        owners = []
        while owner and owner not in owners:
            owners.append(owner)
            if owner == palette:
                break
            owner = display.transient_for(owner)
        self.assertIn(palette, owners, f"'{title}' does not belong to the palette")
        stacking = display.stacking()
        self.assertGreater(stacking.index(window), stacking.index(palette), f"'{title}' is below the palette")
        self.app.wait_active(window)

    def open(self, keys, title):
        self.display.keys(*keys.split())
        return self.app.wait_window(title)

    def check_windows(self, keep_on_top):
        display = self.display
        self.app = self.palette(SETTINGS)
        about = self.app.wait_window("Keyzel95 About")
        self.assertEqual(display.visible_windows(self.app.process.pid), [about], "the About box is not the first window")
        self.app.wait_active(about)
        display.screenshot(f"startup-about-ontop{int(keep_on_top)}")
        display.keys("Return")
        palette = self.app.main_window()
        self.app.wait_active(palette)
        self.assertIn("_NET_WM_STATE_ABOVE", display.net_wm_state(palette))
        self.app.choose_language("Seven")
        if not keep_on_top:
            display.keys("alt+m", "k")
            wait_for("the palette to leave the top layer",
                     lambda: display.mapped(palette) and "_NET_WM_STATE_ABOVE" not in display.net_wm_state(palette))
            display.run("xdotool", "windowactivate", str(palette))
            self.app.wait_active(palette)

        for keys, title, close in WINDOWS:
            with self.subTest(window=title):
                window = self.open(keys, title)
                display.screenshot(f"{title.replace(' ', '-')}-ontop{int(keep_on_top)}")
                self.assert_above_and_focused(window, palette)
                display.keys(close)
                self.app.wait_gone(title)
                self.app.wait_active(palette)

        with self.subTest(window="font and confirmation"):
            font = self.open("alt+m f", "Select Font")
            self.assert_above_and_focused(font, palette)
            display.keys("Return")
            confirm = self.app.wait_window("Confirm")
            display.screenshot(f"confirm-ontop{int(keep_on_top)}")
            self.assert_above_and_focused(confirm, palette)
            display.keys("n")
            self.app.wait_gone("Confirm")
            self.app.wait_active(palette)

        with self.subTest(window="error box"):
            self.open("alt+l", "Keyzel Language Selection")
            display.type("Unlisted")
            display.keys("Return")
            error = self.app.wait_window("Keyzel 95")
            display.screenshot(f"error-ontop{int(keep_on_top)}")
            self.assert_above_and_focused(error, palette)
            display.keys("Return")
            self.app.wait_gone("Keyzel 95")

        with self.subTest(window="About box at exit"):
            display.run("xdotool", "windowactivate", str(palette))
            self.app.wait_active(palette)
            display.keys("alt+F4")
            about = self.app.wait_window("Keyzel95 About")
            display.screenshot(f"exit-about-ontop{int(keep_on_top)}")
            self.assert_above_and_focused(about, palette)
            display.keys("Return")
            self.assertEqual(self.app.wait_exit(), 0)

    def test_windows_stay_above_the_palette_kept_on_top(self):
        self.check_windows(keep_on_top=True)

    def test_windows_stay_above_the_palette_not_kept_on_top(self):
        self.check_windows(keep_on_top=False)


if __name__ == "__main__":
    desktoptest.main()
