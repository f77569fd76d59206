# SPDX-FileCopyrightText: the Qo Reverb authors
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DOUTPUT=file.cpp -DBITMAPS=a.bmp;b.bmp -DBITMAPS_2X=2x/a.bmp;2x/b.bmp -DHELP=topics.txt -DVERSION=x.y
#   -P EmbedResources.cmake
# Writes a C++ source holding the files' bytes and the lookups of ModuleResources.h.

function(byte_array name file out)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Break the array into lines of 32 bytes, to keep the source readable by tools.
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
  set(${out} "const std::uint8_t ${name}[] = {\n${bytes}0x00};\n" PARENT_SCOPE)
endfunction()

set(src "// Generated from resources/ by EmbedResources.cmake; do not edit.\n")
string(APPEND src "#include \"resources/ModuleResources.h\"\n\n#include <cstddef>\n\nnamespace qo {\nnamespace {\n\n")
set(table "")
foreach(scale 1 2)
  if(scale EQUAL 1)
    set(files ${BITMAPS})
  else()
    set(files ${BITMAPS_2X})
  endif()
  foreach(bmp IN LISTS files)
    get_filename_component(name ${bmp} NAME)
    string(REGEX MATCH "^[0-9]+" id "${name}")
    byte_array(kBitmap${id}x${scale} ${bmp} array)
    string(APPEND src "${array}\n")
    # Each array ends with one padding byte that is not part of the file.
    string(APPEND table "    {${id}, ${scale}, kBitmap${id}x${scale}, sizeof kBitmap${id}x${scale} - 1},\n")
  endforeach()
endforeach()
string(APPEND src "struct Entry {\n    int id;\n    int scale;\n    const std::uint8_t* data;\n    std::size_t size;\n};\n\n")
string(APPEND src "const Entry kBitmaps[] = {\n${table}    {0, 0, nullptr, 0},\n};\n\n")
byte_array(kHelpTopics ${HELP} array)
string(APPEND src "${array}\n")
string(APPEND src "const char kVersionRecord[] =\n"
  "    \"\\\\VarFileInfo\\\\Translation=0409 04b0\\n\"\n"
  "    \"\\\\StringFileInfo\\\\040904b0\\\\FileVersion=${VERSION}\\n\"\n"
  "    \"\\\\StringFileInfo\\\\040904b0\\\\ProductName=Qo Reverb\\n\";\n\n")
string(APPEND src "} // namespace\n\n")
string(APPEND src "std::span<const std::uint8_t> moduleBitmap(int id, int scale)\n{\n"
  "    for (const Entry* e = kBitmaps; e->data; ++e)\n"
  "        if (e->id == id && e->scale == scale)\n"
  "            return {e->data, e->size};\n"
  "    return {};\n}\n\n")
string(APPEND src "std::string_view moduleHelpTopics()\n{\n"
  "    return {reinterpret_cast<const char*>(kHelpTopics), sizeof kHelpTopics - 1};\n}\n\n")
string(APPEND src "std::string_view moduleVersionRecord()\n{\n    return kVersionRecord;\n}\n\n} // namespace qo\n")
file(WRITE ${OUTPUT} "${src}")
