# keyzel_version_resource(<target> <description>)
# Builds the target's version resource from its description (see palette/Keyzel95.version.json)
# with mkversionres at build time and links it into the executable as the section
# .keyzel.version, where platform/VersionResource finds it. The block is also left beside the
# generated source as <target>.version.bin.
function(keyzel_version_resource target description)
  get_filename_component(description "${description}" ABSOLUTE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_version)
  set(block ${dir}/${target}.version.bin)
  set(source ${dir}/${target}.version.cpp)
  add_custom_command(
    OUTPUT ${block} ${source}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND mkversionres ${description} ${block} ${source}
    DEPENDS mkversionres ${description}
    COMMENT "Generating the version resource of ${target}"
    VERBATIM)
  # A source of the executable itself, not of a library, so the linker always takes it in.
  target_sources(${target} PRIVATE ${source})
endfunction()
