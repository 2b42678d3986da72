"""probeview in a real window under a window manager, on a pseudo-terminal.

  window_desktop.py WORKDIR PROBEVIEW     (DISPLAY names an X server with a window manager)

1. A whole run on the 10 x 10 grid, the user playing the oracle of 2x + 3y <= 12:
   every question is answered from the point that the window's title names
   (keys on the terminal, or clicks into the grid), with the window resized
   on the way to 1600 x 400 (it may not become lower than the picture), to
   1400 x 1000 (the picture at scale 2) and back to 640 x 480; a click with
   the wrong answer's button in the picture's margin, and on the wider
   windows on the bar beside the picture, must be ignored. The report must name the right function, and its
   table must hold every titled point with the answer given for it.
2. The window killed from outside (xdotool windowkill) while a question is
   open: exit status 255, one line saying the window was lost, and the
   terminal back in canonical mode with echo.

Every wait is for something the program shows (tests/e2e/desktop.py).
"""
import os
import re
import sys
import termios

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Program, check, click, failures, geometry, picture_origin, resize, title_of, wait_for, xdo  # noqa: E402

WORK, VIEW = sys.argv[1], sys.argv[2]

POINT_TITLE = re.compile(r"^probeview \u2014 question \d+: point \((?P<x>\d+), (?P<y>\d+)\) \u2014 "
                         r"0: holds \u00b7 1: fails \u00b7 F1: keys$")
END_TITLE = "probeview \u2014 that's all"


def start(size):
    p = Program(VIEW, WORK, "probeview")
    p.type(size + "\n")
    return p


def truth(x, y):
    return 2 * x + 3 * y <= 12  # value 0: the answer "true"


def whole_run():
    p = start("10 10")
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
                ("end", True) if title_of(w).startswith(END_TITLE) else None))
            if state[0] == "report":
                break
            if state[0] == "end":
                # "That's all": a "q" moves the end screen on.
                p.type("q")
                wait_for("the report", lambda: b"f(x,y)" in p.output())
                continue
            m = state[1]
            x, y = int(m.group("x")), int(m.group("y"))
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
                # The picture's margin, right of the grid and below it (logical
                # 600, 440): a wrong answer that must not count either.
                click(w, ox + 600 * scale, oy + 440 * scale, 3 if answer else 1)
                # Inside the grid (logical 140 ... 499 by 60 ... 419), near its
                # lower right corner.
                click(w, ox + 480 * scale, oy + 400 * scale, 1 if answer else 3)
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
    p = start("10 10")
    w = p.window()
    wait_for("a question in the title", lambda: POINT_TITLE.match(title_of(w)))
    wait_for("the terminal in key-at-a-time mode", lambda: not (p.lflag() & termios.ICANON))
    xdo("windowkill", w)
    status = p.wait_exit()
    flags = p.finish()
    out = p.output().decode("ascii", "replace")
    check("a killed window ends with 255", status == 255, "status %s: %r" % (status, out[-300:]))
    check("the program says the window was lost", "The window was lost" in out, repr(out[-300:]))
    # Besides the line of the task's start that says where it is answered.
    said = [l for l in out.splitlines() if "window" in l.lower() and not l.startswith("answer in the window")]
    check("the message is one line", len(said) == 1, repr(out))
    check("the terminal is canonical again", bool(flags & termios.ICANON))
    check("the terminal echoes again", bool(flags & termios.ECHO))


for scenario in (whole_run, killed_window):
    try:
        scenario()
    except TimeoutError as e:
        check(scenario.__name__, False, str(e))
sys.exit(1 if failures else 0)
