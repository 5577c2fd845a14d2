# After ctest's run: why each test that shows as skipped was left out,
# as tests/skipped.sh kept it.
#
#   cmake -DNOTES=FILE -P tests/skipped.cmake
if(EXISTS "${NOTES}")
  file(READ "${NOTES}" said)
  message(NOTICE "Why the tests that did not run were left out:\n${said}")
endif()
