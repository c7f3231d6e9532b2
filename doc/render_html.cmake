# Writes the manual page as one HTML document: cmake -DPAGE=<page> -DHTML=<file> -P this file.
# mandoc writes to standard output alone, and any warning it has about the page fails the build,
# as it fails the page's own lint.
execute_process(COMMAND mandoc -T html -W warning "${PAGE}"
  OUTPUT_FILE "${HTML}" RESULT_VARIABLE failed)
if(failed)
  file(REMOVE "${HTML}")
  message(FATAL_ERROR "mandoc could not render ${PAGE} without a warning")
endif()
