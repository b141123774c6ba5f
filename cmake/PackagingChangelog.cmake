# cmake -DVERSION=V -DSOURCE=changelog.in -DOUTPUT=changelog.gz -P PackagingChangelog.cmake
# The package's changelog in Debian's format, dated now (or SOURCE_DATE_EPOCH), compressed.
string(TIMESTAMP DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
get_filename_component(dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
string(REGEX REPLACE "\\.gz$" "" plain ${OUTPUT})
configure_file(${SOURCE} ${plain} @ONLY)
execute_process(COMMAND gzip -9nf ${plain} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip ${plain} failed")
endif()
