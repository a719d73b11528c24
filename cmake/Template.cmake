# cmake -DXGETTEXT=... -DDOMAIN=... -DOUT=... -DKEYWORDS=a;b -DINPUTS=f;g -P Template.cmake
# Writes the translation template OUT with xgettext, run in the source folder on INPUTS (paths
# relative to it). Its header says UTF-8, the encoding the sources are read in (xgettext writes
# "CHARSET" when every text happens to be ASCII). A warning of xgettext fails it: each one is an
# entry a translator would get wrong, an empty text among them (its msgid is the header's).
list(TRANSFORM KEYWORDS PREPEND --keyword= OUTPUT_VARIABLE keywords)
# Written beside and renamed into place: the template tests of two runs may make it at once.
string(RANDOM LENGTH 8 tag)
set(new ${OUT}.${tag})
# --keyword alone drops xgettext's own C keywords: only the calls named here mark texts.
execute_process(COMMAND ${XGETTEXT} --from-code=UTF-8 --keyword ${keywords} --add-location=file
                        --sort-by-file --package-name=${DOMAIN} -o ${new} ${INPUTS}
                RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR warnings)
  file(REMOVE ${new})
  message(FATAL_ERROR "xgettext, template ${DOMAIN}.pot:\n${warnings}")
endif()
file(READ ${new} text)
string(REPLACE "charset=CHARSET" "charset=UTF-8" text "${text}")
file(WRITE ${new} "${text}")
file(RENAME ${new} ${OUT})
