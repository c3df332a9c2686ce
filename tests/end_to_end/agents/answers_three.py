"""A Kaggle-style agent that plays rock and then, at step 4, answers 3."""


def agent(observation, configuration):
    return 3 if observation.step == 4 else 0
