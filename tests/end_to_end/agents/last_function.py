"""A Kaggle-style agent with no function named agent: the last function
defined plays scissors; an earlier one and an imported one would not."""


def rock(observation, configuration):
    return 0


def scissors(observation, configuration):
    return 2


from os.path import join  # a function, but another file's

if __name__ == "__main__":
    raise SystemExit("run as a match, not as a script")
