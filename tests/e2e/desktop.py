"""What the real-window tests on a desktop share: a program on a
pseudo-terminal, the X tools, the checks and the waits.

Every wait is for something the program shows (a window, a title, output, a
line of its wait trace, its exit), with a generous deadline; nothing waits a
fixed time.
"""
import os
import subprocess
import termios
import threading
import time

failures = []


def check(name, ok, detail=""):
    print(("ok: " if ok else "FAIL: ") + name + ("" if ok else ": " + detail), flush=True)
    if not ok:
        failures.append(name)


def wait_for(what, cond, deadline=30.0):
    """Polls cond() until it returns something true; fails after the deadline."""
    end = time.monotonic() + deadline
    while True:
        got = cond()
        if got:
            return got
        if time.monotonic() > end:
            raise TimeoutError("waited in vain for " + what)
        time.sleep(0.02)


def xdo(*args):
    r = subprocess.run(["xdotool", *map(str, args)], capture_output=True, timeout=10)
    return r.stdout.decode("utf-8", "replace").strip() if r.returncode == 0 else None


def title_of(w):
    return xdo("getwindowname", w) or ""


def geometry(w):
    out = xdo("getwindowgeometry", "--shell", w) or ""
    vals = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(vals.get("WIDTH", 0)), int(vals.get("HEIGHT", 0))


def resize(w, width, height):
    xdo("windowsize", w, width, height)
    # The window manager applies the size (and the window's minimum, which
    # may keep it higher) on its own time.
    wait_for("the window %d wide" % width, lambda: geometry(w)[0] == width)


def picture_origin(w):
    """Where the logical 640 x 480 picture lies in the window: scale and offset."""
    width, height = geometry(w)
    scale = max(1, min(width // 640, height // 480))
    return scale, (width - 640 * scale) // 2, (height - 480 * scale) // 2, width, height


def click(w, x, y, button):
    xdo("mousemove", "--window", w, x, y)
    xdo("click", button)


def root_windows(prop):
    """The window ids of a root window property (_NET_CLIENT_LIST_STACKING, _NET_ACTIVE_WINDOW)."""
    r = subprocess.run(["xprop", "-root", prop], capture_output=True, text=True, timeout=10)
    if "#" not in r.stdout:
        return []
    return [int(v.strip(), 16) for v in r.stdout.split("#", 1)[1].split(",") if v.strip()]


class Image:
    """A window's pixels as x11_window grab writes them (binary PPM)."""

    def __init__(self, path):
        data = open(path, "rb").read()
        magic, size, maxval, self.pixels = data.split(b"\n", 3)
        self.width, self.height = map(int, size.split())

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def logical(self, scale, ox, oy):
        """The 640 x 480 picture shown at scale from the offset, one pixel per logical pixel."""
        return bytes(b for y in range(480) for x in range(640) for b in self.at(ox + scale * x, oy + scale * y))


class Program:
    """A program on a pseudo-terminal (output not post-processed, so its
    bytes arrive as written), with its wait trace; its output is collected
    as it comes."""

    def __init__(self, exe, cwd, name, args=()):
        self.name = name
        self.trace = os.path.join(cwd, name + ".waits")
        if os.path.exists(self.trace):
            os.remove(self.trace)
        self.master, self.slave = os.openpty()
        mode = termios.tcgetattr(self.slave)
        mode[1] &= ~termios.OPOST
        termios.tcsetattr(self.slave, termios.TCSANOW, mode)
        env = dict(os.environ, SDL_VIDEODRIVER="x11", LANG="C", LC_ALL="C", PROBE_WAIT_TRACE=self.trace)
        env.pop("WAYLAND_DISPLAY", None)
        self.proc = subprocess.Popen([exe, *args], stdin=self.slave, stdout=self.slave, stderr=self.slave,
                                     cwd=cwd, env=env, start_new_session=True)
        self.out = b""
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                data = os.read(self.master, 4096)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                self.out += data

    def output(self):
        with self.lock:
            return self.out

    def type(self, text):
        os.write(self.master, text.encode())

    def press(self, keys):
        """Types keys once the program reads the terminal key by key (before
        that the terminal would echo them, and take 127 as its erase key)."""
        wait_for("the terminal in key-at-a-time mode", lambda: not (self.lflag() & termios.ICANON)
                 or self.proc.poll() is not None)
        self.type(keys)

    def lflag(self):
        return termios.tcgetattr(self.slave)[3]

    def waits(self):
        """How many waits for input the program has begun (its wait trace)."""
        try:
            with open(self.trace) as f:
                return sum(1 for _ in f)
        except FileNotFoundError:
            return 0

    def wait_step(self, n):
        """Until the program has begun its n-th wait for input."""
        wait_for("wait %d of %s" % (n, self.name), lambda: self.waits() >= n or self.proc.poll() is not None)
        if self.proc.poll() is not None:
            raise TimeoutError("%s ended before wait %d: %r" % (self.name, n, self.output()[-300:]))

    def finish(self):
        """After the exit: the terminal's local modes, then all the output
        (with the last descriptor of the terminal closed, reading ends once
        everything the program wrote has been read)."""
        flags = self.lflag()
        os.close(self.slave)
        self.reader.join(timeout=20)
        return flags

    def window(self):
        return wait_for("the window", lambda: (xdo("search", "--onlyvisible", "--name", "^" + self.name) or "").split("\n")[-1])

    def wait_exit(self, deadline=30.0):
        try:
            return self.proc.wait(timeout=deadline)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
