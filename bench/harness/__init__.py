"""The benchmark runner's parts: timing, the rows of each measurement, the printed tables."""
