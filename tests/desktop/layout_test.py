"""The palette on a real screen: it stays mapped with a usable menu bar whatever the layout, and
after every layout its frame lies within the screen's available area, as does the options
dialog, also at QT_SCALE_FACTOR=2."""
import desktoptest
from desktoptest import wait_for

LONG = "".join(chr(0x100 + n) for n in range(220))
VERY_LONG = "".join(chr(0x100 + n) for n in range(1023))


def settings(key_size, record):
    return f"[Keyzel]\nLanguages=L\nKeySize={key_size}\nPasteFormat=plainText\nL={record}\n"


class LayoutTest(desktoptest.DesktopTest):
    def start(self, ini, env=None):
        self.app = self.palette(ini, env)
        self.app.start_past_about()

    def assert_within_screen(self, window):
        x, y, width, height = self.display.frame_rect(window)
        left, top, area_width, area_height = self.display.work_area()
        title = self.display.title(window)
        self.assertGreaterEqual(x, left, f"'{title}' starts left of the screen")
        self.assertGreaterEqual(y, top, f"'{title}' starts above the screen")
        if width <= area_width:
            self.assertLessEqual(x + width, left + area_width, f"'{title}' runs off the right")
        if height <= area_height:
            self.assertLessEqual(y + height, top + area_height, f"'{title}' runs off the bottom")

    def test_the_window_never_vanishes_and_its_menu_bar_works(self):
        cases = [
            # name, key size, record, an error box shown on choosing
            ("empty record", 45, "", True),
            ("no characters, no columns", 45, ",0", False),
            ("keys of no size", 0, "abc,5,Arial,-30", False),
        ]
        for name, key_size, record, error in cases:
            with self.subTest(name):
                self.start(settings(key_size, record))
                self.display.keys("alt+l")
                self.app.wait_window("Keyzel Language Selection")
                self.display.keys("Home", "Return")
                if error:
                    self.app.wait_window("Keyzel 95")
                    self.display.keys("Return")
                    self.app.wait_gone("Keyzel 95")
                palette = wait_for("the caption", lambda: self.app.windows("Keyzel95 - L"), 10,
                                   self.display.describe)[0]
                self.display.screenshot("vanish-" + name.replace(" ", "-").replace(",", ""))
                self.assertTrue(self.display.mapped(palette), "the palette is no longer shown")
                x, y, width, height = self.display.client_rect(palette)
                self.assertGreater(width, 0)
                self.assert_within_screen(palette)
                # The first menu item answers the mouse: its "Keep on Top" takes the palette off the top.
                self.assertIn("_NET_WM_STATE_ABOVE", self.display.net_wm_state(palette))
                self.display.click(palette, 8, 6)
                self.display.keys("k")
                wait_for("Keep on Top to turn off", lambda: self.display.mapped(palette)
                         and "_NET_WM_STATE_ABOVE" not in self.display.net_wm_state(palette))
                self.display.run("xdotool", "windowactivate", str(palette))
                self.app.wait_active(palette)
                self.display.keys("alt+l")
                self.app.wait_window("Keyzel Language Selection")
                self.display.keys("Escape")
                self.app.process.kill()
                self.app.process.wait(timeout=10)

    def test_layouts_and_dialogs_stay_on_the_screen(self):
        cases = [
            # name, settings, environment
            ("220 keys in rows of 20", settings(45, f"{LONG},20"), {}),
            ("1023 keys in rows of 5", settings(30, f"{VERY_LONG},5"), {}),
            ("220 keys at scale 2", settings(45, f"{LONG},20"), {"QT_SCALE_FACTOR": "2"}),
        ]
        for name, ini, env in cases:
            with self.subTest(name):
                self.start(ini, env)
                palette = self.app.choose_language("L")
                wait_for("the palette to grow", lambda: max(self.display.client_rect(palette)[2:]) > 400)
                # The window manager moves the frame after the request; give it a moment to settle.
                wait_for("the palette to be on the screen", lambda: self.on_screen(palette), 5)
                self.display.screenshot("onscreen-" + name.replace(" ", "-"))
                self.assert_within_screen(palette)

                self.display.keys("alt+m", "o")
                options = self.app.wait_window("Keyzel Options")
                wait_for("the options dialog to be framed", lambda: self.display.frame_rect(options)[1]
                         < self.display.client_rect(options)[1])
                self.display.screenshot("onscreen-options-" + name.replace(" ", "-"))
                self.assert_within_screen(options)
                self.display.keys("Escape")
                self.app.process.kill()
                self.app.process.wait(timeout=10)

    def on_screen(self, window):
        try:
            self.assert_within_screen(window)
            return True
        except AssertionError:
            return False


if __name__ == "__main__":
    desktoptest.main()
