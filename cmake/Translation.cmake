# neszorvat_translation(TARGET IMAGE image [IMAGE_TARGET target] [NAME title] [INSTALL_IN data-folder]
#                       [ARGS coverage-run options...])
#
# Makes the OBJECT library TARGET: a coverage run of the image on build/neszorvat-interp writes a miss log,
# the translator turns it into game_cyc_b00.cpp .. game_cyc_b07.cpp and game_cyc_tables.cpp in
# ${CMAKE_CURRENT_BINARY_DIR}/TARGET, and those are compiled. Link TARGET into one executable to give it
# that translation. The tables also say where the image lies from the folder the programs are built in, so
# that the program finds its own cartridge there. With INSTALL_IN the install puts the image at that same
# path in the data folder, where an installed copy looks for it.
function(neszorvat_translation target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "IMAGE;IMAGE_TARGET;NAME;INSTALL_IN" "ARGS")
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(generated)
    foreach(bank 00 01 02 03 04 05 06 07)
        list(APPEND generated ${out}/game_cyc_b${bank}.cpp)
    endforeach()
    list(APPEND generated ${out}/game_cyc_tables.cpp)
    get_filename_component(image ${arg_IMAGE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
    file(RELATIVE_PATH image_from_programs ${PROJECT_BINARY_DIR} ${image})
    # An image outside the build folder is the player's own file, and stays where it is.
    if(arg_INSTALL_IN AND NOT image_from_programs MATCHES "^\\.\\.(/|$)")
        get_filename_component(image_folder ${image_from_programs} DIRECTORY)
        install(FILES ${image} DESTINATION ${arg_INSTALL_IN}/${image_folder})
    endif()
    set(name_option)
    if(arg_NAME)
        set(name_option --name ${arg_NAME})
    endif()
    add_custom_command(
        OUTPUT ${generated}
        BYPRODUCTS ${out}/coverage.log
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${out}/coverage.log
        COMMAND $<TARGET_FILE:neszorvat-interp> ${arg_IMAGE} --headless ${arg_ARGS} --miss-log ${out}/coverage.log
                > ${out}/coverage.out
        COMMAND $<TARGET_FILE:translator> --image ${arg_IMAGE} --miss-log ${out}/coverage.log --out ${out}
                ${name_option} --image-from-program ${image_from_programs}
        DEPENDS ${arg_IMAGE} ${arg_IMAGE_TARGET} neszorvat-interp translator
        COMMENT "Translating ${arg_IMAGE}"
        VERBATIM)
    add_library(${target} OBJECT ${generated})
    # Thousands of straight-line cycles: a light optimisation compiles quickly and runs nearly as fast.
    target_compile_options(${target} PRIVATE -O1 -fno-lto)
endfunction()
