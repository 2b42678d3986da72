"""probeview in a real window under a window manager, on a pseudo-terminal.

  window_desktop.py PROBEVIEW WORKDIR     (DISPLAY names an X server with a window manager)

1. A whole run on the 10 x 10 grid, the user playing the oracle of 2x + 3y <= 12:
   every question is answered from the point that the window's title names
   (keys on the terminal, or clicks into the picture), with the window resized
   on the way to 1600 x 400 (it may not become lower than the picture), to
   1400 x 1000 (the picture at scale 2) and back to 640 x 480; on the wider
   windows a click on the bar beside the picture, with the wrong answer's
   button, must be ignored. The report must name the right function, and its
   table must hold every titled point with the answer given for it.
2. The window killed from outside (xdotool windowkill) while a question is
   open: exit status 255, one line saying the window was lost, and the
   terminal back in canonical mode with echo.

Every wait is for something the program shows (a window, a title, output,
its exit), with a generous deadline; nothing waits a fixed time.
"""
import os
import re
import subprocess
import sys
import termios
import threading
import time

VIEW, WORK = sys.argv[1], sys.argv[2]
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


POINT_TITLE = re.compile(r"^probeview \u2014 point \((\d+), (\d+)\)$")


class Program:
    """probeview on a pseudo-terminal; its output is collected as it comes."""

    def __init__(self, size):
        self.master, self.slave = os.openpty()
        env = dict(os.environ, SDL_VIDEODRIVER="x11", LANG="C", LC_ALL="C")
        env.pop("WAYLAND_DISPLAY", None)
        self.proc = subprocess.Popen([VIEW], stdin=self.slave, stdout=self.slave, stderr=self.slave,
                                     cwd=WORK, env=env, start_new_session=True)
        self.out = b""
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.type(size + "\n")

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

    def lflag(self):
        return termios.tcgetattr(self.slave)[3]

    def finish(self):
        """After the exit: the terminal's local modes, then all the output
        (with the last descriptor of the terminal closed, reading ends once
        everything the program wrote has been read)."""
        flags = self.lflag()
        os.close(self.slave)
        self.reader.join(timeout=20)
        return flags

    def window(self):
        return wait_for("the window", lambda: (xdo("search", "--onlyvisible", "--name", "^probeview") or "").split("\n")[-1])

    def wait_exit(self, deadline=30.0):
        try:
            return self.proc.wait(timeout=deadline)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return None


def truth(x, y):
    return 2 * x + 3 * y <= 12  # value 0: the answer "true"


def picture_origin(w):
    """Where the logical 640 x 480 picture lies in the window: scale and offset."""
    width, height = geometry(w)
    scale = max(1, min(width // 640, height // 480))
    return scale, (width - 640 * scale) // 2, (height - 480 * scale) // 2, width, height


def click(w, x, y, button):
    xdo("mousemove", "--window", w, x, y)
    xdo("click", button)


def resize(w, width, height):
    xdo("windowsize", w, width, height)
    # The window manager applies the size (and the window's minimum) on its own time.
    wait_for("the window %dx%d wide" % (width, height), lambda: geometry(w)[0] == width)


def whole_run():
    p = Program("10 10")
    w = p.window()
    asked = {}
    plan = ["key", "key", "wide", "wide", "tall", "tall", "back", "back"]
    question = 0
    prompt = b"K1, K2 = ?"
    try:
        while True:
            # A point in the title is a question; the report on the terminal
            # (after "q" at "That's all") is the end.
            state = wait_for("a question or the report", lambda: (
                ("point", POINT_TITLE.match(title_of(w))) if POINT_TITLE.match(title_of(w)) else
                ("report", True) if p.output().count(prompt) >= 2 or b"f(x,y)" in p.output() else
                ("plain", True) if title_of(w) == "probeview" else None))
            if state[0] == "report":
                break
            if state[0] == "plain":
                # Between questions, or at "That's all": a "q" is ignored by a
                # question and moves the end screen on.
                p.type("q")
                wait_for("a new title or the report", lambda: title_of(w) != "probeview" or b"f(x,y)" in p.output())
                continue
            m = state[1]
            x, y = int(m.group(1)), int(m.group(2))
            check("point (%d, %d) asked once" % (x, y), (x, y) not in asked)
            answer = truth(x, y)
            asked[(x, y)] = answer
            how = plan[question] if question < len(plan) else "key"
            question += 1
            if how == "wide":
                resize(w, 1600, 400)
                check("the window is not lower than the picture", geometry(w)[1] >= 480, str(geometry(w)))
            elif how == "tall":
                resize(w, 1400, 1000)
            elif how == "back":
                resize(w, 640, 480)
            if how == "key":
                p.type("0" if answer else "1")
            else:
                scale, ox, oy, width, height = picture_origin(w)
                if how == "tall":
                    check("1400 x 1000 shows the picture at scale 2", scale == 2, "scale %d" % scale)
                if ox > 0:  # the bar left of the picture: a wrong answer that must not count
                    click(w, ox // 2, height // 2, 3 if answer else 1)
                # Inside the picture, near its lower right corner (logical 600, 440).
                click(w, ox + 600 * scale, oy + 440 * scale, 1 if answer else 3)
            old = m.group(0)
            wait_for("the answer to be taken", lambda: title_of(w) != old)
        p.type("q")
        p.type("0 0\n")
        status = p.wait_exit()
        p.finish()
        check("the whole run ends with 0", status == 0, "status %s: %r" % (status, p.output()[-400:]))
    finally:
        if p.proc.poll() is None:
            p.proc.kill()
    out = p.output()
    check("more than the corners were asked", len(asked) > 4, str(asked))
    rows = {(int(a), int(b)): v == b"0" for a, b, v in re.findall(rb"^ +(\d+) +(\d+) +([01])\r*$", out, re.M)}
    for pt, answer in asked.items():
        check("the report holds %s with its answer" % (pt,), rows.get(pt) == answer, str(rows.get(pt)))
    m = re.search(rb"(-?\d+)x \+(-?\d+)y \S+ (-?\d+)", out)
    ok = m is not None and all(
        (int(m.group(1)) * x + int(m.group(2)) * y <= int(m.group(3))) == truth(x, y)
        for x in range(10) for y in range(10))
    check("the report names 2x + 3y <= 12", ok, repr(out[:200]))


def killed_window():
    p = Program("10 10")
    w = p.window()
    wait_for("a question in the title", lambda: POINT_TITLE.match(title_of(w)))
    wait_for("the terminal in key-at-a-time mode", lambda: not (p.lflag() & termios.ICANON))
    xdo("windowkill", w)
    status = p.wait_exit()
    flags = p.finish()
    out = p.output().decode("ascii", "replace")
    check("a killed window ends with 255", status == 255, "status %s: %r" % (status, out[-300:]))
    check("the program says the window was lost", "The window was lost" in out, repr(out[-300:]))
    check("the message is one line", len([l for l in out.splitlines() if "window" in l.lower()]) == 1, repr(out))
    check("the terminal is canonical again", bool(flags & termios.ICANON))
    check("the terminal echoes again", bool(flags & termios.ECHO))


for scenario in (whole_run, killed_window):
    try:
        scenario()
    except TimeoutError as e:
        check(scenario.__name__, False, str(e))
sys.exit(1 if failures else 0)
