"""A Kaggle-style agent that plays rock, scissors, paper, rock, ... by step,
as janken's built-in rotate does (Kaggle numbers paper 1, scissors 2)."""


def agent(observation, configuration):
    return [0, 2, 1][observation.step % configuration.signs]
