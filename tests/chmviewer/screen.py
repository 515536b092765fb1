"""Reading what a window shows from screenshots of the X display.

Only the Python standard library: ImageMagick's `import` takes the screenshot as
a binary PPM and `convert` writes the PNG that is kept; Keys talks to libX11
through ctypes.  A Gray is a rectangle of
the screen as grey levels, 0 black to 255 white; its coordinates are the screen's.
"""

import ctypes
import subprocess

WHITE = 255
INK = 128  # darker than this is the core of a letter


class Gray:
    def __init__(self, x0, y0, width, height, rows):
        self.x0, self.y0, self.width, self.height = x0, y0, width, height
        self.rows = rows  # bytes per row

    def at(self, x, y):
        return self.rows[y - self.y0][x - self.x0]

    def inside(self, x, y):
        return self.x0 <= x < self.x0 + self.width and self.y0 <= y < self.y0 + self.height


def _gray_rows(ppm, left, top, width, height):
    head = ppm.split(maxsplit=4)
    if head[0] != b"P6" or int(head[3]) != 255:
        raise RuntimeError("unexpected screenshot format")
    screen_w, screen_h = int(head[1]), int(head[2])
    pixels = head[4]
    left, top = max(0, left), max(0, top)
    width = min(width, screen_w - left)
    height = min(height, screen_h - top)
    rows = []
    for y in range(top, top + height):
        start = (y * screen_w + left) * 3
        line = pixels[start:start + width * 3]
        r, g, b = line[0::3], line[1::3], line[2::3]
        rows.append(bytes((299 * a + 587 * c + 114 * d) // 1000 for a, c, d in zip(r, g, b)))
    return Gray(left, top, width, height, rows)


class Shot:
    """One screenshot of the whole display."""

    def __init__(self, ppm):
        self.ppm = ppm

    @staticmethod
    def take():
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], check=True,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        return Shot(ppm)

    def save(self, path):
        subprocess.run(["convert", "ppm:-", "png:" + path], input=self.ppm, check=True)

    def gray(self, x, y, width, height):
        return _gray_rows(self.ppm, x, y, width, height)


def largest_white_rect(img, x_from=None, x_to=None):
    """The largest rectangle of pure white inside img (between x_from and x_to):
    (x0, y0, x1, y1), inclusive."""
    x_from = img.x0 if x_from is None else max(x_from, img.x0)
    x_to = img.x0 + img.width if x_to is None else min(x_to, img.x0 + img.width)
    lo, n = x_from - img.x0, x_to - x_from
    heights = [0] * n
    best, found = 0, None
    for j, row in enumerate(img.rows):
        span = row[lo:lo + n]
        for i in range(n):
            heights[i] = heights[i] + 1 if span[i] == WHITE else 0
        stack = []  # indices of rising heights
        for i in range(n + 1):
            h = heights[i] if i < n else 0
            while stack and heights[stack[-1]] >= h:
                k = stack.pop()
                left = stack[-1] + 1 if stack else 0
                area = heights[k] * (i - left)
                if area > best:
                    best = area
                    found = (x_from + left, img.y0 + j - heights[k] + 1, x_from + i - 1, img.y0 + j)
            stack.append(i)
    return found


def white_box_around(img, rect):
    """The white inside of the box whose empty bottom is rect: from rect's bottom
    row out to the box's sides, and up the left inner edge to its top."""
    x0, y0, x1, y1 = rect
    while img.inside(x0 - 1, y1) and img.at(x0 - 1, y1) == WHITE:
        x0 -= 1
    while img.inside(x1 + 1, y1) and img.at(x1 + 1, y1) == WHITE:
        x1 += 1
    top = y0
    while img.inside(x0, top - 1) and img.at(x0, top - 1) == WHITE:
        top -= 1
    return (x0, top, x1, y1)


def ink_bands(img, box, threshold=160, min_height=5, join_gap=1):
    """Runs of rows in box holding something darker than threshold: one per line of
    text (with its icon) that a list shows."""
    x0, y0, x1, y1 = box
    marked = []
    for y in range(y0, y1 + 1):
        row = img.rows[y - img.y0][x0 - img.x0:x1 - img.x0 + 1]
        marked.append(min(row) < threshold if row else False)
    bands, start, gap = [], None, 0
    for k, dark in enumerate(marked + [False] * (join_gap + 1)):
        if dark:
            if start is None:
                start = k
            gap, last = 0, k
        elif start is not None:
            gap += 1
            if gap > join_gap:
                bands.append((y0 + start, y0 + last))
                start = None
    return [b for b in bands if b[1] - b[0] + 1 >= min_height]


def ink_columns(img, x0, x1, y0, y1, threshold=INK):
    """The x of every column between x0 and x1 with a dark pixel between y0 and y1."""
    cols = []
    for x in range(x0, x1 + 1):
        if any(img.at(x, y) < threshold for y in range(y0, y1 + 1)):
            cols.append(x)
    return cols


def clusters(xs, gap):
    """Groups of sorted positions, split where the distance between two exceeds gap."""
    groups = []
    for x in xs:
        if groups and x - groups[-1][-1] <= gap:
            groups[-1].append(x)
        else:
            groups.append([x])
    return [(g[0], g[-1]) for g in groups]


def ink_mask(img, box, threshold=INK, drop_caret=False):
    """The dark pixels of box, trimmed to their bounding box: (rows as bit masks,
    width, height), or None when nothing is dark.  With drop_caret, a column dark
    from the top of box to its bottom (an edit field's text cursor) is left out."""
    x0, y0, x1, y1 = box
    rows = []
    for y in range(y0, y1 + 1):
        bits = 0
        line = img.rows[y - img.y0]
        for k, x in enumerate(range(x0, x1 + 1)):
            if line[x - img.x0] < threshold:
                bits |= 1 << k
        rows.append(bits)
    if drop_caret and rows:
        full = rows[0]
        for r in rows:
            full &= r
        rows = [r & ~full for r in rows]
    used = [i for i, r in enumerate(rows) if r]
    if not used:
        return None
    rows = rows[used[0]:used[-1] + 1]
    low = min((r & -r).bit_length() - 1 for r in rows if r)
    rows = [r >> low for r in rows]
    width = max(r.bit_length() for r in rows)
    return rows, width, len(rows)


def best_match(template, region):
    """Where in the region the template's dark pixels best recur: (share of pixels
    in common, 1.0 when identical; x and y of the place in the region).  The
    template may stand out of a smaller region."""
    t_rows, t_w, t_h = template
    r_rows, r_w, r_h = region
    pad = max(0, t_h - r_h)
    r_rows = [0] * pad + list(r_rows) + [0] * pad
    r_h += 2 * pad
    r_w = max(r_w, t_w)
    full = (1 << t_w) - 1
    best = (0.0, 0, 0)
    for dy in range(r_h - t_h + 1):
        for dx in range(r_w - t_w + 1):
            both = either = 0
            for i in range(t_h):
                piece = (r_rows[dy + i] >> dx) & full
                both += (piece & t_rows[i]).bit_count()
                either += (piece | t_rows[i]).bit_count()
            if either and both / either > best[0]:
                best = (both / either, dx, dy - pad)
    return best


class Keys:
    """Keys of the X server's keyboard for characters it has none for, so that
    `xdotool type` presses a key of their own: left to itself it lends one key to
    character after character, and a program that reads the key a moment later
    gets the next character or none.  Wine gives a key it cannot place a key code
    of its own only for the first few such keys it finds when it starts, so a few
    keys are taken before it starts (reserve) and given the characters of each
    text before it is typed (set)."""

    def __init__(self):
        self.x11 = x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int)]
        x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int)]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.codes = []

    def _table(self, display):
        low, high = ctypes.c_int(), ctypes.c_int()
        self.x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
        per = ctypes.c_int()
        table = self.x11.XGetKeyboardMapping(display, low.value, high.value - low.value + 1,
                                             ctypes.byref(per))
        n = per.value
        keys = {code: [table[(code - low.value) * n + i] for i in range(n)]
                for code in range(low.value, high.value + 1)}
        self.x11.XFree(table)
        return keys, n

    def _change(self, mapping):
        display = self.x11.XOpenDisplay(None)
        if not display:
            raise RuntimeError("no X display")
        try:
            keys, n = self._table(display)
            if mapping is None:
                return keys
            for code, sym in mapping:
                syms = (ctypes.c_ulong * n)(*([sym, sym] + [0] * (n - 2)))
                self.x11.XChangeKeyboardMapping(display, code, n, syms, 1)
            self.x11.XSync(display, 0)
        finally:
            self.x11.XCloseDisplay(display)
        return None

    @staticmethod
    def _sym(c):
        return ord(c) if ord(c) < 0x100 else 0x01000000 | ord(c)

    def reserve(self, count):
        keys = self._change(None)
        self.codes = [code for code, syms in keys.items() if code > 8 and not any(syms)][:count]
        if len(self.codes) < count:
            raise RuntimeError("the keyboard has no %d free keys" % count)
        # Placeholders the keyboard has no key for: 一, 丁, 七...
        self._change([(code, 0x01004E00 + k) for k, code in enumerate(self.codes)])

    def set(self, text):
        keys = self._change(None)
        present = {sym for code, syms in keys.items() if code not in self.codes for sym in syms}
        wanted = [self._sym(c) for c in dict.fromkeys(text) if self._sym(c) not in present]
        if len(wanted) > len(self.codes):
            raise RuntimeError("%r has more than %d characters without a key"
                               % (text, len(self.codes)))
        self._change(list(zip(self.codes, wanted)))
