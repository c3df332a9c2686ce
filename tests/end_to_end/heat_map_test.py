"""janken-stats' heat map as a renderer draws it: each text rendered on its
own by rsvg-convert, its ink found in the picture, and checked to lie on
the canvas and, for a cell's label, within its cell. Skipped where
rsvg-convert or the DejaVu fonts are missing."""

import copy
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


def png_alpha(data):
    """The alpha channel of an 8-bit RGBA PNG as rows of bytes."""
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
    assert (depth, colour, interlace) == (8, 6, 0), header
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(4, stride):
                line[i] = (line[i] + line[i - 4]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - 4] if i >= 4 else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - 4] if i >= 4 else 0
                b = previous[i]
                c = previous[i - 4] if i >= 4 else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line[3::4]))
        previous = line
    return rows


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
            subprocess.run([JANKEN_STATS, "--seed", "3", "-m", "4", "-e", "1,2,5,markov,copy-last,recorded:" + hands,
                            "-p", "rock,copy-last,recorded:" + hands, "-f", "csv", "--svg", path],
                           stdout=subprocess.DEVNULL, check=True, timeout=120)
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
