# The one test of a build configured without GoogleTest: it fails and says why, as its name does.
message(FATAL_ERROR "GoogleTest is missing, so the unit and system tests were not built: "
                    "install libgtest-dev and libgmock-dev (Debian names) and configure again")
