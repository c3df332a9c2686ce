"""A Kaggle-style agent that is not Python: its runner refuses it at once."""


def agent(observation, configuration)
    return 0
