"""A Kaggle-style agent that prints what it is given, which janken-stats
passes on from standard error, and plays rock."""


def agent(observation, configuration):
    print("step %d last %s signs %s steps %s timeout %s tie %s" % (
        observation["step"], observation.get("lastOpponentAction"), configuration.signs,
        configuration["episodeSteps"], configuration.get("actTimeout"), configuration.get("tieRewardThreshold")))
    return 0
