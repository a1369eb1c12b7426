# The test of a check written in Python, where no Python 3 was found: it
# fails with the reason.
message(FATAL_ERROR "The check ${CHECK} needs Python 3, which was not found when the build was configured")
