"""A Kaggle-style agent whose agent function always plays rock, followed by
a function that would play paper, which must not be the one played."""


def agent(observation, configuration):
    return 0


def paper(observation, configuration):
    return 1
