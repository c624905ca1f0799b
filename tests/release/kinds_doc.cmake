# docs/kinds.md must be what `vostrel kinds --markdown` prints, so the
# authors' reference never drifts from the kinds' declarations.
#   cmake -DVOSTREL=path/to/vostrel -DDOC=docs/kinds.md -P kinds_doc.cmake
execute_process(COMMAND "${VOSTREL}" kinds --markdown RESULT_VARIABLE code OUTPUT_VARIABLE printed)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "vostrel kinds --markdown failed (exit ${code})")
endif()
file(READ "${DOC}" written)
if(NOT printed STREQUAL written)
  message(FATAL_ERROR "${DOC} differs from what 'vostrel kinds --markdown' prints; run scripts/make_kinds_doc.sh")
endif()
