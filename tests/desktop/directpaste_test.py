"""Direct Paste: clicks on the palette's keys type their text into another program's text field,
which keeps the focus throughout; the clipboard, the key map and the modifiers are left as they
were."""
import os
import subprocess
import unittest

import desktoptest
from desktoptest import wait_for

# One key each: characters of no US key, the euro sign, an emoji beyond the BMP, and e followed
# by a combining acute accent.
KEYS = ["é", "ü", "ß", "€", "😀", "e\u0301"]
SETTINGS = f"""[Keyzel]
Languages=Direct
KeySize=45
PasteFormat=plainText
Direct={"".join(KEYS)},6,"DejaVu Sans",12
"""


class DirectPasteTest(desktoptest.DesktopTest):
    def start(self):
        """The text field's window, Keyzel95 showing the keys, and the X server's keyboard."""
        target = desktoptest.TextTarget(self.display)
        app = self.palette(SETTINGS)
        app.start_past_about()
        palette = app.choose_language("Direct")
        keyboard = desktoptest.Keyboard(self.display.name)
        self.addCleanup(keyboard.close)
        return target, app, palette, keyboard

    def test_clicks_type_into_the_focused_field_and_leave_the_rest_alone(self):
        display = self.display
        target, app, palette, keyboard = self.start()
        users_mapping = keyboard.mapping()
        display.set_clipboard("before")
        display.keys("alt+m", "d")
        wait_for("the clipboard to be emptied", lambda: display.clipboard() == "", 5)
        wait_for("the palette to show again", lambda: display.mapped(palette))
        display.screenshot("directpaste-mode")
        self.assertFalse(display.accepts_focus(palette), "the palette still asks for the keyboard focus")

        display.run("xdotool", "windowactivate", str(target.window))
        app.wait_active(target.window)
        display.set_clipboard("kept")
        # The keys' characters are bound to spare key codes for as long as the mode lasts.
        mapping = keyboard.mapping()
        self.assertNotEqual(mapping, users_mapping)
        focus_outs = target.state()["focus_outs"]

        x, y, width, height = display.client_rect(palette)
        menu = height - 45
        typed = ""
        for n, text in enumerate(KEYS):
            with self.subTest(key=text):
                display.click(palette, n * 45 + 22, menu + 22)
                typed += text
                wait_for(f"{typed!r} in the field", lambda: target.state().get("text") == typed, 10,
                         lambda: f"field holds {target.state().get('text')!r}")
        display.screenshot("directpaste-typed")

        self.assertEqual(target.state()["text"], "éüß€😀e\u0301")
        self.assertEqual(target.state()["focus_outs"], focus_outs, "the field lost the focus")
        self.assertEqual(display.active_window(), target.window)
        self.assertEqual(display.clipboard(), "kept")
        self.assertEqual(keyboard.pressed(), [], "keys are left pressed")
        self.assertEqual(keyboard.mapping(), mapping, "clicks changed the key map")

        # Back to single characters: the keys put their character on the clipboard again.
        display.click(palette, 8, 6)
        display.keys("s")
        wait_for("the palette to take the focus again", lambda: display.accepts_focus(palette))
        wait_for("the user's key map back", lambda: keyboard.mapping() == users_mapping, 5)
        display.click(palette, 22, menu + 22)
        wait_for("é on the clipboard", lambda: display.clipboard() == "é", 5)
        self.assertEqual(target.state()["text"], "éüß€😀e\u0301")

    def test_clicks_follow_changes_of_the_key_map_and_come_at_any_pace(self):
        """Another layout loaded and a key taken by another program between clicks, then clicks
        10 to 500 ms apart: every click types its own text, and leaving the mode gives back the
        key map as the user left it."""
        display = self.display
        target, app, palette, keyboard = self.start()
        display.keys("alt+m", "d")
        wait_for("the palette to show again", lambda: display.mapped(palette))
        display.run("xdotool", "windowactivate", str(target.window))
        app.wait_active(target.window)
        menu = display.client_rect(palette)[3] - 45

        def key_click(text):
            return ["mousemove", "--window", str(palette), str(KEYS.index(text) * 45 + 22), str(menu + 22),
                    "click", "1"]

        typed = ""

        def click(texts, pause=None):
            nonlocal typed
            argv = ["xdotool"]
            for text in texts:
                argv += key_click(text) + (["sleep", str(pause)] if pause else [])
                typed += text
            display.run(*argv, check=True, timeout=30)
            wait_for(f"{typed!r} in the field", lambda: target.state().get("text") == typed, 10,
                     lambda: f"field holds {target.state().get('text')!r}")

        click(["é", "ü"])
        # German: ü and ß have keys of their own; the codes bound for the palette may be gone.
        display.run("setxkbmap", "de", check=True)
        for text in ["ü", "ß", "é", "😀", "e\u0301"]:
            with self.subTest(layout="de", key=text):
                click([text])
        # Another program takes the key code that gives é for a letter of its own.
        keyboard.set_key(keyboard.code_giving(0xE9), 0x78)
        with self.subTest(key="é after its key code was taken"):
            click(["é"])
        display.run("setxkbmap", "us", check=True)
        users_mapping = keyboard.mapping()
        # One click first, which binds the codes again. Each change of the key map makes the window
        # manager renew its grabs; a click meanwhile freezes the pointer's buttons until it gets
        # to it, but not xdotool's pointer warps, which would carry a burst's clicks astray.
        click(["ü"])
        display.settle_window_manager()
        for pause in [0.5, 0.2, 0.05, 0.01]:
            with self.subTest(pause=pause):
                click(KEYS, pause)
        display.screenshot("directpaste-keymap-changes")
        self.assertEqual(keyboard.pressed(), [], "keys are left pressed")

        display.click(palette, 8, 6)
        display.keys("s")
        wait_for("the user's key map back", lambda: keyboard.mapping() == users_mapping, 5)


class AvailabilityTest(unittest.TestCase):
    """Direct Paste is offered only on X11 with the XTEST extension."""

    def probe(self, xvfb_args, platform):
        display = desktoptest.Display(xvfb_args, window_manager=False)
        self.addCleanup(display.close)
        env = dict(display.env, QT_QPA_PLATFORM=platform)
        return subprocess.run([os.environ["KEYZEL_TYPING_PROBE"]], env=env, capture_output=True, text=True,
                              timeout=30).stdout.strip()

    def test_offered_only_where_keys_can_be_sent(self):
        for xvfb_args, platform, expected in [
            ((), "xcb", "available"),
            (("-extension", "XTEST"), "xcb", "unavailable"),
            ((), "offscreen", "unavailable"),
        ]:
            with self.subTest(xvfb_args=xvfb_args, platform=platform):
                self.assertEqual(self.probe(xvfb_args, platform), expected)


if __name__ == "__main__":
    desktoptest.main()
