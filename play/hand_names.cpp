/*
 * Looks names up by the hand's number, so NoHand must not be passed.
 */
#include "play/hand_names.h"

const char *handName(Hand hand)
{
    static const char *const NAMES[] = {"rock", "scissors", "paper"};
    return NAMES[hand];
}

const char *handNames(Hand hand)
{
    static const char *const NAMES[] = {"rock (グー)", "scissors (チョキ)", "paper (パー)"};
    return NAMES[hand];
}
