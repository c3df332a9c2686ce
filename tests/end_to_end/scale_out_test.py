"""The recipe of docs/scale-out.md for one machine, run as written with GNU
parallel: its merged table is the single run's, byte for byte."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

JANKEN_STATS = os.environ["JANKEN_STATS"]
DOC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "scale-out.md")


def local_recipe():
    with open(DOC, encoding="utf-8") as doc:
        text = doc.read()
    found = re.search(r"<!-- scale-out: local -->\n```sh\n(.*?)```", text, re.S)
    assert found, "docs/scale-out.md has lost its local recipe"
    return found.group(1)


@unittest.skipIf(shutil.which("parallel") is None, "GNU parallel is not installed (Debian: parallel)")
class LocalRecipeTest(unittest.TestCase):
    def test_the_documented_recipe_prints_the_single_runs_table(self):
        recipe = local_recipe()
        run = re.search(r'^run="([^"]*)"$', recipe, re.M).group(1).split()
        with tempfile.TemporaryDirectory() as directory:
            bin_dir = os.path.join(directory, "bin")
            os.mkdir(bin_dir)
            os.symlink(os.path.abspath(JANKEN_STATS), os.path.join(bin_dir, "janken-stats"))
            env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
            merged = subprocess.run(["sh", "-e", "-c", recipe], cwd=directory, env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, timeout=600)
            self.assertEqual(merged.returncode, 0, merged.stderr)
            self.assertEqual(len([name for name in os.listdir(directory) if name.startswith("shard-")]), 8)
        single = subprocess.run([JANKEN_STATS, *run, "--format", "table"], stdout=subprocess.PIPE, timeout=600)
        self.assertEqual(single.returncode, 0)
        self.assertTrue(single.stdout.startswith(b"400 matches of 10 rounds"), single.stdout[:80])
        self.assertEqual(merged.stdout.decode(), single.stdout.decode())


if __name__ == "__main__":
    unittest.main()
