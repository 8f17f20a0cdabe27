# The ctest entries of one test program, made after each link from the classes the program
# lists (-entries): one entry a class, <folder>.<Class>, and a long class as several,
# <folder>.<Class>.<i>of<n>, each a share of its rows (-part i/n), so that ctest spreads them
# over the processors and none comes near its limit on a loaded machine. A new class is an
# entry with no list to keep; only what an entry needs apart is said below.
#
# Run as: cmake -DPROGRAM=<test program> -DFOLDER=<folder> -DWORKDIR=<dir> -DOUT=<file> -P tests/entries.cmake

# The classes that take longest, with their time on a quiet machine in seconds, which ctest is
# told so that the costliest start first, and how many entries share their rows (those that take
# about a minute or more, but for the class whose parts would kill nodes under one another). A
# class not named takes little and runs as one entry.
set(long_classes
  # class                          seconds  entries
  settings.TestWorkstations        200      3
  core.TestLostAnswers             150      3
  tasks.TestGesTaches              120      2
  statistics.TestStatisticsWindows 120      2
  tasks.TestEqualCodes             120      2
  planning.TestBoardData           115      2
  settings.TestCatalogueEntries    105      2
  planning.TestBoardEditing         90      2
  planning.TestOwnNumbers           85      2
  shell.TestFirstStart              85      2
  statistics.TestReports            85      2
  core.TestRaces                    75      1
  tasks.TestReferenceDeletes        75      2
  resources.TestWorkTimeLeave       70      2
  core.TestSchema                   70      2
  clients.TestClientSubTabs         60      2
  statistics.TestCodeFilters        55      2
  statistics.TestReadState          55      1
  core.TestContention               50      1
  core.TestReconnect                50      1
  resources.TestResourceWindows     40      1
)
# Classes that may not run beside one another: the readers of the SMTP servers' folders, which
# take the next message that comes; the class that kills cluster nodes and cuts them off, which
# runs on a cluster of its own.
set(locks
  messaging.TestQXMailer=smtp
  messaging.TestMessagingWindows=smtp
  tasks.TestTaskEditor=smtp
  core.TestRaces=galera-kills
)
set(environments
  core.TestRaces=QX_TEST_GALERA_SET=kills
)

function(lookup table key out)
  set(found "")
  foreach(row ${${table}})
    string(FIND "${row}" "=" eq)
    string(SUBSTRING "${row}" 0 ${eq} name)
    if(name STREQUAL key)
      math(EXPR eq "${eq} + 1")
      string(SUBSTRING "${row}" ${eq} -1 found)
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${PROGRAM}" -entries RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -entries failed (${status}): ${errors}")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" classes "${listing}")

set(text "# Made by tests/entries.cmake from ${PROGRAM} -entries; made again at each link.\n")
foreach(class ${classes})
  set(key "${FOLDER}.${class}")
  set(cost 1)
  set(n 1)
  list(FIND long_classes "${key}" at)
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET long_classes ${at} cost)
    math(EXPR at "${at} + 1")
    list(GET long_classes ${at} n)
  endif()
  lookup(locks "${key}" lock)
  lookup(environments "${key}" env)
  math(EXPR cost "${cost} / ${n}")
  set(environment "QT_QPA_PLATFORM=offscreen")
  if(env)
    string(APPEND environment ";${env}")
  endif()
  set(props "ENVIRONMENT \"${environment}\" TIMEOUT 1200 COST ${cost} WORKING_DIRECTORY \"${WORKDIR}\"")
  if(lock)
    string(APPEND props " RESOURCE_LOCK ${lock}")
  endif()
  if(n EQUAL 1)
    string(APPEND text "add_test([=[${key}]=] \"${PROGRAM}\" -class ${class})\n")
    string(APPEND text "set_tests_properties([=[${key}]=] PROPERTIES ${props})\n")
  else()
    foreach(i RANGE 1 ${n})
      string(APPEND text "add_test([=[${key}.${i}of${n}]=] \"${PROGRAM}\" -class ${class} -part ${i}/${n})\n")
      string(APPEND text "set_tests_properties([=[${key}.${i}of${n}]=] PROPERTIES ${props})\n")
    endforeach()
  endif()
endforeach()
file(WRITE "${OUT}" "${text}")
