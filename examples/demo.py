"""Imports the module and shows what it publishes."""

import kalvero
from kalvero import _kalvero

print(f"kalvero {kalvero.VERSION} (compatible back to {_kalvero._BACKWARD_COMPATIBILITY_THRESHOLD})")
for name, value in vars(_kalvero).items():
    if isinstance(value, type):
        print(f"  {name}: {value!r}")
