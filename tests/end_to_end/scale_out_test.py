"""The recipes of docs/scale-out.md: the one for one machine, run as written
with GNU parallel, whose merged table is the single run's, byte for byte;
and the Slurm array's script, which sbatch takes only with `#!` first."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

JANKEN_STATS = os.environ["JANKEN_STATS"]
DOC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "scale-out.md")


def recipe(name):
    with open(DOC, encoding="utf-8") as doc:
        text = doc.read()
    found = re.search(r"<!-- scale-out: %s -->\n```sh\n(.*?)```" % name, text, re.S)
    assert found, "docs/scale-out.md has lost its %s recipe" % name
    return found.group(1)


def local_recipe():
    return recipe("local")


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


class SlurmScriptTest(unittest.TestCase):
    def test_the_script_is_a_script_whose_directives_sbatch_reads(self):
        lines = recipe("slurm").split("\n")
        self.assertTrue(lines[0].startswith("#!/"), lines[0])
        # sbatch stops reading #SBATCH at the first line that is a command.
        first_command = next(i for i, line in enumerate(lines) if line.strip() and not line.startswith("#"))
        directives = [i for i, line in enumerate(lines) if line.startswith("#SBATCH")]
        self.assertTrue(directives)
        self.assertLess(max(directives), first_command)

    def test_an_array_task_runs_its_shard(self):
        """The script run as the kernel runs it, by its #! line, as array
        task 3 would be: a stand-in janken-stats shows what it was given."""
        script = recipe("slurm")
        shards = re.search(r"^#SBATCH --array=1-(\d+)$", script, re.M).group(1)
        cpus = re.search(r"^#SBATCH --cpus-per-task=(\d+)$", script, re.M).group(1)
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "shards.sh")
            with open(path, "w") as file:
                file.write(script)
            os.chmod(path, 0o755)
            bin_dir = os.path.join(directory, "bin")
            os.mkdir(bin_dir)
            stand_in = os.path.join(bin_dir, "janken-stats")
            with open(stand_in, "w") as file:
                file.write('#!/bin/sh\nprintf "%s\\n" "$@"\n')
            os.chmod(stand_in, 0o755)
            env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"],
                       SLURM_ARRAY_TASK_ID="3", SLURM_CPUS_PER_TASK=cpus)
            task = subprocess.run([path], cwd=directory, env=env, stderr=subprocess.PIPE, timeout=60)
            self.assertEqual(task.returncode, 0, task.stderr)
            with open(os.path.join(directory, "shard-3.json")) as written:
                arguments = written.read().split("\n")
        self.assertIn("--shard\n3/%s" % shards, "\n".join(arguments))
        self.assertIn("--jobs\n%s" % cpus, "\n".join(arguments))
        self.assertIn("--seed", arguments)


if __name__ == "__main__":
    unittest.main()
