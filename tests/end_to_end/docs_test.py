"""The README and the documents in docs/ tell the truth: every sample of
output is what the programs print, every link leads to a file and a
heading that exist, and the README's test command and install line are
the ones the continuous integration uses.

A sample is a fenced block whose first line is `$ COMMAND`, with a
comment on the line before the fence that says how it was made:

  <!-- sample -->                          the command's whole output
  <!-- sample: first lines -->             the first lines of its output
  <!-- sample: clock SECOND; typed TEXT --> janken's clock reads SECOND and
                                           TEXT is typed at the menu; the
                                           block's line TEXT is the echo
  <!-- sample: picture FILE -->            the command also writes FILE,
                                           the document's picture of that name
  <!-- sample: left out, REASON -->        not compared, for REASON

The left-out mark is for samples no run can repeat, such as timings or a
progress line; none is needed today, and the test still knows the mark so
that one can be given honestly rather than a block left unmarked. Every
`text` block is a sample and must be marked, so that no new sample goes
unchecked.

Each command runs through sh in a folder of its own holding `build` (the
build's folder) and `examples` (the project's), with the build's folder
first on PATH, so that `./build/janken-stats` and `janken-stats` name the
same program, and with no terminal, COLUMNS or NO_COLOR from outside.

When a program's output changes on purpose, `docs_test.py --regenerate`
(with JANKEN and PINNED_CLOCK set as the test has them) writes every
sample and picture again from its command."""

import glob
import os
import re
import shlex
import subprocess
import sys
import tempfile
import unicodedata
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
README = os.path.join(SOURCE, "README.md")
DOCUMENTS = [README] + sorted(glob.glob(os.path.join(SOURCE, "docs", "*.md")))
BUILT = os.path.dirname(os.path.abspath(os.environ["JANKEN"]))
PINNED_CLOCK = os.environ["PINNED_CLOCK"]

FENCE = re.compile(r"^(\s*)```(\S*)\s*$")
MARK = re.compile(r"^<!-- sample(?:: (.*?))? -->$")


class Block:
    def __init__(self, document, line, language, lines, mark):
        self.document, self.line, self.language, self.lines, self.mark = document, line, language, lines, mark

    def where(self):
        return "%s:%d" % (os.path.relpath(self.document, SOURCE), self.line)


def blocks(document):
    """The fenced blocks of a document, each with the sample mark on the
    line before its fence (None where there is none)."""
    with open(document, encoding="utf-8") as text:
        lines = text.read().split("\n")
    found, i = [], 0
    while i < len(lines):
        opening = FENCE.match(lines[i])
        if not opening:
            i += 1
            continue
        indent, language = opening.groups()
        end = i + 1
        while end < len(lines) and lines[end].strip() != "```":
            end += 1
        if end == len(lines):
            raise AssertionError("%s:%d: a fence that is never closed" % (document, i + 1))
        mark = MARK.match(lines[i - 1]) if i > 0 else None
        body = [line[len(indent):] if line.startswith(indent) else line for line in lines[i + 1:end]]
        found.append(Block(document, i + 1, language, body, mark))
        i = end + 1
    return found


def all_blocks():
    return [block for document in DOCUMENTS for block in blocks(document)]


def options(mark):
    """A sample mark's words as a dictionary: first lines, clock, typed,
    picture, left out."""
    found = {}
    for part in filter(None, (mark.group(1) or "").split(";")):
        part = part.strip()
        if part == "first lines":
            found["first lines"] = True
        elif part.startswith("left out, ") and len(part) > len("left out, "):
            found["left out"] = part[len("left out, "):]
        else:
            key, _, value = part.partition(" ")
            if key not in ("clock", "typed", "picture") or not value:
                raise AssertionError("a sample mark with an unknown part: %r" % part)
            found[key] = value
    return found


def run(command, marks, folder):
    # Open to others: a sample's sandboxed programs run as nobody under root.
    os.chmod(folder, 0o755)
    os.symlink(BUILT, os.path.join(folder, "build"))
    os.symlink(os.path.join(SOURCE, "examples"), os.path.join(folder, "examples"))
    environment = {key: value for key, value in os.environ.items() if key not in ("COLUMNS", "LINES", "NO_COLOR")}
    environment["PATH"] = BUILT + os.pathsep + environment.get("PATH", "")
    if "clock" in marks:
        environment["LD_PRELOAD"] = PINNED_CLOCK
        environment["JANKEN_PINNED_SECOND"] = marks["clock"]
    typed = (marks["typed"] + "\n").encode() if "typed" in marks else b""
    # A session of its own: no terminal, so janken's closing wait ends at once.
    return subprocess.run(["/bin/sh", "-c", command], input=typed, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          cwd=folder, env=environment, start_new_session=True, timeout=300)


class SampleTest(unittest.TestCase):
    def test_every_output_block_is_a_marked_sample_and_every_mark_a_sample(self):
        samples = 0
        for block in all_blocks():
            with self.subTest(block=block.where()):
                shows_a_command = bool(block.lines) and block.lines[0].startswith("$ ")
                if block.language == "text" or shows_a_command:
                    self.assertIsNotNone(block.mark, "a sample with no mark saying how it was made")
                if block.mark:
                    samples += 1
                    self.assertEqual(block.language, "text")
                    self.assertTrue(shows_a_command, "a sample mark over a block with no $ command")
                    options(block.mark)
        # The README's three sessions and the documents' own.
        self.assertGreaterEqual(samples, 8)

    def test_every_sample_is_what_its_command_prints(self):
        for block in all_blocks():
            if not block.mark:
                continue
            marks = options(block.mark)
            if "left out" in marks:
                continue
            with self.subTest(block=block.where()), tempfile.TemporaryDirectory() as folder:
                command = block.lines[0][2:]
                shown = block.lines[1:]
                if "typed" in marks:
                    # The echo of the typed line is the terminal's, not the program's.
                    self.assertIn(marks["typed"], shown)
                    shown.remove(marks["typed"])
                shown = "\n".join(shown) + "\n"
                result = run(command, marks, folder)
                self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
                printed = result.stdout.decode("utf-8")
                if "first lines" in marks:
                    self.assertEqual(printed[:len(shown)], shown)
                    self.assertGreater(len(printed), len(shown), "marked as the first lines, but it is all")
                else:
                    self.assertEqual(printed, shown)
                if "picture" in marks:
                    name = marks["picture"]
                    self.assertIn(name, shlex.split(command), "the picture is not the command's")
                    with open(os.path.join(folder, name), "rb") as drawn, \
                            open(os.path.join(os.path.dirname(block.document), name), "rb") as kept:
                        self.assertEqual(drawn.read(), kept.read(), "%s is not what the command draws" % name)


def slug(heading):
    """The anchor a Markdown renderer such as GitHub's gives a heading."""
    kept = "".join(c for c in heading.strip().lower()
                   if c in " -_" or unicodedata.category(c)[0] in "LN")
    return kept.replace(" ", "-")


class LinkTest(unittest.TestCase):
    def test_every_relative_link_reaches_a_file_and_its_heading(self):
        links = 0
        for document in DOCUMENTS:
            with open(document, encoding="utf-8") as text:
                body = text.read()
            # Links inside code are code, not links.
            prose = re.sub(r"```.*?```", "", body, flags=re.S)
            prose = re.sub(r"`[^`\n]*`", "", prose)
            for target in re.findall(r"\]\(([^)\s]+)\)", prose):
                if re.match(r"[a-z]+:", target):
                    continue
                links += 1
                with self.subTest(document=os.path.relpath(document, SOURCE), link=target):
                    path, _, anchor = target.partition("#")
                    path = os.path.join(os.path.dirname(document), path) if path else document
                    self.assertTrue(os.path.isfile(path), "no such file")
                    if anchor:
                        with open(path, encoding="utf-8") as linked:
                            headings = [slug(line.lstrip("#")) for line in linked.read().split("\n")
                                        if re.match(r"#{1,6} ", line)]
                        self.assertIn(anchor, headings)
        self.assertGreater(links, 10)

    def test_the_slugs_are_a_renderers(self):
        cases = [
            ("Play it yourself: janken-play", "play-it-yourself-janken-play"),
            ("Limits and forfeits", "limits-and-forfeits"),
            ("janken, the console program", "janken-the-console-program"),
            ("A Slurm job array", "a-slurm-job-array"),
        ]
        for heading, anchor in cases:
            self.assertEqual(slug(heading), anchor)


def fenced_after(document, heading):
    """The first fenced block of `document` after the heading."""
    with open(document, encoding="utf-8") as text:
        section = text.read().split("\n" + heading + "\n", 1)[1]
    return section.split("```", 2)[1].split("\n", 1)[1].rstrip("\n")


class ReadmeCommandTest(unittest.TestCase):
    def ci_script(self):
        with open(os.path.join(SOURCE, ".ci", "run"), encoding="utf-8") as script:
            return script.read()

    def test_the_readmes_test_command_is_the_one_ci_runs(self):
        command = fenced_after(README, "## Build and run every test").split("\n")[0]
        self.assertIn("\n" + command + "\n", self.ci_script())

    def test_the_readmes_install_line_asks_only_for_what_ci_installs(self):
        def packages(text):
            line = re.search(r"apt-get install ((?:[^\n\\]|\\\n)*)", text).group(1)
            words = line.replace("\\\n", " ").split()
            return {word for word in words if re.match(r"[a-z0-9][a-z0-9+.-]+$", word)}

        with open(README, encoding="utf-8") as text:
            readme = text.read()
        wanted = packages(readme)
        self.assertIn("libgtest-dev", wanted)
        self.assertLessEqual(wanted, packages(self.ci_script()))


def regenerate():
    """Writes every sample's output again from its command, and each
    picture: for a change of output that is meant. Run with the built
    programs named as for the test (JANKEN, PINNED_CLOCK), then read the
    diff."""
    for document in DOCUMENTS:
        with open(document, encoding="utf-8") as text:
            lines = text.read().split("\n")
        changed = False
        # From the last block up, so that the earlier ones keep their lines.
        for block in reversed(blocks(document)):
            marks = options(block.mark) if block.mark else None
            if marks is None or "left out" in marks:
                continue
            with tempfile.TemporaryDirectory() as folder:
                result = run(block.lines[0][2:], marks, folder)
                if result.returncode != 0:
                    raise SystemExit("%s: the command failed: %s" % (block.where(), result.stderr.decode()))
                printed = result.stdout.decode("utf-8").rstrip("\n").split("\n")
                if "first lines" in marks:
                    printed = printed[:len(block.lines) - 1]
                if "typed" in marks:
                    at = block.lines.index(marks["typed"]) - 1
                    printed.insert(at, marks["typed"])
                if "picture" in marks:
                    name = marks["picture"]
                    with open(os.path.join(folder, name), "rb") as drawn, \
                            open(os.path.join(os.path.dirname(document), name), "wb") as kept:
                        kept.write(drawn.read())
            indent = re.match(r"\s*", lines[block.line - 1]).group(0)
            body = [indent + line if line else line for line in [block.lines[0]] + printed]
            if body != lines[block.line:block.line + len(block.lines)]:
                lines[block.line:block.line + len(block.lines)] = body
                changed = True
        if changed:
            with open(document, "w", encoding="utf-8") as text:
                text.write("\n".join(lines))
            print("written again:", os.path.relpath(document, SOURCE))


if __name__ == "__main__":
    if sys.argv[1:] == ["--regenerate"]:
        regenerate()
    else:
        unittest.main(verbosity=2)
