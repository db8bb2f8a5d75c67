"""The command line of the compare scripts: the build folder, then how many timed runs."""
import os
import sys


def build_and_runs(default_runs):
    """(absolute build folder, runs): argv[1], and argv[2] or `default_runs`."""
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else default_runs
    return build, runs
