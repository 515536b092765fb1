#!/usr/bin/python3
"""Opens a CHM file in Wine's HTML Help viewer and checks what the viewer shows.

  viewer.py page CHM --caption TEXT --shots DIR
      the window of a single page: captioned TEXT and maximised, no other window.
  viewer.py book CHM --page 'TITLE|TEXT|TEXT...' ... --search QUERY ... --shots DIR
      the window of a book: the Contents tab lists one line per page, in book
      order, each showing its page's title; the Search tab (the viewer reads and
      searches the pages itself) lists for each QUERY as many topics as there are
      pages holding it (TITLE or one of its TEXTs, ASCII letters in any case).  A
      query is typed into the viewer, so the letters the viewer draws for it are a
      reference that does not come from the CHM: where a query occurs in a page's
      title, those letters must appear in that page's line of the Contents tab and
      nowhere else in it, and in every line the search lists; a query that is a
      whole title must fill its line.

The display, the Wine prefix and the locale come from the environment (run.sh).
Exit status 0 when every check holds, 1 with the failed checks on stderr.
"""

import argparse
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402

MATCH = 0.97     # share of letter pixels in common for "the same letters" (the same
                 # letters drawn alike share all; one letter of five changed, 0.87)
WINDOW_WAIT = 60  # seconds for the viewer's window (a new prefix starts slowly)
SETTLE_WAIT = 10  # seconds for what a click or a key changes to show


class Failure(Exception):
    pass


def run(*args):
    return subprocess.run(args, check=False, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True).stdout


def xdo(*args):
    subprocess.run(("xdotool",) + args, check=True, stdout=subprocess.DEVNULL, timeout=20)


def client_windows():
    """The top-level windows the window manager manages, with their class."""
    out = run("xprop", "-root", "_NET_CLIENT_LIST")
    ids = [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", out)]
    result = []
    for wid in ids:
        props = run("xprop", "-id", str(wid), "WM_CLASS", "_NET_WM_NAME", "WM_NAME",
                    "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE")
        cls = re.search(r'WM_CLASS\(STRING\) = "([^"]*)"', props)
        name = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "((?:[^"\\]|\\.)*)"', props)
        if not name:
            name = re.search(r'WM_NAME\([A-Z_]+\) = "((?:[^"\\]|\\.)*)"', props)
        info = run("xwininfo", "-id", str(wid))
        geo = [int(re.search(p + r":\s+(-?\d+)", info).group(1)) for p in
               ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
        viewable = "IsViewable" in info
        result.append({"id": wid, "class": cls.group(1) if cls else "",
                       "name": name.group(1) if name else "", "state": props,
                       "geometry": geo, "viewable": viewable})
    return result


def wait_for_viewer(process):
    """The viewer's main window: its largest visible one, once it holds still."""
    deadline = time.monotonic() + WINDOW_WAIT
    last = None
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise Failure("the viewer ended (status %d) without a window: it could not open "
                          "the file" % process.returncode)
        mine = [w for w in client_windows() if w["class"] == "hh.exe" and w["viewable"]]
        if mine:
            main = max(mine, key=lambda w: w["geometry"][2] * w["geometry"][3])
            if last and last["id"] == main["id"] and last["geometry"] == main["geometry"] \
                    and main["geometry"][2] >= 300 and main["geometry"][3] >= 300:
                return main
            last = main
        time.sleep(0.2)
    raise Failure("no viewer window within %d s" % WINDOW_WAIT)


def other_windows(main):
    return [w for w in client_windows() if w["viewable"] and w["id"] != main["id"]]


def window_gray(shot, win):
    x, y, w, h = win["geometry"]
    return shot.gray(x, y, w, h)


def start_viewer(chm, log_path):
    # The viewer's notes on what it loads: without Gecko they are the only sign
    # that it found the start page (and handed it on as HTML) or did not.
    env = dict(os.environ, WINEDEBUG="-all,fixme+urlmon,fixme+ieframe")
    log = open(log_path, "wb")
    return subprocess.Popen(["wine", "hh.exe", chm], stdout=log, stderr=log, env=env)


def start_page_failure(log_path):
    """Why the viewer's log shows it did not load the CHM's start page, or None."""
    deadline = time.monotonic() + SETTLE_WAIT
    while True:
        with open(log_path, "rb") as f:
            text = f.read().decode("utf-8", "replace")
        if "BindToObject failed: 80030002" in text:
            return "the viewer finds no start page in the CHM (%s)" % log_path
        if 'Could not find object for MIME L"text/html"' in text:
            return None
        if time.monotonic() > deadline:
            return "the viewer did not load the start page as HTML (%s)" % log_path
        time.sleep(0.2)


# --- the window of one page -------------------------------------------------

def check_page(args):
    log_path = os.path.join(args.shots, args.name + ".log")
    process = start_viewer(args.chm, log_path)
    win = wait_for_viewer(process)
    time.sleep(0.5)
    shot = screen.Shot.take()
    path = os.path.join(args.shots, args.name + ".png")
    shot.save(path)
    print("screenshot: " + path)
    failures = []
    print("window caption: %r" % win["name"])
    if win["name"] != args.caption:
        failures.append("the window's caption is %r, not the page's number %r"
                        % (win["name"], args.caption))
    if "MAXIMIZED_VERT" not in win["state"] or "MAXIMIZED_HORZ" not in win["state"]:
        failures.append("the window is not maximised (the page's window asks for it)")
    for w in other_windows(win):
        failures.append("another window is open: %r (%s)" % (w["name"], w["class"]))
    problem = start_page_failure(log_path)
    if problem:
        failures.append(problem)
    return failures


# --- the window of a book ---------------------------------------------------

class Layout:
    """Where the navigation pane and its list are on the screen."""

    def __init__(self, img):
        self.topic = screen.largest_white_rect(img)
        if not self.topic:
            raise Failure("the viewer's window shows no empty topic pane")
        nav_right = self.topic[0] - 3
        lower = screen.largest_white_rect(img, x_to=nav_right)
        if not lower or lower[2] - lower[0] < 60 or lower[3] - lower[1] < 60:
            raise Failure("the viewer's window has no navigation pane left of the topic")
        self.box = screen.white_box_around(img, lower)
        self.lower = lower

    def lines(self, img):
        return screen.ink_bands(img, self.box)

    def line_mask(self, img, band):
        x0, y0, x1, y1 = self.box
        return screen.ink_mask(img, (x0, max(y0, band[0] - 2), x1, min(y1, band[1] + 2)))


def tab_labels(img, box):
    """The labels of the tabs above box, left to right, as x ranges and a y."""
    x0, y0, x1, _ = box
    lo, hi = max(img.x0, x0 - 8), min(img.x0 + img.width - 1, x1 + 8)
    y, band = y0 - 1, []
    while y > img.y0 and y0 - y < 80:
        dark = min(img.rows[y - img.y0][lo - img.x0:hi - img.x0 + 1]) < 80
        if dark:
            band.append(y)
        elif band:
            break
        y -= 1
    if not band:
        return [], 0
    top, bottom = min(band), max(band)
    cols = screen.ink_columns(img, lo, hi, top, bottom, threshold=80)
    return screen.clusters(cols, 12), (top + bottom) // 2


def edit_field(img, box):
    """The inside of the edit field above box (the Search tab's query field)."""
    cx = (box[0] + box[2]) // 2
    y = box[1] - 1
    while y > img.y0 + 1:
        while y > img.y0 and img.at(cx, y) != screen.WHITE:
            y -= 1
        bottom = y
        while y > img.y0 and img.at(cx, y) == screen.WHITE:
            y -= 1
        if bottom - y >= 8:
            return (box[0], y + 1, box[2], bottom)
    return None


def click(x, y):
    xdo("mousemove", str(x), str(y), "click", "1")


def settle(read, ready):
    """Screenshots until read(shot) gives the same answer twice running and ready
    accepts it, or SETTLE_WAIT passes: the last shot and answer."""
    deadline = time.monotonic() + SETTLE_WAIT
    previous = None
    while True:
        shot = screen.Shot.take()
        value = read(shot)
        if value == previous and ready(value):
            return shot, value
        if time.monotonic() > deadline:
            return shot, value
        previous = value
        time.sleep(0.15)


def expected_pages(pages, query):
    q = query.lower()
    return [i for i, fields in enumerate(pages) if any(q in f.lower() for f in fields)]


def search_order(queries, pages):
    """The queries so that two in a row never expect as many topics (and the first
    expects some): the list's change then shows the viewer has answered."""
    left = list(queries)
    count = {q: len(expected_pages(pages, q)) for q in queries}
    order, last = [], 0
    while left:
        pick = next((q for q in left if count[q] != last), left[0])
        order.append(pick)
        left.remove(pick)
        last = count[pick]
    return order


def check_book(args):
    pages = [p.split("|") for p in args.page]
    titles = [p[0] for p in pages]
    failures = []
    keys = screen.Keys()
    keys.reserve(max(len(set(q)) for q in args.search) if args.search else 1)
    log_path = os.path.join(args.shots, "book.log")
    process = start_viewer(args.chm, log_path)
    win = wait_for_viewer(process)
    print("window caption: %r" % win["name"])
    problem = start_page_failure(log_path)
    if problem:
        failures.append(problem)
    if win["name"] not in args.caption:
        failures.append("the window's caption is %r, not one of %r" % (win["name"], args.caption))
    xdo("windowactivate", "--sync", str(win["id"]))

    # The Contents tab: one line per page.
    def read_contents(shot):
        img = window_gray(shot, win)
        try:
            layout = Layout(img)
        except Failure as e:
            return (str(e),)
        return (layout.box, tuple(layout.lines(img)))

    shot, state = settle(read_contents, lambda v: len(v) == 2 and len(v[1]) == len(pages))
    path = os.path.join(args.shots, "book-contents.png")
    shot.save(path)
    print("screenshot: " + path)
    if len(state) == 1:
        raise Failure(state[0])
    img = window_gray(shot, win)
    layout = Layout(img)
    lines = layout.lines(img)
    print("Contents tab: %d lines (pages: %d)" % (len(lines), len(pages)))
    if len(lines) != len(pages):
        failures.append("the Contents tab shows %d lines, the book has %d pages"
                        % (len(lines), len(pages)))
    contents_masks = [layout.line_mask(img, b) for b in lines]
    for w in other_windows(win):
        failures.append("another window is open: %r (%s)" % (w["name"], w["class"]))

    # The Search tab: the one after Contents, or after Contents and Index.
    tabs, tab_y = tab_labels(img, layout.box)
    print("tabs: %d" % len(tabs))
    if len(tabs) < 3:
        failures.append("the navigation pane has %d tabs, no Search tab among them" % len(tabs))
        return failures
    search_tab = tabs[2] if len(tabs) >= 4 else tabs[1]
    click((search_tab[0] + search_tab[1]) // 2, tab_y)

    def read_search(shot):
        img = window_gray(shot, win)
        try:
            lay = Layout(img)
        except Failure as e:
            return (str(e),)
        return (lay.box, edit_field(img, lay.box))

    shot, state = settle(read_search, lambda v: len(v) == 2 and v[1] is not None
                         and v[0][1] > layout.box[1] + 10)
    if len(state) == 1 or state[1] is None:
        shot.save(os.path.join(args.shots, "book-search-tab.png"))
        raise Failure("clicking the Search tab shows no query field")
    img = window_gray(shot, win)
    results = Layout(img)
    field = state[1]

    for n, query in enumerate(search_order(args.search, pages), 1):
        want = expected_pages(pages, query)
        click((field[0] + field[2]) // 2, (field[1] + field[3]) // 2)
        xdo("key", "End", "shift+Home", "Delete")
        keys.set(query)
        xdo("type", "--delay", "40", query)
        xdo("key", "Return")
        # Into the empty end of the list: the query field's cursor goes.
        click(results.box[0] + 5, results.box[3] - 5)

        def read_results(shot):
            img = window_gray(shot, win)
            typed = screen.ink_mask(img, field, drop_caret=True)
            return (typed is not None, tuple(results.lines(img)))

        shot, (typed, found) = settle(read_results,
                                      lambda v: v[0] and len(v[1]) == len(want))
        path = os.path.join(args.shots, "book-search-%d.png" % n)
        shot.save(path)
        print("screenshot: %s (search %r: %d topics listed, %d pages hold it)"
              % (path, query, len(found), len(want)))
        if not typed:
            failures.append("search %r: the query field stays empty" % query)
            continue
        if len(found) != len(want):
            failures.append("search %r lists %d topics; %d pages hold it"
                            % (query, len(found), len(want)))
        if not any(ord(c) > 127 for c in query):
            continue
        # The viewer's letters of the typed query against the titles it shows.
        img = window_gray(shot, win)
        letters = screen.ink_mask(img, field, drop_caret=True)
        for i, mask in enumerate(contents_masks[:len(pages)]):
            score, dx, _ = screen.best_match(letters, mask) if mask else (0.0, 0, 0)
            holds = query in titles[i]
            print("  Contents line %d against the typed %r: %.2f of the letter pixels in common"
                  % (i + 1, query, score))
            if holds and score < MATCH:
                failures.append("the Contents line of page %d does not show %r (of its title "
                                "%r): letters in common %.2f" % (i + 1, query, titles[i], score))
            elif not holds and score >= MATCH:
                failures.append("the Contents line of page %d shows %r, its title %r has no %r"
                                % (i + 1, query, titles[i], query))
            elif holds and query == titles[i] and dx + letters[1] != mask[1]:
                failures.append("the Contents line of page %d shows more than its title %r"
                                % (i + 1, titles[i]))
        if want and all(query in titles[i] for i in want):
            for k, band in enumerate(found):
                mask = results.line_mask(img, band)
                score = screen.best_match(letters, mask)[0] if mask else 0.0
                if score < MATCH:
                    failures.append("search %r: listed topic %d does not show %r in its title "
                                    "(letters in common %.2f)" % (query, k + 1, query, score))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["page", "book"])
    parser.add_argument("chm")
    parser.add_argument("--shots", required=True)
    parser.add_argument("--name", default="page")
    parser.add_argument("--caption", action="append", default=[])
    parser.add_argument("--page", action="append", default=[])
    parser.add_argument("--search", action="append", default=[])
    args = parser.parse_args()
    try:
        if args.kind == "page":
            args.caption = args.caption[0] if args.caption else ""
            failures = check_page(args)
        else:
            failures = check_book(args)
    except Failure as e:
        failures = [str(e)]
    for f in failures:
        print("FAILED (%s %s): %s" % (args.kind, os.path.basename(args.chm), f), file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
