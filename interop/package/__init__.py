"""Presentation conversion, merging and text extraction, through the .NET presentation library
hosted in this process."""

from kalvero._kalvero import *  # noqa: F401,F403  (the public API)
from kalvero._kalvero import VERSION, _BACKWARD_COMPATIBILITY_THRESHOLD  # noqa: F401
