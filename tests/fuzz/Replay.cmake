# Each fuzz target's seeds and every input that once failed it, run through the target's own
# checks by a plain driver (Replay.cpp) in the ordinary build.
#   keyzel_add_fuzz_replay(<name> <target source> INPUTS <files or folders...> [SOURCES ...] [LIBS ...])
function(keyzel_add_fuzz_replay name source)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;INPUTS" ${ARGN})
  add_executable(${name}_replay fuzz/${source} fuzz/Replay.cpp fuzz/FuzzCheck.h ${ARG_SOURCES})
  target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
  add_test(NAME ${name}_fuzz_replay COMMAND ${name}_replay ${ARG_INPUTS})
  set_tests_properties(${name}_fuzz_replay PROPERTIES TIMEOUT 300)
endfunction()

set(fuzz_corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
set(versionres_data ${CMAKE_CURRENT_SOURCE_DIR}/data/versionres)
keyzel_add_fuzz_replay(versionres VersionResourceFuzz.cpp LIBS keyzel_platform_core
  INPUTS ${versionres_data}/block.bin ${versionres_data}/elf32.o ${versionres_data}/elf64.o
    ${versionres_data}/pe32-app.exe ${versionres_data}/pe64-app.exe ${versionres_data}/pe64-lib.dll
    ${versionres_data}/pe64-none.exe)
keyzel_add_fuzz_replay(inifile IniFileFuzz.cpp LIBS keyzel_platform_core INPUTS ${fuzz_corpus}/inifile)
keyzel_add_fuzz_replay(commatext CommaTextFuzz.cpp LIBS keyzel_platform_core INPUTS ${fuzz_corpus}/commatext)
keyzel_add_fuzz_replay(richtext RichTextFuzz.cpp LIBS keyzel_platform_core
  SOURCES support/RichTextReaders.cpp support/RichTextReaders.h INPUTS ${fuzz_corpus}/richtext)
target_include_directories(richtext_replay PRIVATE support)
