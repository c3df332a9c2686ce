"""janken-stats' heat map as a renderer draws it: each text rendered on its
own by rsvg-convert, its ink found in the picture, and checked to lie on
the canvas and, for a cell's label, within its cell; the cells' colours
read back from the picture, their text's contrast against them worked out
as WCAG does, and the colour scale seen as readers who confuse red and
green see it. Skipped where rsvg-convert or the DejaVu fonts are missing."""

import copy
import csv
import io
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zlib

JANKEN_STATS = os.environ["JANKEN_STATS"]
RSVG = shutil.which("rsvg-convert")
DEJAVU = any(os.path.exists(os.path.join(folder, "DejaVuSans.ttf"))
             for folder in ("/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF"))
SVG = "http://www.w3.org/2000/svg"
ElementTree.register_namespace("", SVG)
# Room around what is checked: ink that reaches the picture's edge may go
# further, and fails.
MARGIN = 60


def png_rgba(data):
    """An 8-bit RGB or RGBA PNG as rows of bytes, four a pixel (RGB given
    an opaque alpha)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    position, idat, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    step = 4 if colour == 6 else 3  # bytes a pixel
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(step, stride):
                line[i] = (line[i] + line[i - step]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - step] if i >= step else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - step] if i >= step else 0
                b = previous[i]
                c = previous[i - step] if i >= step else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        if step == 3:
            rows.append(b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        else:
            rows.append(bytes(line))
        previous = line
    return rows


def png_alpha(data):
    """The alpha channel of an 8-bit RGBA PNG as rows of bytes."""
    return [row[3::4] for row in png_rgba(data)]


def rendered(svg_root):
    """The picture rsvg-convert draws of `svg_root`, one pixel a unit."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "whole.svg")
        ElementTree.ElementTree(svg_root).write(path, encoding="UTF-8", xml_declaration=True)
        return png_rgba(subprocess.run([RSVG, "-f", "png", path], stdout=subprocess.PIPE, check=True,
                                       timeout=60).stdout)


def rgb(text):
    """"#rrggbb" as three numbers from 0 to 255."""
    assert len(text) == 7 and text[0] == "#", text
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def linear(channel):
    """An sRGB channel (0 to 255) as light, 0 to 1."""
    c = channel / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def contrast(a, b):
    """WCAG 2's contrast ratio of two sRGB colours."""
    def luminance(colour):
        r, g, b = (linear(c) for c in colour)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


# Machado, Oliveira and Fernandes (2009), severity 1: the colours a reader
# with protanopia or deuteranopia sees, as a matrix on linear RGB.
PROTANOPIA = ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998))
DEUTERANOPIA = ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881))


def seen_with(matrix, colour):
    """`colour` as CIE L*a*b* (D65), as the reader `matrix` stands for sees it."""
    light = [linear(c) for c in colour]
    seen = [min(1.0, max(0.0, sum(m * c for m, c in zip(row, light)))) for row in matrix]
    x = 0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2]
    y = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2]
    z = 0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2]

    def f(t):
        return t ** (1 / 3) if t > (6 / 29) ** 3 else t / (3 * (6 / 29) ** 2) + 4 / 29
    fx, fy, fz = f(x / 0.95047), f(y / 1.0), f(z / 1.08883)
    return (116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz))


def difference(a, b):
    """CIE76's colour difference of two L*a*b* colours."""
    return sum((p - q) ** 2 for p, q in zip(a, b)) ** 0.5


def inked_pixels(svg_root, box):
    """The pixels that `svg_root` draws within `box`, as (x, y) in the
    SVG's units."""
    left, top, right, bottom = box
    root = copy.copy(svg_root)
    root.set("viewBox", "%g %g %g %g" % (left, top, right - left, bottom - top))
    root.set("width", str(right - left))
    root.set("height", str(bottom - top))
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "part.svg")
        ElementTree.ElementTree(root).write(path, encoding="UTF-8", xml_declaration=True)
        png = subprocess.run([RSVG, "-f", "png", path], stdout=subprocess.PIPE, check=True, timeout=60).stdout
    return {(left + x, top + y) for y, row in enumerate(png_alpha(png)) for x, value in enumerate(row) if value > 0}


def ink_box(svg_root, box):
    """The box (left, top, right, bottom) of what `svg_root` draws within
    `box`, in the SVG's units, or None when it draws nothing there."""
    left, top, right, bottom = box
    root = copy.copy(svg_root)
    root.set("viewBox", "%g %g %g %g" % (left, top, right - left, bottom - top))
    root.set("width", str(right - left))
    root.set("height", str(bottom - top))
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "part.svg")
        ElementTree.ElementTree(root).write(path, encoding="UTF-8", xml_declaration=True)
        png = subprocess.run([RSVG, "-f", "png", path], stdout=subprocess.PIPE, check=True, timeout=60).stdout
    alpha = png_alpha(png)
    inked = [(x, y) for y, row in enumerate(alpha) for x, value in enumerate(row) if value > 0]
    if not inked:
        return None
    xs = [x for x, _ in inked]
    ys = [y for _, y in inked]
    return (left + min(xs), top + min(ys), left + max(xs) + 1, top + max(ys) + 1)


def alone(root, element):
    """The root's attributes around `element` only: what it draws on its own."""
    single = ElementTree.Element(root.tag, root.attrib)
    single.append(copy.deepcopy(element))
    return single


@unittest.skipUnless(RSVG and DEJAVU, "rsvg-convert or the DejaVu fonts are not installed")
class RenderedHeatMapTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as folder:
            # A long recorded file's name, on both sides, and cells with
            # undecided games beside their rates.
            hands = os.path.join(folder, "a-person's-hands-recorded-at-the-keyboard.txt")
            with open(hands, "w") as file:
                file.write("rrpsp\n")
            path = os.path.join(folder, "field.svg")
            table = subprocess.run([JANKEN_STATS, "--seed", "3", "-m", "4", "-e",
                                    "1,2,5,markov,copy-last,recorded:" + hands, "-p", "rock,copy-last,recorded:" + hands,
                                    "-f", "csv", "--svg", path], stdout=subprocess.PIPE, check=True, timeout=120)
            cls.rows = list(csv.DictReader(io.StringIO(table.stdout.decode())))
            cls.root = ElementTree.parse(path).getroot()
        cls.width = float(cls.root.get("width"))
        cls.height = float(cls.root.get("height"))

    def texts(self, kind=None):
        return [t for t in self.root.iter("{%s}text" % SVG) if kind is None or t.get("class") == kind]

    def test_the_fixture_has_long_labels_and_undecided_cells(self):
        labels = [t.text for t in self.texts()]
        self.assertTrue(any(" u" in (label or "") for label in labels), labels)
        self.assertTrue(any("keyboard" in (label or "") for label in labels), labels)

    def test_everything_drawn_lies_on_the_canvas(self):
        root = copy.deepcopy(self.root)
        root.remove(root.find("{%s}rect" % SVG))  # the white background
        ink = ink_box(root, (-MARGIN, -MARGIN, self.width + MARGIN, self.height + MARGIN))
        self.assertIsNotNone(ink)
        self.assertGreaterEqual(ink[0], 0)
        self.assertGreaterEqual(ink[1], 0)
        self.assertLessEqual(ink[2], self.width)
        self.assertLessEqual(ink[3], self.height)

    def test_every_text_alone_lies_on_the_canvas(self):
        # Each on its own, so that a text under a cell's colour is seen too.
        for text in self.texts():
            with self.subTest(text=text.text):
                ink = ink_box(alone(self.root, text),
                              (-MARGIN, -MARGIN, self.width + MARGIN, self.height + MARGIN))
                self.assertIsNotNone(ink)
                self.assertTrue(0 <= ink[0] and 0 <= ink[1] and ink[2] <= self.width and ink[3] <= self.height,
                                (ink, self.width, self.height))

    def test_each_cell_label_lies_within_its_cell(self):
        cells = [g for g in self.root.iter("{%s}g" % SVG) if g.get("class") == "cell"]
        self.assertEqual(len(cells), 6 * 3)
        for cell in cells:
            rect, text = cell.find("{%s}rect" % SVG), cell.find("{%s}text" % SVG)
            x, y = float(rect.get("x")), float(rect.get("y"))
            w, h = float(rect.get("width")), float(rect.get("height"))
            with self.subTest(label=text.text):
                ink = ink_box(alone(self.root, text), (x - MARGIN, y - MARGIN, x + w + MARGIN, y + h + MARGIN))
                self.assertIsNotNone(ink)
                self.assertTrue(x < ink[0] and ink[2] < x + w and y < ink[1] and ink[3] < y + h,
                                (text.text, ink, (x, y, x + w, y + h)))

    def test_the_names_stay_off_the_grid(self):
        rects = [g.find("{%s}rect" % SVG) for g in self.root.iter("{%s}g" % SVG) if g.get("class") == "cell"]
        grid_left = min(float(r.get("x")) for r in rects)
        grid_top = min(float(r.get("y")) for r in rects)
        whole = (-MARGIN, -MARGIN, self.width + MARGIN, self.height + MARGIN)
        for text in self.texts("enemy"):
            with self.subTest(enemy=text.text):
                self.assertLessEqual(ink_box(alone(self.root, text), whole)[2], grid_left)
        for text in self.texts("player"):
            with self.subTest(player=text.text):
                self.assertLessEqual(ink_box(alone(self.root, text), whole)[3], grid_top)


    def cells(self):
        return [g for g in self.root.iter("{%s}g" % SVG) if g.get("class") == "cell"]

    def test_every_cells_text_stands_out_from_its_colour_as_drawn(self):
        picture = rendered(self.root)
        for cell in self.cells():
            rect, text = cell.find("{%s}rect" % SVG), cell.find("{%s}text" % SVG)
            with self.subTest(label=text.text):
                fill = rgb(rect.get("fill"))
                # The colour drawn, read in a corner of the cell clear of its text.
                x, y = int(float(rect.get("x"))) + 4, int(float(rect.get("y"))) + 4
                drawn = tuple(picture[y][4 * x:4 * x + 3])
                self.assertTrue(all(abs(a - b) <= 1 for a, b in zip(drawn, fill)), (drawn, fill))
                self.assertGreaterEqual(contrast(rgb(text.get("fill", "#000000")), fill), 4.5)

    def test_the_scale_stays_readable_to_those_who_confuse_red_and_green(self):
        key = [rgb(r.get("fill")) for r in self.root.iter("{%s}rect" % SVG) if r.get("class") == "key"]
        self.assertEqual(len(key), 11)
        # A red and a green alike in lightness, such as the map once had,
        # come close for these readers: the measure tells them apart.
        red, green = (215, 48, 39), (26, 152, 80)
        for name, matrix in (("protanopia", PROTANOPIA), ("deuteranopia", DEUTERANOPIA)):
            with self.subTest(reader=name):
                self.assertLess(difference(seen_with(matrix, red), seen_with(matrix, green)), 30)
                seen = [seen_with(matrix, colour) for colour in key]
                # The ends far apart, each far from the even middle, and
                # every step still a step.
                self.assertGreater(difference(seen[0], seen[10]), 60)
                self.assertGreater(min(difference(seen[0], seen[5]), difference(seen[10], seen[5])), 40)
                self.assertGreater(min(difference(a, b) for a, b in zip(seen, seen[1:])), 5)

    def test_a_cell_with_no_spread_keeps_its_mark(self):
        spreads = {(row["enemy"], row["player"]): row["spread"] for row in self.rows if int(row["games"]) > 0}
        self.assertIn("none", spreads.values())
        for cell in self.cells():
            label = cell.find("{%s}text" % SVG).text
            pair = (cell.get("data-enemy"), cell.get("data-player"))
            if pair in spreads:
                with self.subTest(cell=pair):
                    self.assertEqual("*" in label, spreads[pair] == "none", label)

    def test_the_notes_have_a_header_clear_of_the_names_above_them(self):
        header = self.texts("notes-header")
        self.assertEqual([t.text for t in header], ["rank  field mean (95% interval)"])
        whole = (-MARGIN, -MARGIN, self.width + MARGIN, self.height + MARGIN)
        box = ink_box(alone(self.root, header[0]), whole)
        notes = [ink_box(alone(self.root, t), whole) for t in self.texts("note")]
        self.assertLessEqual(box[3], min(note[1] for note in notes))
        self.assertTrue(0 <= box[0] and box[2] <= self.width, box)
        # No pixel of it is a pixel of a slanting name.
        mine = inked_pixels(alone(self.root, header[0]), whole)
        for text in self.texts("player"):
            with self.subTest(player=text.text):
                self.assertFalse(mine & inked_pixels(alone(self.root, text), whole))


if __name__ == "__main__":
    unittest.main(verbosity=2)
