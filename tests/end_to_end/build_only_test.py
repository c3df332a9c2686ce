"""The README's run command needs only CMake and a compiler: the programs
configure, build and install with GoogleTest, Python and Google Benchmark
all out of sight, and asking for the tests without GoogleTest says what to
do."""

import os
import subprocess
import tempfile
import unittest

SOURCE = os.environ["JANKEN_SOURCE"]
CMAKE = os.environ["CMAKE"]
COMPILERS = ["-DCMAKE_C_COMPILER=" + os.environ["CC_PATH"], "-DCMAKE_CXX_COMPILER=" + os.environ["CXX_PATH"]]
NOTHING_BUT_A_COMPILER = [
    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
    "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON",
    "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON",
]


def configure(build, *options):
    return subprocess.run(
        [CMAKE, "-S", SOURCE, "-B", build, *COMPILERS, *NOTHING_BUT_A_COMPILER, *options],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300,
    )


class BuildOnlyTest(unittest.TestCase):
    def test_programs_build_and_install_without_the_test_tools(self):
        with tempfile.TemporaryDirectory() as folder:
            build, prefix = os.path.join(folder, "build"), os.path.join(folder, "a prefix")
            configured = configure(build, "-DJANKEN_TESTS=OFF", "-DCMAKE_INSTALL_PREFIX=" + prefix)
            self.assertEqual(configured.returncode, 0, configured.stdout)
            built = subprocess.run(
                [CMAKE, "--build", build, "-j", "4"],
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600,
            )
            self.assertEqual(built.returncode, 0, built.stdout)
            for program in ("janken", "janken-stats", "janken-utf8"):
                self.assertTrue(os.access(os.path.join(build, program), os.X_OK), program)

            installed = subprocess.run([CMAKE, "--install", build], stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, text=True, timeout=300)
            self.assertEqual(installed.returncode, 0, installed.stdout)
            for program in ("janken", "janken-stats", "janken-utf8", "janken-play"):
                self.assertTrue(os.access(os.path.join(prefix, "bin", program), os.X_OK), program)
            copies = {
                os.path.join("share", "doc", "janken", "protocol.md"): os.path.join("docs", "protocol.md"),
                os.path.join("share", "janken", "examples", "frequency.py"):
                    os.path.join("examples", "strategies", "frequency.py"),
                os.path.join("share", "janken", "examples", "pattern.cpp"):
                    os.path.join("examples", "strategies", "pattern.cpp"),
                os.path.join("share", "janken", "examples", "kaggle_agent.py"):
                    os.path.join("examples", "strategies", "kaggle_agent.py"),
            }
            for copy, original in copies.items():
                with self.subTest(copy=copy):
                    with open(os.path.join(prefix, copy), "rb") as a, open(os.path.join(SOURCE, original), "rb") as b:
                        self.assertEqual(a.read(), b.read())
            # The installed help names where the protocol and the examples are.
            help_text = subprocess.run([os.path.join(prefix, "bin", "janken-stats"), "--help"],
                                       stdout=subprocess.PIPE, text=True, timeout=60, check=True).stdout
            self.assertIn("\n  " + os.path.join(prefix, "share", "doc", "janken", "protocol.md") + "\n", help_text)
            self.assertIn("\n  " + os.path.join(prefix, "share", "janken", "examples") + "\n", help_text)

    def test_tests_without_googletest_say_how_to_build_only_the_programs(self):
        with tempfile.TemporaryDirectory() as build:
            configured = configure(build, "-DJANKEN_TESTS=ON")
        self.assertNotEqual(configured.returncode, 0)
        self.assertIn("The tests need GoogleTest", configured.stdout)
        self.assertIn("-DJANKEN_TESTS=OFF", configured.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
