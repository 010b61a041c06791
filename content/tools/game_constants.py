"""The names and numbers that the game's code and its content must agree on: physics layers, pool
tags and the animator states and parameters the code uses by name. They are kept in one table,
gamecore/GameConstants.json, which the C++ build reads too; the generator scripts take them from here
so that a renamed tag or a moved layer cannot leave the content behind."""
import json
import os

TABLE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "gamecore",
                                       "GameConstants.json"))

with open(TABLE) as _f:
    _DATA = json.load(_f)

LAYERS = dict(_DATA["layers"])
POOL_TAGS = list(_DATA["poolTags"])


def _checked(kind, name):
    if name not in _DATA[kind]:
        raise KeyError("%s: /%s: no entry %r (add it there first)" % (TABLE, kind, name))
    return name


def pool_tag(name):
    """A pooled template's name, which is the tag the code requests its copies by."""
    return _checked("poolTags", name)


def state(name):
    """An animator state that the code plays by name."""
    return _checked("animatorStates", name)


def sounds():
    """The sound effects the code plays by name (each is content/sounds/<name>.wav)."""
    return list(_DATA["sounds"])


def parameter(name):
    """An animator parameter that the code sets by name."""
    return _checked("animatorParameters", name)
