# The layer rule: the source tree passes it; the same tree with one wrong include (the
# engine's core including a game's header) fails it, naming the file, the line and the layers.
execute_process(COMMAND ${PYTHON} ${CHECKER} --layers ${LAYERS} --root ${SOURCE}
  RESULT_VARIABLE clean_status ERROR_VARIABLE clean_err)
if(NOT clean_status EQUAL 0)
  message(FATAL_ERROR "the source tree breaks the layer rule:\n${clean_err}")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/engine/core ${WORK}/games/bird ${WORK}/shell)
file(WRITE ${WORK}/games/bird/Pipe.h "#pragma once\n")
file(WRITE ${WORK}/shell/Home.h "#pragma once\n#include \"games/bird/Pipe.h\"\n")
file(WRITE ${WORK}/engine/core/Wrong.cpp "#include \"engine/core/Log.h\"\n#include \"games/bird/Pipe.h\"\n")
execute_process(COMMAND ${PYTHON} ${CHECKER} --layers ${LAYERS} --root ${WORK}
  RESULT_VARIABLE wrong_status ERROR_VARIABLE wrong_err)
if(wrong_status EQUAL 0)
  message(FATAL_ERROR "a wrong include passed the layer rule")
endif()
foreach(expected
    "engine/core/Wrong.cpp:2: layer soary_engine_core may not include \"games/bird/Pipe.h\" (layer soary_games)"
    "shell/Home.h:2: layer soary_shell may not include \"games/bird/Pipe.h\" (layer soary_games)")
  string(FIND "${wrong_err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${expected}\" in:\n${wrong_err}")
  endif()
endforeach()
string(FIND "${wrong_err}" "Log.h" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "an allowed include was reported:\n${wrong_err}")
endif()
