"""Shared driver of the desktop tests: a private X server (Xvfb, found through -displayfd) with
the openbox window manager, Keyzel95 started from a program folder of its own, and the X tools
(xdotool, xprop, xwininfo, xclip) that drive and inspect them.

Nothing here waits without a deadline: every wait ends in a failure that names the windows on
the screen, and every process started here is killed when the test ends or its runner dies.
"""
import ctypes
import ctypes.util
import json
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

PROGRAM = os.environ.get("KEYZEL_PROGRAM", "")
HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN = (1280, 1024)
# Exit code that CTest reads as "skipped" (SKIP_RETURN_CODE).
SKIPPED = 77

_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)


def _die_with_runner():
    # PR_SET_PDEATHSIG: a test runner killed by its timeout takes its X server along.
    _libc.prctl(1, signal.SIGKILL)


def wait_for(what, probe, timeout=10.0, describe=None):
    """probe() until it returns something true; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            extra = f"; on screen: {describe()}" if describe else ""
            raise AssertionError(f"timed out after {timeout} s waiting for {what}{extra}")
        time.sleep(0.05)


def x_server_startable():
    """None, or why no X server can be started here."""
    if shutil.which("Xvfb") is None:
        return "Xvfb is not installed"
    try:
        Display(window_manager=False).close()
    except (OSError, RuntimeError) as error:
        return str(error)
    return None


class Display:
    """An Xvfb of its own, optionally with openbox."""

    def __init__(self, xvfb_args=(), window_manager=True):
        self.processes = []
        self.runtime = tempfile.mkdtemp(prefix="keyzel-xdg-")
        read, write = os.pipe()
        try:
            xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                 "-nolisten", "tcp", *xvfb_args],
                pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, preexec_fn=_die_with_runner)
            self.processes.append(xvfb)
            os.close(write)
            write = None
            number = b""
            deadline = time.monotonic() + 15
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read], [], [], left)[0]:
                    raise RuntimeError("Xvfb did not report its display number")
                chunk = os.read(read, 16)
                if not chunk:
                    raise RuntimeError("Xvfb ended before reporting its display number")
                number += chunk
        except Exception:
            self.close()
            raise
        finally:
            os.close(read)
            if write is not None:
                os.close(write)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "GTK_IM_MODULE", "QT_IM_MODULE"):
            self.env.pop(name, None)
        self.env.update({"DISPLAY": self.name, "XDG_RUNTIME_DIR": self.runtime, "NO_AT_BRIDGE": "1",
                         "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        if window_manager:
            log = open(os.path.join(self.runtime, "openbox.txt"), "w+")
            self.start(["openbox", "--sm-disable"], stdout=log, stderr=subprocess.STDOUT)
            try:
                wait_for("openbox to manage the screen",
                         lambda: "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 30)
            except AssertionError:
                log.seek(0)
                print(f"openbox on {self.name}: {log.read()}; xdpyinfo: {self.run('xdpyinfo')[:300]}")
                self.close()
                raise
            finally:
                log.close()

    def start(self, argv, env=None, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL,
                                   preexec_fn=_die_with_runner, **kwargs)
        self.processes.append(process)
        return process

    def run(self, *argv, check=False, timeout=10, input=None):
        done = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout,
                              input=input)
        if check and done.returncode != 0:
            raise AssertionError(f"{' '.join(argv)} failed: {done.stderr.strip()}")
        return done.stdout

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(timeout=5)
        self.processes = []
        shutil.rmtree(self.runtime, ignore_errors=True)

    # What the window manager and the X server say.

    def visible_windows(self, pid=None, name=None):
        argv = ["xdotool", "search", "--all", "--onlyvisible"]
        if pid is not None:
            argv += ["--pid", str(pid)]
        argv += ["--name", name or "."]
        return [int(line) for line in self.run(*argv).split()]

    def title(self, window):
        return self.run("xdotool", "getwindowname", str(window)).rstrip("\n")

    def describe(self):
        return ", ".join(f"{hex(w)} '{self.title(w)}'" for w in self.visible_windows()) or "nothing"

    def active_window(self):
        match = re.search(r"window id # (0x[0-9a-f]+)", self.run("xprop", "-root", "_NET_ACTIVE_WINDOW"))
        return int(match.group(1), 16) if match else 0

    def stacking(self):
        """Managed windows, bottom to top."""
        text = self.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", text)]

    def transient_for(self, window):
        match = re.search(r"window id # (0x[0-9a-f]+)", self.run("xprop", "-id", str(window), "WM_TRANSIENT_FOR"))
        return int(match.group(1), 16) if match else 0

    def net_wm_state(self, window):
        return self.run("xprop", "-id", str(window), "_NET_WM_STATE")

    def accepts_focus(self, window):
        """The input field of the window's WM_HINTS."""
        return "focus: True" in self.run("xprop", "-id", str(window), "WM_HINTS")

    def mapped(self, window):
        return "IsViewable" in self.run("xwininfo", "-id", str(window))

    def client_rect(self, window):
        info = self.run("xwininfo", "-id", str(window))
        value = {key: int(number) for key, number in
                 re.findall(r"(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)", info)}
        return (value["Absolute upper-left X"], value["Absolute upper-left Y"], value["Width"], value["Height"])

    def frame_rect(self, window):
        x, y, width, height = self.client_rect(window)
        extents = re.findall(r"\d+", self.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS").split("=")[-1])
        left, right, top, bottom = (int(e) for e in extents) if len(extents) == 4 else (0, 0, 0, 0)
        return (x - left, y - top, width + left + right, height + top + bottom)

    def work_area(self):
        numbers = [int(n) for n in re.findall(r"\d+", self.run("xprop", "-root", "_NET_WORKAREA").split("=")[-1])]
        return tuple(numbers[:4]) if len(numbers) >= 4 else (0, 0) + SCREEN

    def settle_window_manager(self):
        """Waits until the window manager has handled the events sent to it so far: it handles
        them in order, so once it has answered a request of ours, the earlier ones are done."""
        desktops = int(self.run("xdotool", "get_num_desktops").strip())
        for count in (desktops + 1, desktops):
            self.run("xdotool", "set_num_desktops", str(count), check=True)
            wait_for(f"the window manager to show {count} desktops",
                     lambda: self.run("xdotool", "get_num_desktops").strip() == str(count))

    def clipboard(self):
        done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env, capture_output=True,
                              timeout=10)
        return done.stdout.decode() if done.returncode == 0 else ""

    def set_clipboard(self, text):
        # xclip stays behind to serve the selection until another program takes it.
        process = subprocess.Popen(["xclip", "-i", "-selection", "clipboard", "-quiet"], env=self.env,
                                   stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   preexec_fn=_die_with_runner)
        self.processes.append(process)
        process.stdin.write(text.encode())
        process.stdin.close()
        wait_for(f"the clipboard to hold {text!r}", lambda: self.clipboard() == text)

    def keys(self, *names):
        self.run("xdotool", "key", "--delay", "40", *names, check=True)

    def type(self, text):
        self.run("xdotool", "type", "--delay", "40", text, check=True)

    def click(self, window, x, y):
        self.run("xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1", check=True)

    def screenshot(self, name):
        """Saves the screen under $KEYZEL_SHOTS, when set, for a person to look at."""
        folder = os.environ.get("KEYZEL_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            self.run("import", "-window", "root", os.path.join(folder, name + ".png"), timeout=30)


class Palette:
    """Keyzel95 started from a program folder holding the given settings file."""

    def __init__(self, display, settings, env=None):
        self.display = display
        self.folder = tempfile.mkdtemp(prefix="keyzel-program-")
        program = os.path.join(self.folder, "Keyzel95")
        shutil.copy(PROGRAM, program)
        with open(os.path.join(self.folder, "Keyzel95.ini"), "w", encoding="utf-8") as ini:
            ini.write(settings)
        self.log = open(os.path.join(self.folder, "output.txt"), "w+")
        # A configuration folder of its own: nothing the user (or an earlier run) keeps there, such
        # as the recently used characters, changes what the program shows.
        config = {"XDG_CONFIG_HOME": os.path.join(self.folder, "config")}
        self.process = display.start([program], env={**display.env, **config, **(env or {})}, stdout=self.log,
                                     stderr=subprocess.STDOUT)

    def close(self):
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def windows(self, title):
        return self.display.visible_windows(self.process.pid, "^" + re.escape(title) + "$")

    def wait_window(self, title, timeout=15.0):
        """The one visible window of the program with this title."""
        found = wait_for(f"the window '{title}'", lambda: self.windows(title), timeout, self.display.describe)
        if len(found) != 1:
            raise AssertionError(f"{len(found)} windows titled '{title}'")
        return found[0]

    def wait_gone(self, title, timeout=10.0):
        wait_for(f"the window '{title}' to close", lambda: not self.windows(title), timeout, self.display.describe)

    def main_window(self):
        return wait_for("the palette", lambda: self.display.visible_windows(self.process.pid, r"^Keyzel95( - .*)?$"),
                        15.0, self.display.describe)[0]

    def wait_active(self, window, timeout=10.0):
        wait_for(f"{self.display.title(window)!r} to have the focus",
                 lambda: self.display.active_window() == window, timeout,
                 lambda: f"{self.display.describe()}; active {hex(self.display.active_window())}")

    def start_past_about(self):
        """Closes the About box shown at start-up; returns the palette once it has the focus."""
        about = self.wait_window("Keyzel95 About")
        self.wait_active(about)
        self.display.keys("Return")
        self.wait_gone("Keyzel95 About")
        palette = self.main_window()
        self.wait_active(palette)
        return palette

    def choose_language(self, name):
        self.display.keys("alt+l")
        dialog = self.wait_window("Keyzel Language Selection")
        self.wait_active(dialog)
        self.display.type(name)
        self.display.keys("Return")
        self.wait_gone("Keyzel Language Selection")
        return wait_for(f"the caption to name {name}",
                        lambda: self.windows(f"Keyzel95 - {name}"), 10.0, self.display.describe)[0]

    def wait_exit(self, timeout=10.0):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"Keyzel95 still runs; on screen: {self.display.describe()}") from None


class TextTarget:
    """A GTK window with a text field, in a process of its own (text_target.py)."""

    def __init__(self, display):
        self.display = display
        self.state_file = os.path.join(display.runtime, "target.json")
        display.start(["/usr/bin/python3", os.path.join(HERE, "text_target.py"), self.state_file])
        self.window = wait_for("the text target", lambda: self.state().get("window"), 20.0, display.describe)

    def state(self):
        try:
            with open(self.state_file, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}


class Keyboard:
    """The X server's key map and pressed keys, read through Xlib."""

    def __init__(self, display_name):
        self.xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        self.xlib.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                                  ctypes.POINTER(ctypes.c_int)]
        self.xlib.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                               ctypes.POINTER(ctypes.c_int)]
        self.xlib.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char * 32]
        self.xlib.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                     ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        self.xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xlib.XFree.argtypes = [ctypes.c_void_p]
        self.xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.xlib.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError("cannot open " + display_name)

    def close(self):
        self.xlib.XCloseDisplay(self.display)

    def mapping(self):
        low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        self.xlib.XDisplayKeycodes(self.display, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        syms = self.xlib.XGetKeyboardMapping(self.display, low.value, count, ctypes.byref(per))
        result = [syms[i] for i in range(count * per.value)]
        self.xlib.XFree(syms)
        return result

    def code_giving(self, keysym):
        """The first key code that gives keysym."""
        low, high = ctypes.c_int(), ctypes.c_int()
        self.xlib.XDisplayKeycodes(self.display, ctypes.byref(low), ctypes.byref(high))
        mapping = self.mapping()
        return low.value + mapping.index(keysym) // (len(mapping) // (high.value - low.value + 1))

    def set_key(self, code, keysym):
        """Makes the key code give keysym alone, as xmodmap does."""
        self.xlib.XChangeKeyboardMapping(self.display, code, 1, (ctypes.c_ulong * 1)(keysym), 1)
        self.xlib.XSync(self.display, 0)

    def pressed(self):
        keys = (ctypes.c_char * 32)()
        self.xlib.XQueryKeymap(self.display, keys)
        return [code for code in range(256) if keys.raw[code // 8] & (1 << (code % 8))]


class DesktopTest(unittest.TestCase):
    """A fresh X server with openbox for every test; what a test starts ends with it."""

    xvfb_args = ()

    def setUp(self):
        if not PROGRAM or not os.path.exists(PROGRAM):
            self.fail("KEYZEL_PROGRAM does not name the built Keyzel95")
        self.display = Display(self.xvfb_args)
        self.addCleanup(self.display.close)

    def palette(self, settings, env=None):
        palette = Palette(self.display, settings, env)
        self.addCleanup(palette.close)
        return palette


def main():
    reason = x_server_startable()
    if reason:
        print(f"SKIPPED: no X server can be started here ({reason})")
        raise SystemExit(SKIPPED)
    unittest.main(verbosity=2)
