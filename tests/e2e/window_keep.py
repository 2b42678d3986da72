"""probeview keeps what a person gave, on a desktop: a private Xvfb with a
window manager (openbox), probeview on a pseudo-terminal.

  window_keep.py WORKDIR PROBEVIEW X11_WINDOW X11_CLOSE FIXTURES

1. The window closed during a task: the program ends with 255 and says where
   the answers are kept; started again in the folder it offers the task, and
   the same size goes on from the next question; the report is the one of an
   unbroken session, and nothing stays kept after it.
2. The window's keys: F1 shows the help until the next key (which answers
   nothing), Ctrl+Z takes an answer back, Ctrl+Y gives it again, Ctrl+C at
   the result copies the function to the clipboard, Ctrl+W closes the window
   there after the report.
3. A window minimised at the size prompt is shown again, on top and with the
   keyboard, when the next task starts.
4. A size begun on the terminal and finished in the window is one entry.
5. A click that only brings the window to the front answers nothing and the
   window says so; the next click answers.
6. --colourblind shows the colours that carry meaning (the discs that fix the
   function, the legend's boundary) in the colour-blind palette; without it
   the window shows the usual ones.

x <= 0 on the 2 x 2 grid is asked (0,0) (1,0) (0,1) (1,1): answers 0 1 0 1.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (Image, Program, check, failures, picture_origin, root_windows, title_of, wait_for,  # noqa: E402
                     xdo)

WORK, VIEW, X11_WINDOW, X11_CLOSE, FIXTURES = sys.argv[1:6]
PROMPT = b"K1, K2 = ?  (0, 0 for exit)\r\n"
REPORT = open(os.path.join(FIXTURES, "view", "x_le_0_2x2.report"), "rb").read()
KEPT = os.path.join(WORK, "probeview.answers")
POINTS = ((0, 0), (1, 0), (0, 1), (1, 1))


def question(n):
    x, y = POINTS[n - 1]
    return "probeview \u2014 question %d: point (%d, %d) \u2014 0: holds \u00b7 1: fails \u00b7 F1: keys" % (n, x, y)


def at_question(w, n):
    wait_for("question %d" % n, lambda: title_of(w) == question(n))


def close(w):
    subprocess.run([X11_CLOSE, str(w)], timeout=10)


def kept_on_close():
    p = Program(VIEW, WORK, "probeview")
    try:
        p.type("2 2\n")
        w = int(p.window())
        at_question(w, 1)
        p.press("0")
        at_question(w, 2)
        close(w)
        status = p.wait_exit()
        p.finish()
        check("a close during a task ends with 255", status == 255, "status %s" % status)
        check("the close says where the answers are kept",
              b"The window was closed\nYour 1 answer on the 2 x 2 grid is kept in probeview.answers: start probeview"
              b" in this folder again and enter 2 2 to go on\n" in p.output(), repr(p.output()[-300:]))
        check("the answer is kept in the folder", open(KEPT, "rb").read() == b"probeview answers\n2 2\n0 0 0\n")
    finally:
        p.kill()
    p = Program(VIEW, WORK, "probeview")
    try:
        wait_for("the prompt", lambda: PROMPT in p.output())
        check("started again, the task is offered",
              p.output().startswith(b"An unfinished 2 x 2 task is kept here (1 answer, probeview.answers): enter 2 2"),
              repr(p.output()))
        p.type("2 2\n")
        w = int(p.window())
        at_question(w, 2)
        check("the same size goes on from the next question", True)
        for n, key in ((2, "1"), (3, "0"), (4, "1")):
            at_question(w, n)
            p.press(key)
        wait_for("\"That's all\"", lambda: title_of(w).startswith("probeview \u2014 that's all"))
        p.press("qq")
        wait_for("the next prompt", lambda: p.output().count(PROMPT) >= 2)
        check("the report is the one of an unbroken session", REPORT + PROMPT in p.output(), repr(p.output()[-300:]))
        check("nothing is kept after the report", not os.path.exists(KEPT))
        p.type("0 0\n")
        check("the run ends with 0", p.wait_exit() == 0)
        p.finish()
    finally:
        p.kill()


def window_keys():
    p = Program(VIEW, WORK, "probeview")
    try:
        p.type("2 2\n")
        w = int(p.window())
        at_question(w, 1)
        xdo("windowactivate", "--sync", w)
        xdo("key", "0")
        at_question(w, 2)
        xdo("key", "F1")
        wait_for("the help", lambda: title_of(w) == "probeview \u2014 help \u2014 any key closes it")
        xdo("key", "1")
        at_question(w, 2)
        check("F1 shows the help until the next key, which answers nothing", open(KEPT, "rb").read().count(b"\n") == 3)
        xdo("key", "ctrl+z")
        at_question(w, 1)
        check("Ctrl+Z takes the answer back", not os.path.exists(KEPT))
        xdo("key", "ctrl+y")
        at_question(w, 2)
        check("Ctrl+Y gives it again", open(KEPT, "rb").read() == b"probeview answers\n2 2\n0 0 0\n")
        for n, key in ((2, "1"), (3, "0"), (4, "1")):
            at_question(w, n)
            xdo("key", key)
        wait_for("\"That's all\"", lambda: title_of(w).startswith("probeview \u2014 that's all"))
        xdo("key", "q")
        wait_for("the report", lambda: REPORT in p.output())
        xdo("key", "ctrl+c")
        wait_for("the copy", lambda: "copied" in title_of(w))
        pasted = subprocess.run([X11_WINDOW, "clipboard", "10000"], capture_output=True, timeout=20)
        check("Ctrl+C at the result copies the function", pasted.stdout == "1x + 0y \u2264 0".encode(),
              repr(pasted.stdout))
        check("Ctrl+C in the window does not end the program", p.proc.poll() is None)
        xdo("key", "ctrl+w")
        status = p.wait_exit()
        p.finish()
        check("Ctrl+W at the result ends with 0, the report written once", status == 0 and
              p.output().count(REPORT) == 1, "status %s" % status)
    finally:
        p.kill()


def minimised():
    p = Program(VIEW, WORK, "probeview")
    try:
        p.type("2 2\n")
        w = int(p.window())
        for n, key in ((1, "0"), (2, "1"), (3, "0"), (4, "1")):
            at_question(w, n)
            p.press(key)
        wait_for("\"That's all\"", lambda: title_of(w).startswith("probeview \u2014 that's all"))
        p.press("qq")
        wait_for("the prompt's title", lambda: "next grid size" in title_of(w))
        xdo("windowminimize", "--sync", w)
        wait_for("the window minimised", lambda: w not in visible())
        p.type("2 2\n")
        at_question(w, 1)
        wait_for("the window shown again", lambda: w in visible())
        wait_for("the window active", lambda: root_windows("_NET_ACTIVE_WINDOW") == [w])
        xdo("key", "0")  # into the focused window
        at_question(w, 2)
        check("a new task shows a minimised window again, with the keyboard", True)
        close(w)
        p.wait_exit()
        p.finish()
    finally:
        p.kill()


def split_size():
    p = Program(VIEW, WORK, "probeview")
    try:
        p.type("2 2\n")
        w = int(p.window())
        for n, key in ((1, "0"), (2, "1"), (3, "0"), (4, "1")):
            at_question(w, n)
            p.press(key)
        wait_for("\"That's all\"", lambda: title_of(w).startswith("probeview \u2014 that's all"))
        p.press("qq")
        wait_for("the prompt's title", lambda: "next grid size" in title_of(w))
        p.type("5")  # on the terminal, without Enter
        wait_for("the echo", lambda: p.output().endswith(PROMPT + b"5"))
        xdo("windowactivate", "--sync", w)
        xdo("type", " 6")
        xdo("key", "Return")
        at_question(w, 1)
        p.press("0")
        wait_for("question 2", lambda: "question 2: point (4, 0)" in title_of(w))
        check("a size begun on the terminal and finished in the window starts the 5 x 6 task",
              p.output().endswith(PROMPT + b"5 6\r\n" + b"answer in the window: 0, y or a left click where your "
                                  b"inequality holds; 1, n or a right click where it fails; Backspace takes an answer "
                                  b"back\n"), repr(p.output()[-200:]))
        close(w)
        p.wait_exit()
        p.finish()
    finally:
        p.kill()


def activation_click():
    p = Program(VIEW, WORK, "probeview")
    try:
        p.type("2 2\n")
        w = int(p.window())
        at_question(w, 1)
        before = grab_strip(w)
        other = subprocess.Popen([X11_WINDOW, "cover", "1500", "850", "300", "200"], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, text=True)
        cid = int(other.stdout.readline())
        xdo("windowactivate", "--sync", cid)
        wait_for("the other window active", lambda: root_windows("_NET_ACTIVE_WINDOW") == [cid])
        scale, ox, oy, _, _ = picture_origin(w)
        xdo("mousemove", "--window", w, ox + 140 * scale, oy + 419 * scale)  # the point (0, 0)
        xdo("click", 1)
        wait_for("the window active", lambda: root_windows("_NET_ACTIVE_WINDOW") == [w])
        settled(w)
        check("a click that only activates the window answers nothing", title_of(w) == question(1), title_of(w))
        check("the bottom line says that the click only brought the window to the front",
              grab_strip(w) != before)
        xdo("click", 1)
        at_question(w, 2)
        check("the next click answers", True)
        other.stdin.close()
        other.wait(timeout=10)
        close(w)
        p.wait_exit()
        p.finish()
    finally:
        p.kill()


def palette():
    usual = {(0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF)}
    safe = {(0x56, 0xB4, 0xE9), (0xE6, 0x9F, 0x00), (0xD5, 0x5E, 0x00)}
    for args, shown, hidden in (((), usual, safe), (("--colourblind",), safe, usual)):
        p = Program(VIEW, WORK, "probeview", args)
        try:
            p.type("2 2\n")
            w = int(p.window())
            for n, key in ((1, "0"), (2, "1"), (3, "0"), (4, "1")):
                at_question(w, n)
                p.press(key)
            wait_for("\"That's all\"", lambda: title_of(w).startswith("probeview \u2014 that's all"))
            p.press("q")
            wait_for("the report", lambda: REPORT in p.output())
            settled(w)
            path = os.path.join(WORK, "result.ppm")
            subprocess.run([X11_WINDOW, "grab", str(w), path], check=True, timeout=10)
            img = Image(path)
            colours = {img.at(x, y) for y in range(img.height) for x in range(img.width)}
            check("the final picture %s shows its palette" % (args or ("as usual",)),
                  shown <= colours and not (hidden & colours), str(sorted(shown - colours)))
            close(w)
            p.wait_exit()
            p.finish()
        finally:
            p.kill()


def settled(w):
    subprocess.run([X11_WINDOW, "ping", str(w), "10000"], timeout=20)


def grab_strip(w):
    path = os.path.join(WORK, "strip.ppm")
    subprocess.run([X11_WINDOW, "grab", str(w), path], check=True, timeout=10)
    scale, ox, oy, _, _ = picture_origin(w)
    img = Image(path)
    return bytes(b for y in range(459, 480) for x in range(640) for b in img.at(ox + scale * x, oy + scale * y))


def visible():
    return [int(v) for v in (xdo("search", "--onlyvisible", "--name", "^probeview") or "").split()]


for scenario in (kept_on_close, window_keys, minimised, split_size, activation_click, palette):
    try:
        scenario()
    except TimeoutError as e:
        check(scenario.__name__, False, str(e))
    if os.path.exists(KEPT):
        os.remove(KEPT)
sys.exit(1 if failures else 0)
