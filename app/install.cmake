# Install step run after the files are copied: the program's link in bin and the desktop
# entry, whose Exec names the installed program (the prefix is known only now). Nothing is
# written into the build folder, which an install as another user could not overwrite.
set(bindir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QX_BINDIR}")
file(MAKE_DIRECTORY "${bindir}")
file(REMOVE "${bindir}/quibrix")
file(CREATE_LINK "${QX_PROGRAM_LINK}" "${bindir}/quibrix" SYMBOLIC)
message(STATUS "Installing: ${bindir}/quibrix -> ${QX_PROGRAM_LINK}")

set(QX_EXEC "${CMAKE_INSTALL_PREFIX}/${QX_BINDIR}/quibrix")
if(QX_EXEC MATCHES "[ \t]")
  set(QX_EXEC "\"${QX_EXEC}\"")
endif()
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QX_DATADIR}/applications/quibrix.desktop")
file(READ "${QX_DESKTOP_TEMPLATE}" text)
string(CONFIGURE "${text}" text @ONLY)
file(WRITE "${entry}" "${text}")
message(STATUS "Installing: ${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${bindir}/quibrix" "${entry}")
