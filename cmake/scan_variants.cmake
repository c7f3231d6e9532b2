# The block scanner's table of variants (src/byte_scan/CMakeLists.txt) made into what the build
# and the code read of it, so that each variant is named once:
#
#   quendral_scan_feature(NAME TARGETS target... MACRO macro [REPORTS word bits [word bits]...])
#   quendral_scan_variant(NAME TARGETS target...|ANY [FLAGS flag...] [NEEDS feature...])
#   quendral_scan_variants_done()
#
# A target is a QUENDRAL_TARGET_<target> of options.cmake, as the compiler tells it. A feature
# is an instruction set that a variant's flags may give: the macro that the compiler predefines
# for it, and the bits of processor_report's words (processor.hpp) that say a processor has it
# and its kernel saves its registers. A feature without such bits is one that no variant may
# need, named so that no variant's flags give it unseen.
#
# quendral_scan_variants_done() compiles each variant built for this target with its flags, sets
# the global property quendral_scan_variants to their names (slowest first, as the table lists
# them), and writes, into the library's include path:
# - variant_rows.hpp, the table for the code: every variant of every target, whether this build
#   holds it, its targets, and the words a processor must report to run it;
# - flags_of_<variant>.hpp for each variant, which its file includes: an #error where the
#   macros that its flags give differ from the features its row needs. A feature that this
#   build's own flags (CMAKE_CXX_FLAGS) give every file already is left out of the check;
# and the sources of those built with flags of their own, one a line, into the build tree's
# scan_variants_with_flags, for .ci/check-symbols.

function(quendral_scan_feature name)
  cmake_parse_arguments(arg "" "MACRO" "TARGETS;REPORTS" ${ARGN})
  if(NOT arg_MACRO OR NOT arg_TARGETS)
    message(FATAL_ERROR "quendral_scan_feature(${name}): a feature needs TARGETS and a MACRO")
  endif()
  set_property(GLOBAL APPEND PROPERTY quendral_scan_features ${name})
  set_property(GLOBAL PROPERTY quendral_scan_feature_${name}_targets ${arg_TARGETS})
  set_property(GLOBAL PROPERTY quendral_scan_feature_${name}_macro ${arg_MACRO})
  set_property(GLOBAL PROPERTY quendral_scan_feature_${name}_reports "${arg_REPORTS}")
endfunction()

function(quendral_scan_variant name)
  cmake_parse_arguments(arg "" "FILE" "TARGETS;FLAGS;NEEDS" ${ARGN})
  if(NOT arg_FILE OR NOT arg_TARGETS)
    message(FATAL_ERROR "quendral_scan_variant(${name}): a variant needs its FILE and TARGETS")
  endif()
  set_property(GLOBAL APPEND PROPERTY quendral_scan_table ${name})
  set_property(GLOBAL PROPERTY quendral_scan_variant_${name}_targets ${arg_TARGETS})
  set_property(GLOBAL PROPERTY quendral_scan_variant_${name}_file ${arg_FILE})
  set_property(GLOBAL PROPERTY quendral_scan_variant_${name}_flags "${arg_FLAGS}")
  set_property(GLOBAL PROPERTY quendral_scan_variant_${name}_needs "${arg_NEEDS}")
endfunction()

# Sets `result` where one of `targets` is this build's target.
function(quendral_scan_for_this_target result targets)
  set(found OFF)
  foreach(target IN LISTS targets)
    if(target STREQUAL "ANY" OR QUENDRAL_TARGET_${target})
      set(found ON)
    endif()
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# The processor_report that a variant's features need, as a C++ initialiser.
function(quendral_scan_needs_report result variant needs)
  foreach(word IN ITEMS leaf1_ecx leaf7_ebx xcr0 hwcap)
    set(bits_${word} "")
  endforeach()
  foreach(feature IN LISTS needs)
    get_property(reports GLOBAL PROPERTY quendral_scan_feature_${feature}_reports)
    if(NOT reports)
      message(FATAL_ERROR "variant ${variant} needs ${feature}, which no processor word reports")
    endif()
    while(reports)
      list(POP_FRONT reports word bits)
      string(REPLACE " | " ";" bits "${bits}")
      list(APPEND bits_${word} ${bits})
      list(REMOVE_DUPLICATES bits_${word})
    endwhile()
  endforeach()
  set(fields "")
  foreach(word IN ITEMS leaf1_ecx leaf7_ebx xcr0 hwcap)
    if(bits_${word})
      list(JOIN bits_${word} " | " joined)
      list(APPEND fields ".${word} = ${joined}")
    endif()
  endforeach()
  list(JOIN fields ", " joined)
  set(${result} "{${joined}}" PARENT_SCOPE)
endfunction()

# The check that flags_of_<variant>.hpp makes, for each feature of this target.
function(quendral_scan_flags_check result variant needs)
  set(file "${variant}.cpp")
  set(check "")
  get_property(features GLOBAL PROPERTY quendral_scan_features)
  foreach(feature IN LISTS features)
    get_property(targets GLOBAL PROPERTY quendral_scan_feature_${feature}_targets)
    quendral_scan_for_this_target(here "${targets}")
    if(NOT here)
      continue()
    endif()
    get_property(macro GLOBAL PROPERTY quendral_scan_feature_${feature}_macro)
    quendral_check_target(QUENDRAL_SCAN_BASELINE_${feature} ${macro})
    if(feature IN_LIST needs)
      string(APPEND check "#ifndef ${macro}\n#error \"${file}: its flags give no ${macro}, "
        "which its row needs (${feature}): src/byte_scan/CMakeLists.txt\"\n#endif\n")
    elseif(NOT QUENDRAL_SCAN_BASELINE_${feature})
      string(APPEND check "#ifdef ${macro}\n#error \"${file}: its flags give ${macro} "
        "(${feature}), which its row does not need: src/byte_scan/CMakeLists.txt\"\n#endif\n")
    endif()
  endforeach()
  set(${result} "${check}" PARENT_SCOPE)
endfunction()

function(quendral_scan_variants_done library folder)
  set(made "// Made by cmake/scan_variants.cmake from the table of variants in")
  string(APPEND made " src/byte_scan/CMakeLists.txt:\n// edit the table, not this file.\n")
  set(rows "")
  set(built "")
  set(flagged "")
  get_property(table GLOBAL PROPERTY quendral_scan_table)
  foreach(variant IN LISTS table)
    get_property(targets GLOBAL PROPERTY quendral_scan_variant_${variant}_targets)
    get_property(file GLOBAL PROPERTY quendral_scan_variant_${variant}_file)
    get_property(flags GLOBAL PROPERTY quendral_scan_variant_${variant}_flags)
    get_property(needs GLOBAL PROPERTY quendral_scan_variant_${variant}_needs)
    quendral_scan_for_this_target(here "${targets}")
    quendral_scan_needs_report(report ${variant} "${needs}")
    list(JOIN targets " " target_words)
    if(here)
      set(held true)
    else()
      set(held false)
    endif()
    string(APPEND rows
      "    row(${variant}, ${held}, \"${target_words}\", (processor_report${report})) \\\n")
    # Made for a variant this build does not hold as well, with nothing to check, for
    # clang-tidy, which reads every file, with another file's flags where it is not built.
    set(check "// Not built for this target.\n")
    if(here)
      quendral_scan_flags_check(check ${variant} "${needs}")
    endif()
    file(CONFIGURE OUTPUT ${folder}/flags_of_${variant}.hpp CONTENT
      "#pragma once\n${made}// What ${variant}.cpp's flags must give, and must not.\n${check}"
      @ONLY)
    if(NOT here)
      continue()
    endif()
    list(APPEND built ${variant})
    target_sources(${library} PRIVATE ${file})
    if(flags)
      set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS "${flags}")
      string(APPEND flagged "${CMAKE_CURRENT_SOURCE_DIR}/${file}\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${folder}/variant_rows.hpp CONTENT "#pragma once\n${made}\
// Each variant, slowest first: row(name, held by this build, targets, processor_report that a\n\
// processor must report to run it).\n#define QUENDRAL_SCAN_VARIANT_ROWS(row) \\\n${rows}\n" @ONLY)
  set_property(GLOBAL PROPERTY quendral_scan_variants ${built})
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/scan_variants_with_flags CONTENT "${flagged}" @ONLY)
endfunction()
