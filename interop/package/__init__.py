"""Presentation conversion, merging and text extraction, through the .NET presentation library
hosted in this process."""

import sys as _sys

# After a failed import Python drops this package but keeps the sibling modules it had imported;
# bind them to the new package again, or their capsules would not be found through it.
for _name in ("lumbra", "ostrix", "tidwel", "vestra"):
    if _sys.modules.get(__name__ + "." + _name) is not None:
        globals()[_name] = _sys.modules[__name__ + "." + _name]
del _sys, _name

from kalvero._kalvero import *  # noqa: F401,F403  (the public API)
from kalvero._kalvero import VERSION, _BACKWARD_COMPATIBILITY_THRESHOLD  # noqa: F401
