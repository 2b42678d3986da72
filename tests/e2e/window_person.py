"""probeview as a person meets it on a desktop: a private Xvfb with a window
manager (openbox), probeview on a pseudo-terminal, keys typed on the terminal
or into the focused window, clicks and closes sent from outside.

  window_person.py WORKDIR PROBEVIEW X11_WINDOW X11_CLOSE FIXTURES

1. Between tasks the window lives: at the size prompt it answers the window
   manager's ping, says in its title where the size is typed, is repainted
   after another window covered it and after a resize (its pixels read back),
   and takes the size typed into it (Backspace erases; the line shows on the
   terminal). A new task raises it above another window and gives it the
   keyboard. Closing it at the prompt ends the program with 0 and no message.
2. Closing the window at "That's all", or at the final picture, writes the
   report to the console first; the program ends with 0. On the terminal a
   task begins with one line saying that it is answered in the window.
3. Slips: a key held down in the window (auto-repeat) answers once, clicks in
   the picture's margin answer nothing, a wrong answer is taken back with
   Backspace in the window, the last one with Backspace on the terminal at
   "That's all"; the report is the one of the answers that stand.

x <= 0 on the 2 x 2 grid is asked (0,0) (1,0) (0,1) (1,1): answers 0 1 0 1.
Its waits: 1 to 4 the questions, 5 "That's all", 6 the final picture, 7 the
size prompt.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import (Image, Program, check, click, failures, picture_origin, resize, root_windows,  # noqa: E402
                     title_of, wait_for, xdo)

WORK, VIEW, X11_WINDOW, X11_CLOSE, FIXTURES = sys.argv[1:6]
PROMPT = b"K1, K2 = ?  (0, 0 for exit)\r\n"
REPORT = open(os.path.join(FIXTURES, "view", "x_le_0_2x2.report"), "rb").read()
# The line that says, on a terminal, where a task goes on.
HINT = (b"answer in the window: 0, y or a left click where your inequality holds; 1, n or a right click where it "
        b"fails; Backspace takes an answer back\n")
PROMPT_TITLE = "probeview \u2014 next grid size: type it here or in the terminal"
grabs = 0


def grab(w):
    global grabs
    grabs += 1
    path = os.path.join(WORK, "grab%d.ppm" % grabs)
    subprocess.run([X11_WINDOW, "grab", str(w), path], check=True, timeout=10)
    return Image(path)


def logical(w):
    scale, ox, oy, _, _ = picture_origin(w)
    return grab(w).logical(scale, ox, oy)


def close(w):
    subprocess.run([X11_CLOSE, str(w)], timeout=10)


def cover():
    """Another program's window over the whole screen; ends when its input closes."""
    c = subprocess.Popen([X11_WINDOW, "cover", "0", "0", "1920", "1080"], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, text=True)
    return c, int(c.stdout.readline())


def uncover(c):
    c.stdin.close()
    c.wait(timeout=10)


def first_task(p, first_wait=1):
    """Answers x <= 0 on the 2 x 2 grid on the terminal, from the given wait on."""
    for i, key in enumerate("0101"):
        p.wait_step(first_wait + i)
        p.type(key)


def at_prompt(p, w, wait):
    p.wait_step(wait)
    wait_for("the prompt's title", lambda: title_of(w) == PROMPT_TITLE)


def strip(picture):
    """The bottom strip of a 640 x 480 picture (rows 440 to 479)."""
    return picture[3 * 640 * 440:]


def between_tasks():
    p = Program(VIEW, WORK, "probeview")
    try:
        p.type("2 2\n")
        w = int(p.window())
        first_task(p)
        p.wait_step(5)
        p.type("q")
        p.wait_step(6)
        p.type("q")
        at_prompt(p, w, 7)
        check("at the prompt the window answers the window manager's ping",
              subprocess.run([X11_WINDOW, "ping", str(w), "10000"], timeout=20).returncode == 0)

        shown = logical(w)
        # The result of x <= 0 on the 2 x 2 grid: the grid's right side is a
        # white line at column 499; inside the grid nothing is drawn.
        check("the prompt shows the last picture", shown[3 * (640 * 240 + 499):][:3] == b"\xff\xff\xff"
              and shown[3 * (640 * 240 + 320):][:3] == b"\x00\x00\x00")
        c, _ = cover()
        uncover(c)
        wait_for("the picture repainted after the cover went", lambda: logical(w) == shown, 20)
        check("uncovered at the prompt, the window is repainted", True)
        resize(w, 1400, 1000)
        wait_for("the picture at scale 2", lambda: picture_origin(w)[0] == 2 and logical(w) == shown, 20)
        check("resized at the prompt, the window shows the picture at scale 2", True)
        resize(w, 640, 480)
        wait_for("the picture at scale 1", lambda: logical(w) == shown, 20)

        # The size typed into the window: shown where it is typed, Backspace
        # erases it, Enter starts the task; the terminal shows the line.
        xdo("windowactivate", "--sync", w)
        xdo("type", "9 9")
        wait_for("the typed size in the window", lambda: strip(logical(w)) != strip(shown), 20)
        xdo("key", "BackSpace", "BackSpace", "BackSpace")
        wait_for("the typed size erased", lambda: strip(logical(w)) == strip(shown), 20)
        check("typing into the window at the prompt shows the line, Backspace erases it", True)
        xdo("type", "2 2")
        xdo("key", "Return")
        wait_for("the second task's first question", lambda: "point (0, 0)" in title_of(w))
        check("the size typed into the window starts the task, and the terminal shows it",
              p.output().endswith(REPORT + PROMPT + b"2 2\r\n" + HINT), repr(p.output()[-200:]))

        # The next task's window comes to the front and takes the keyboard.
        first_task(p, 8)
        p.wait_step(12)
        p.type("q")
        p.wait_step(13)
        p.type("q")
        at_prompt(p, w, 14)
        c, cid = cover()
        wait_for("the other window on top", lambda: root_windows("_NET_CLIENT_LIST_STACKING")[-1:] == [cid])
        p.type("2 2\n")
        wait_for("the third task's first question", lambda: "point (0, 0)" in title_of(w))
        stack = root_windows("_NET_CLIENT_LIST_STACKING")
        check("a new task's window is on top", stack.index(w) > stack.index(cid), str(stack))
        wait_for("the window active", lambda: root_windows("_NET_ACTIVE_WINDOW") == [w], 20)
        xdo("key", "0")  # into the focused window: answers (0,0)
        wait_for("the next question", lambda: "point (1, 0)" in title_of(w))
        check("a new task's window has the keyboard", True)
        uncover(c)
        for i, key in enumerate("101"):
            p.wait_step(16 + i)
            p.type(key)
        p.wait_step(19)
        p.type("q")
        p.wait_step(20)
        p.type("q")
        at_prompt(p, w, 21)
        close(w)
        status = p.wait_exit()
        p.finish()
        check("a close at the prompt ends with 0", status == 0, "status %s" % status)
        check("a close at the prompt says nothing", p.output().endswith(REPORT + PROMPT), repr(p.output()[-80:]))
    finally:
        p.kill()


def close_at_end():
    for where, wait in (("at \"That's all\"", 5), ("at the final picture", 6)):
        p = Program(VIEW, WORK, "probeview")
        try:
            p.type("2 2\n")
            w = int(p.window())
            first_task(p)
            p.wait_step(5)
            if wait == 6:
                p.type("q")
                p.wait_step(6)
            close(w)
            status = p.wait_exit()
            p.finish()
            check("a close %s ends with 0" % where, status == 0, "status %s" % status)
            check("a close %s leaves the report on the console" % where, p.output().endswith(PROMPT + HINT + REPORT),
                  repr(p.output()[-120:]))
        finally:
            p.kill()


def question(n, x, y):
    return "probeview \u2014 question %d: point (%d, %d) \u2014 0: holds \u00b7 1: fails \u00b7 F1: keys" % (n, x, y)


def settled(w):
    """Until the program has handled every event sent to its window so far
    (it answers the window manager's ping in the order the events came)."""
    check("the window answers the ping", subprocess.run([X11_WINDOW, "ping", str(w), "10000"], timeout=20).returncode == 0)


def slips():
    p = Program(VIEW, WORK, "probeview")
    try:
        p.type("2 2\n")
        w = int(p.window())
        wait_for("question 1", lambda: title_of(w) == question(1, 0, 0))
        xdo("windowactivate", "--sync", w)
        # "0" held down until the X server has repeated it a few times (as
        # another client listening to the window sees it): one answer, for (0, 0).
        listener = subprocess.Popen([X11_WINDOW, "presses", str(w), "4", "20000"], stdout=subprocess.PIPE, text=True)
        listener.stdout.readline()  # "listening"
        xdo("keydown", "0")
        repeated = listener.wait(timeout=30) == 0
        xdo("keyup", "0")
        check("the key was repeated", repeated)
        settled(w)
        wait_for("question 2", lambda: title_of(w) == question(2, 1, 0))

        scale, ox, oy, _, _ = picture_origin(w)
        for lx, ly in ((600, 440), (70, 240), (320, 15)):  # the margins and the title strip
            click(w, ox + lx * scale, oy + ly * scale, 3)
        settled(w)
        check("clicks beside the grid answer nothing", title_of(w) == question(2, 1, 0), title_of(w))
        click(w, ox + 400 * scale, oy + 300 * scale, 1)  # in the grid: a wrong answer, 0 for (1, 0)
        wait_for("question 3", lambda: title_of(w) == question(3, 0, 1))
        xdo("key", "BackSpace")
        wait_for("question 2 again", lambda: title_of(w) == question(2, 1, 0))
        check("Backspace in the window takes the wrong answer back", True)
        for n, (x, y, key) in enumerate(((1, 0, "1"), (0, 1, "0"), (1, 1, "1")), 2):
            wait_for("question %d" % n, lambda: title_of(w) == question(n, x, y))
            p.press(key)
        wait_for("\"That's all\"", lambda: title_of(w).startswith("probeview \u2014 that's all"))
        p.press("\x7f")  # Backspace on the terminal
        wait_for("question 4 again", lambda: title_of(w) == question(4, 1, 1))
        check("Backspace on the terminal at \"That's all\" takes the last answer back", True)
        p.press("1")
        wait_for("\"That's all\" again", lambda: title_of(w).startswith("probeview \u2014 that's all"))
        p.press("qq")
        wait_for("the next prompt", lambda: p.output().count(PROMPT) >= 2)
        p.type("0 0\n")
        status = p.wait_exit()
        p.finish()
        check("the run with slips ends with 0", status == 0, "status %s" % status)
        check("the report holds only the answers that stand", PROMPT + HINT + REPORT + PROMPT in p.output(),
              repr(p.output()[-300:]))
    finally:
        p.kill()


for scenario in (between_tasks, close_at_end, slips):
    try:
        scenario()
    except TimeoutError as e:
        check(scenario.__name__, False, str(e))
sys.exit(1 if failures else 0)
