# Install step run after the files are copied: the program's link in bin and the desktop
# entry, whose Exec names the installed program (the prefix is known only now).
set(bindir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QX_BINDIR}")
file(MAKE_DIRECTORY "${bindir}")
file(REMOVE "${bindir}/quibrix")
file(CREATE_LINK "${QX_PROGRAM_LINK}" "${bindir}/quibrix" SYMBOLIC)
message(STATUS "Installing: ${bindir}/quibrix -> ${QX_PROGRAM_LINK}")

set(QX_EXEC "${CMAKE_INSTALL_PREFIX}/${QX_BINDIR}/quibrix")
if(QX_EXEC MATCHES "[ \t]")
  set(QX_EXEC "\"${QX_EXEC}\"")
endif()
configure_file("${QX_DESKTOP_TEMPLATE}" "${QX_DESKTOP_FILE}" @ONLY)
file(INSTALL "${QX_DESKTOP_FILE}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${QX_DATADIR}/applications")
