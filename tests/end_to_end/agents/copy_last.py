"""A Kaggle-style agent that opens with paper and then plays the other
side's previous hand."""


def agent(observation, configuration):
    if observation["step"] == 0:
        return 1
    return observation.lastOpponentAction
