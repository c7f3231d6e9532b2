# quendral_changelog_time(<out> <changelog>): the time of the top entry of a Debian changelog,
# in seconds since 1970 UTC: the packages' one time stamp (cmake/package_time.cmake.in). The
# entry's trailer line dates it as RFC 5322 does, " -- name <address>  Sun, 20 Dec 2026
# 12:00:00 +0000"; a release writes it with the entry, so the same source tree always gives the
# same time, with git or without. It is worked out here rather than by date(1), whose -d is
# GNU's alone. A trailer that does not read so stops the configure: a package must never be
# dated by the clock instead.

function(quendral_changelog_time out changelog)
  file(STRINGS "${changelog}" trailer REGEX "^ -- " LIMIT_COUNT 1)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT trailer MATCHES "^ -- [^<>]+ <[^<>]+>  (Mon|Tue|Wed|Thu|Fri|Sat|Sun), ([0-9][0-9]?) \
([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) \
([+-][0-9][0-9][0-9][0-9])$" OR NOT CMAKE_MATCH_3 IN_LIST months)
    message(FATAL_ERROR "${changelog}: the top entry's trailer line is not\n"
      " -- name <address>  Www, DD Mmm YYYY HH:MM:SS +ZZZZ\n"
      "(what `date -R` prints), but:\n${trailer}")
  endif()
  # Each regular expression below sets CMAKE_MATCH_<n> anew.
  set(fields ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} ${CMAKE_MATCH_5} ${CMAKE_MATCH_6}
    ${CMAKE_MATCH_7} ${CMAKE_MATCH_8})
  list(POP_FRONT fields day month_name year hour minute second zone)
  list(FIND months ${month_name} month)
  math(EXPR month "${month} + 1")
  string(REGEX MATCH "^([+-])([0-9][0-9])([0-9][0-9])$" zone "${zone}")
  set(zone_sign ${CMAKE_MATCH_1})
  set(zone_hour ${CMAKE_MATCH_2})
  set(zone_minute ${CMAKE_MATCH_3})
  # Leading zeros would read as octal in math(EXPR).
  foreach(name IN ITEMS day hour minute second zone_hour zone_minute)
    string(REGEX REPLACE "^0([0-9])$" "\\1" ${name} "${${name}}")
  endforeach()

  # Days from 1970-01-01 to the date in the proleptic Gregorian calendar, counting years from
  # March, so that the leap day falls at the end of one.
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR shifted_month "${month} + 9")
  else()
    math(EXPR shifted_month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 \
+ ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  math(EXPR time "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second} \
- (${zone_sign}1) * (${zone_hour} * 3600 + ${zone_minute} * 60)")
  set(${out} ${time} PARENT_SCOPE)
endfunction()
