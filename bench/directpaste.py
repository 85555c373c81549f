"""Direct Paste: a click on a palette key until its text is in another program's text field,
beside `xdotool type` of the same text into the same field, interleaved in one run.

    directpaste.py <Keyzel95> [runs]

Both sides start one xdotool process (the click with the pointer already on the key, or the
typing) and are timed from its start to the text's arrival, so the difference is the palette's
own share. Uses the desktop tests' driver: a private Xvfb with openbox.
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
import desktoptest  # noqa: E402

TEXTS = ["é", "😀", "e\u0301"]


def arrival(target, expected, timeout=10.0):
    deadline = time.monotonic() + timeout
    while target.state().get("text") != expected:
        if time.monotonic() > deadline:
            raise RuntimeError(f"{expected!r} did not arrive; the field holds {target.state().get('text')!r}")
        time.sleep(0.0005)
    return time.monotonic()


def timed(display, argv, target, expected):
    """Seconds from starting argv to expected in the field."""
    start = time.monotonic()
    process = subprocess.Popen(argv, env=display.env)
    arrived = arrival(target, expected)
    process.wait(timeout=10)
    return arrived - start


def main():
    desktoptest.PROGRAM = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    display = desktoptest.Display()
    try:
        target = desktoptest.TextTarget(display)
        settings = f"[Keyzel]\nLanguages=B\nKeySize=45\nPasteFormat=plainText\nB={''.join(TEXTS)},{len(TEXTS)}\n"
        palette = desktoptest.Palette(display, settings)
        palette.start_past_about()
        window = palette.choose_language("B")
        display.keys("alt+m", "d")
        desktoptest.wait_for("the palette to show again", lambda: display.mapped(window))
        display.run("xdotool", "windowactivate", str(target.window))
        palette.wait_active(target.window)
        menu = display.client_rect(window)[3] - 45

        print(f"{'text':8} {'palette click':>14} {'xdotool type':>14}   (median ms of {runs})")
        for index, text in enumerate(TEXTS):
            click, typed = [], []
            for _ in range(runs):
                before = target.state().get("text", "")
                display.run("xdotool", "mousemove", "--window", str(window), str(index * 45 + 22), str(menu + 22),
                            check=True)
                click.append(timed(display, ["xdotool", "click", "--delay", "0", "1"], target, before + text))
                typed.append(timed(display, ["xdotool", "type", text], target, before + text + text))
            shown = text.encode("unicode_escape").decode() if len(text) > 1 else text
            print(f"{shown:8} {statistics.median(click) * 1000:14.1f} {statistics.median(typed) * 1000:14.1f}")
        palette.close()
    finally:
        display.close()


if __name__ == "__main__":
    main()
