#!/usr/bin/env python3
"""Plays a rock-paper-scissors agent written for Kaggle's competition
interface, a Python file with a function agent(observation, configuration)
answering 0 rock, 1 paper or 2 scissors, unchanged as a janken strategy
program (docs/protocol.md):

    janken-stats --enemy all --player 'command:python3 examples/strategies/kaggle_agent.py my_agent.py'

What the agent is given, at each attempt of a match:

    observation.step               the attempt's index, from 0 at the match's
                                   first attempt, draws included
    observation.lastOpponentAction the other side's hand at the previous
                                   attempt; absent at step 0
    configuration.signs            3
    configuration.episodeSteps     in a match of fixed throws (--form throws:N
                                   or kaggle) its throws, exactly; in janken's
                                   own form its decided games, ROUNDS * GAMES:
                                   the attempts are more, since a drawn game
                                   is played again, and how many more is not
                                   known beforehand
    configuration.tieRewardThreshold  in the kaggle form only, as Kaggle's own:
                                   the margin of throws, 20, by which a match
                                   must be won not to be a tie
    configuration.actTimeout       the seconds allowed for each answer, from
                                   --go-ms (default 1000, janken-stats' own
                                   default; give it the same --go-ms)

Both read as attributes (obs.step) and as keys (obs["step"], obs.get("step")).

The agent is the file's function named agent, or else the last function
the file defines. The file is run afresh at each match, after Python's
random module (and numpy's global generator, if the agent has imported
numpy) has been seeded from the match's seed, so that its globals start
over and every match replays exactly; string hashing is fixed too (on
POSIX systems), so that the order of a set of strings is the same in every
copy of the program. What the agent prints goes to standard error, where
janken-stats passes it on.

An agent that raises, or answers anything but 0, 1 or 2, forfeits the
match: its error goes to standard error and, as far as it fits, into the
answer that janken-stats refuses and names as the reason.
"""

import builtins
import inspect
import operator
import os
import random
import sys
import traceback
import types

USAGE = "usage: kaggle_agent.py [--go-ms MS] AGENT.py"
HELP = USAGE + """

Plays AGENT.py, a rock-paper-scissors agent written for Kaggle's
competition interface, as a janken strategy program on standard input and
output (docs/protocol.md).

  --go-ms MS  the time janken-stats allows for each answer, in milliseconds,
              given to the agent as configuration.actTimeout (default 1000)
  --help      this text
"""

# Kaggle's numbering is rock 0, paper 1, scissors 2.
LETTER_OF_ACTION = "RPS"
ACTION_OF_LETTER = {"R": 0, "P": 1, "S": 2}

# The name the agent's file is run under: not "__main__", so that a file's
# own test code under `if __name__ == "__main__"` stays out of the match.
MODULE_NAME = "kaggle_agent_file"

# The longest error text put into an answer line (the bench takes 1 KiB).
MAX_REFUSAL = 200


class Struct(dict):
    """A dict whose keys read and write as attributes too, as the
    observation and configuration of Kaggle's interface do."""

    def __getattr__(self, name):
        try:
            return self[name]
        except KeyError:
            raise AttributeError(name) from None

    def __setattr__(self, name, value):
        self[name] = value

    def __delattr__(self, name):
        try:
            del self[name]
        except KeyError:
            raise AttributeError(name) from None


class AgentError(Exception):
    """The agent cannot play: `text` says why on standard error, `short` in
    the refused answer."""

    def __init__(self, text, short):
        super().__init__(text)
        self.text = text
        self.short = short


def usage_error(message):
    sys.stderr.write("kaggle_agent.py: %s\n%s\n" % (message, USAGE))
    sys.exit(2)


def parse_arguments(arguments):
    go_ms = 1000
    paths = []
    i = 0
    while i < len(arguments):
        argument = arguments[i]
        if argument == "--help":
            sys.stdout.write(HELP)
            sys.exit(0)
        if argument == "--go-ms" or argument.startswith("--go-ms="):
            if argument == "--go-ms":
                i += 1
                if i == len(arguments):
                    usage_error("--go-ms: a time in milliseconds is missing")
                value = arguments[i]
            else:
                value = argument[len("--go-ms="):]
            if not value.isdigit() or not 1 <= int(value) <= 600000:
                usage_error("--go-ms: '%s' is not a time in milliseconds from 1 to 600000" % value)
            go_ms = int(value)
        elif argument.startswith("-") and argument != "-":
            usage_error("unknown option '%s'" % argument)
        else:
            paths.append(argument)
        i += 1
    if len(paths) != 1:
        usage_error("one agent file is needed" if not paths else "only one agent file is played")
    return paths[0], go_ms


def program_name(path):
    """The agent's file name without its extension, as the protocol's NAME:
    printable ASCII, no spaces."""
    stem = os.path.splitext(os.path.basename(path))[0]
    name = "".join(c if "!" <= c <= "~" else "-" for c in stem).strip("-")
    return name or "kaggle-agent"


def error_texts(error, path):
    """The error as one line for standard error, with where in the agent's
    file it happened, and as the exception's own line alone."""
    short = " ".join(traceback.format_exception_only(type(error), error)[-1].split())
    where = None
    if isinstance(error, SyntaxError) and error.filename == path:
        where = "line %s" % error.lineno
    else:
        frames = [frame for frame in traceback.extract_tb(error.__traceback__) if frame.filename == path]
        if frames:
            where = "line %d, in %s" % (frames[-1].lineno, frames[-1].name)
    name = os.path.basename(path)
    return ("%s %s: %s" % (name, where, short) if where else "%s: %s" % (name, short)), short


def compile_agent(path):
    try:
        with open(path, "rb") as file:
            source = file.read()
    except OSError as error:
        raise AgentError("cannot read %s: %s" % (path, error.strerror), "cannot read the agent's file")
    try:
        return compile(source, path, "exec", dont_inherit=True)
    except (SyntaxError, ValueError) as error:
        raise AgentError(*error_texts(error, path))


def run_agent_file(code, path):
    """Runs the compiled file as a fresh module and returns its agent."""
    module = types.ModuleType(MODULE_NAME)
    module.__file__ = path
    module.__builtins__ = builtins
    sys.modules[MODULE_NAME] = module
    try:
        exec(code, module.__dict__)
    except (Exception, SystemExit) as error:
        raise AgentError(*error_texts(error, path))
    chosen = module.__dict__.get("agent")
    if callable(chosen):
        return chosen
    # The function defined last in the file; functions it imported from
    # elsewhere are not its own.
    own = [value for value in module.__dict__.values()
           if isinstance(value, types.FunctionType) and value.__code__.co_filename == path]
    if not own:
        raise AgentError("%s defines no function to play" % os.path.basename(path), "the file defines no function")
    return max(own, key=lambda function: function.__code__.co_firstlineno)


def takes_configuration(function):
    """Whether the agent takes the configuration too: an agent of one
    parameter is given the observation alone."""
    try:
        parameters = inspect.signature(function).parameters.values()
    except (TypeError, ValueError):
        return True
    positional = 0
    for parameter in parameters:
        if parameter.kind == parameter.VAR_POSITIONAL:
            return True
        if parameter.kind in (parameter.POSITIONAL_ONLY, parameter.POSITIONAL_OR_KEYWORD):
            positional += 1
    return positional != 1


def seed_generators(seed):
    random.seed(seed)
    numpy = sys.modules.get("numpy")
    if numpy is not None:
        try:
            numpy.random.seed(seed)
        except Exception:
            pass


def letter_of(answer, step, path):
    """The protocol's letter for the agent's answer, which must be 0, 1 or
    2 (a numpy integer too, not a bool)."""
    action = None
    if not isinstance(answer, bool):
        try:
            action = operator.index(answer)
        except TypeError:
            pass
    if action in (0, 1, 2):
        return LETTER_OF_ACTION[action]
    shown = '"%s"' % answer if isinstance(answer, str) else repr(answer)
    if len(shown) > 60:
        shown = shown[:57] + "..."
    short = "returned %s, not 0, 1 or 2" % shown
    raise AgentError("%s: the agent %s at step %d" % (os.path.basename(path), short, step), short)


class Match:
    def __init__(self, agent, form, go_ms):
        self.agent = agent
        self.with_configuration = takes_configuration(agent)
        self.step = 0
        self.last_other = None
        self.configuration = Struct(
            signs=3,
            episodeSteps=form["steps"],
            actTimeout=go_ms // 1000 if go_ms % 1000 == 0 else go_ms / 1000,
        )
        if "tie_threshold" in form:
            self.configuration.tieRewardThreshold = form["tie_threshold"]

    def choose(self, path):
        observation = Struct(step=self.step)
        if self.last_other is not None:
            observation.lastOpponentAction = self.last_other
        try:
            if self.with_configuration:
                answer = self.agent(observation, self.configuration)
            else:
                answer = self.agent(observation)
        except (Exception, SystemExit) as error:
            raise AgentError(*error_texts(error, path))
        self.step += 1
        return letter_of(answer, self.step - 1, path)

    def show(self, other_letter):
        self.last_other = ACTION_OF_LETTER.get(other_letter)


def form_of(words):
    """The match's form from its line in version 2 of the protocol:
    match SEED decisive ROUNDS GAMES DRAWCAP, match SEED throws THROWS or
    match SEED kaggle THROWS MARGIN."""
    kind = words[2]
    if kind == "decisive":
        return {"steps": int(words[3]) * int(words[4])}
    if kind == "kaggle":
        return {"steps": int(words[3]), "tie_threshold": int(words[4])}
    return {"steps": int(words[3])}


def refuse(answers, error):
    """Ends the match: the error on standard error, and an answer that is
    no hand, so that janken-stats names it as the forfeit's reason."""
    sys.stderr.write(error.text + "\n")
    sys.stderr.flush()
    short = " ".join(error.short.split())[:MAX_REFUSAL]
    if short.split(" ")[0] in ("", "R", "S", "P"):
        short = "raised " + short
    answers.write(short + "\n")
    answers.flush()
    sys.exit(1)


def rerun_with_fixed_hashes():
    """Runs this program again with string hashing fixed, where it is not:
    an agent that walks a set of strings then does so in the same order in
    every copy of the program, so that its matches replay. (Not on
    Windows, where a new process would replace this one.)"""
    if os.name != "posix" or "PYTHONHASHSEED" in os.environ:
        return
    os.environ["PYTHONHASHSEED"] = "0"
    arguments = getattr(sys, "orig_argv", None) or [sys.executable] + sys.argv
    try:
        os.execv(sys.executable, arguments)
    except OSError:
        pass


def main():
    path, go_ms = parse_arguments(sys.argv[1:])
    rerun_with_fixed_hashes()
    # The protocol keeps standard output for itself: what the agent prints
    # goes to standard error.
    answers = os.fdopen(os.dup(1), "w", encoding="ascii", errors="backslashreplace", newline="\n")
    os.dup2(2, 1)
    # The agent's file imports its neighbours, as when it is run itself.
    sys.path[0] = os.path.dirname(os.path.abspath(path))
    try:
        code = compile_agent(path)
        # Run once before the handshake, so that a file that cannot play
        # fails at once, and so that the modules it imports are there to be
        # seeded from the first match on.
        run_agent_file(code, path)
    except AgentError as error:
        sys.stderr.write(error.text + "\n")
        sys.exit(2)
    match = None
    pending = None  # the error of a run of the file at a match line
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            if words[0] == "janken":
                answers.write("janken 2 %s\n" % program_name(path))
                answers.flush()
            elif words[0] == "match":
                seed_generators(int(words[1]))
                match = pending = None
                try:
                    match = Match(run_agent_file(code, path), form_of(words), go_ms)
                except AgentError as error:
                    pending = error
            elif words[0] == "go":
                if pending is not None:
                    raise pending
                answers.write(match.choose(path) + "\n")
                answers.flush()
            elif words[0] == "result":
                match.show(words[2])
            elif words[0] == "quit":
                return
        except AgentError as error:
            refuse(answers, error)
        # Any other line is for a later version of the protocol.


if __name__ == "__main__":
    main()
