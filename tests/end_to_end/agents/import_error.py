"""A Kaggle-style agent that imports a module that is not there."""

import a_module_that_is_not_installed


def agent(observation, configuration):
    return 0
