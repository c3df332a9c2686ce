"""A Kaggle-style agent that plays rock and then, at step 4, divides by zero."""


def agent(observation, configuration):
    if observation.step == 4:
        return 1 // 0
    return 0
