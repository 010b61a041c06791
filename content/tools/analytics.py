"""The game scene's session checker, which reports launches and sessions to the analytics SDK."""


def session_checker(obj):
    return obj("VarnelChecker", [{"type": "VarnelChecker"}])
