"""A Kaggle-style agent that answers with janken's letter, not Kaggle's number."""


def agent(observation, configuration):
    return "R"
