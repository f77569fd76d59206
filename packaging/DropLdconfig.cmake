# SPDX-FileCopyrightText: the Qo Reverb authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack after it builds the package: CPack adds postinst and postrm scripts that call
# ldconfig for any shared object under /usr/lib, but the plug-ins there are loaded by hosts from
# their own folders, never found by the loader, so the scripts go and the package is built again
# from the same tree.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(COMMAND dpkg-deb --root-owner-group --build ${tree} ${deb} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
